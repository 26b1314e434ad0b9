// The readers of what comes from files: the first byte of an input chooses
// the reader, the rest is the file's content (or the slot's bytes).
//
//   0  the second model's preset file; a file it accepts is built again, and
//      that text reads back to the same bank and name and builds to itself
//   1  the first model's preset file, the same with its HUI table
//   2  the preset-name codec: 60 slot bytes decoded, a name that fits stored
//      again decodes the same; and the bytes as UTF-8 text, stored exactly
//      when they fit, decode to themselves
//   3  the firmware reader's plaintext stage: the decrypted bytes turned into
//      text and read as either model's file; the version text stays short
//      and on one line
//   4  the settings reader, then its number and byte-list readings
//
// A broken property aborts through the sanitizers' report stream, which
// stays open when the fuzzer silences the program's own output.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sanitizer/common_interface_defs.h>

#include "link/PresetElement.h"
#include "maintenance/FirmwareFile.h"
#include "platform/Settings.h"
#include "vocabulary/KelmPresetFile.h"
#include "vocabulary/PresetFile.h"

namespace {

using namespace trimvane;

[[noreturn]] void fail(const char* what) {
  char line[160];
  std::snprintf(line, sizeof line, "file fuzzer: %s", what);
  __sanitizer_report_error_summary(line);
  std::abort();
}

void vornPreset(std::string_view file) {
  const auto first = PresetFile::ParseText(file);
  if (!first) return;
  const auto text = PresetFile::BuildText(first.preset->bank, first.preset->name);
  if (!text) fail("an accepted second-model file cannot be exported again");
  const auto again = PresetFile::ParseText(*text);
  if (!again) fail("an exported second-model file is refused");
  if (again.preset->bank != first.preset->bank || again.preset->name != first.preset->name)
    fail("an exported second-model file reads back otherwise");
  if (PresetFile::BuildText(again.preset->bank, again.preset->name) != text)
    fail("an exported second-model file exports otherwise");
}

void kelmPreset(std::string_view file) {
  const auto first = KelmPresetFile::ParseText(file);
  if (!first) return;
  const auto& p = *first.preset;
  const std::vector<std::uint8_t> noHui;
  const auto text = KelmPresetFile::BuildText(p.bank, p.hui ? *p.hui : noHui, p.name);
  if (!text) fail("an accepted first-model file cannot be exported again");
  const auto again = KelmPresetFile::ParseText(*text);
  if (!again) fail("an exported first-model file is refused");
  const auto& q = *again.preset;
  if (q.bank != p.bank || q.hui != p.hui || q.name != p.name) fail("an exported first-model file reads back otherwise");
  if (KelmPresetFile::BuildText(q.bank, q.hui ? *q.hui : noHui, q.name) != text)
    fail("an exported first-model file exports otherwise");
}

void presetName(std::string_view bytes) {
  PresetElement slot;
  PresetElement::EncodedBytes encoded{};
  encoded.fill(0xFF);
  for (std::size_t i = 0; i < encoded.size() && i < bytes.size(); ++i) encoded[i] = static_cast<std::uint8_t>(bytes[i]);
  slot.setEncodedName(encoded);
  // A slot may hold U+0000 before its end, which no stored name holds; the
  // names a slot holds as they are stored decode to themselves.
  if (const auto name = slot.Name(); name && PresetElement::NameFits(*name)) {
    PresetElement copy;
    if (!copy.SetName(*name)) fail("a decoded name cannot be stored again");
    if (copy.Name() != name) fail("a decoded name stored again decodes otherwise");
  }
  // The same bytes as a name typed by the user.
  PresetElement typed;
  if (PresetElement::NameFits(bytes)) {
    if (!typed.SetName(bytes)) fail("a name that fits is not stored");
    if (typed.Name() != std::string(bytes)) fail("a stored name decodes otherwise");
  } else if (typed.SetName(bytes)) {
    fail("a name that does not fit is stored");
  }
}

void firmwarePlaintext(std::string_view bytes) {
  const std::vector<std::uint8_t> decrypted(bytes.begin(), bytes.end());
  const std::u16string text = Crypto::BytesToText(decrypted);
  for (const auto& [model, bankSize] : {std::pair<const char*, int>{"Kelm", 1024}, {"Vorn", 2048}}) {
    FirmwareSlots slots;
    const auto r = ReadFirmwarePlaintext(text, model, bankSize, slots);
    for (const auto& slot : slots)
      if (!slot.empty() && slot.size() != static_cast<std::size_t>(bankSize)) fail("a firmware bank of the wrong size");
    if (r.ok && r.messageKey == nullptr) fail("a firmware file read without its message");
    // UTF-8 of at most kFirmwareVersionLimit UTF-16 code units, on one line.
    if (r.versionText.size() > 3 * kFirmwareVersionLimit) fail("a firmware version text too long for the log");
    for (const char c : r.versionText)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fail("a firmware version text with a control character");
  }
}

void settingsFile(std::string_view bytes) {
  // An in-memory file, written again for every input.
  static const int fd = ::memfd_create("settings", MFD_CLOEXEC);
  if (fd < 0) fail("no in-memory file");
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    fail("the in-memory file cannot be written");
  platform::Settings s;
  if (!s.load("/proc/self/fd/" + std::to_string(fd))) return;
  for (const char* key : {"a", "a/b", "protocol/SerialPrefix", "protocol/UpdateModeGuard", "firmware/FileKey"}) {
    (void)s.text(key);
    (void)s.number(key);
    (void)s.bytes(key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0: vornPreset(rest); break;
    case 1: kelmPreset(rest); break;
    case 2: presetName(rest); break;
    case 3: firmwarePlaintext(rest); break;
    case 4: settingsFile(rest); break;
  }
  return 0;
}
