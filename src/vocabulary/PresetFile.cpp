#include "vocabulary/PresetFile.h"

#include "platform/Utf8.h"
#include "vocabulary/PresetFileText.h"

namespace trimvane::PresetFile {

namespace {

constexpr std::size_t kBankLineChars = BankBytes * 2;

ParseResult invalid(std::string detail) {
  ParseResult r;
  r.error = ArbitraryError::one;
  r.AlertTextKey = InvalidFileKey;
  r.Detail = std::move(detail);
  return r;
}

WriteResult writeFailed(const std::filesystem::path& path, const std::string& why) {
  return {false, SaveFailedKey, "cannot write the preset file " + path.string() + ": " + why};
}

}  // namespace

std::string NameLine(std::string_view name) { return PresetFileText::NameLine(name); }

std::optional<std::string> BuildText(std::span<const std::uint8_t> bank, std::string_view name) {
  if (bank.size() != BankBytes) return std::nullopt;
  const std::string nameLine = NameLine(name);
  if (!platform::IsValidUtf8(nameLine)) return std::nullopt;

  std::string text;
  text.reserve(Header.size() + Version.size() + nameLine.size() + kBankLineChars + 5 * LineEnd.size());
  for (std::string_view line : {Header, Version, std::string_view(nameLine)}) {
    text += line;
    text += LineEnd;
  }
  text += PresetFileText::HexLine(bank);
  text += LineEnd;
  text += LineEnd;  // the empty fifth line
  if (text.size() > MaxFileBytes) return std::nullopt;
  return text;
}

ParseResult ParseText(std::string_view bytes) {
  if (!platform::IsValidUtf8(bytes)) return invalid("the file is not UTF-8 text");

  // Lines 1 to 4 by position, each ended by CR LF; a lone CR or LF does not
  // end a line. Whatever follows line 4 is not read. The name line may be
  // empty, and line 4 may end the file without its CR LF.
  std::vector<std::string_view> lines;
  std::string_view rest = bytes;
  while (lines.size() < 4) {
    const auto end = rest.find(LineEnd);
    if (end == std::string_view::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + LineEnd.size());
  }

  if (lines[0] != Header)
    return invalid("not a Vorn preset file: line 1 is not \"" + std::string(Header) + "\"");
  if (lines.size() < 2 || lines[1] != Version) return invalid("line 2 is not \"" + std::string(Version) + "\"");
  if (lines.size() < 4 || lines[3].empty()) return invalid("the file has no bank line");
  const std::string_view digits = lines[3];
  ParsedPreset preset;
  std::string why;
  auto bank = PresetFileText::ParseHexLine(digits, BankBytes, why);
  if (!bank) {
    if (digits.size() != kBankLineChars)
      return invalid("the bank line has " + std::to_string(digits.size()) + " characters, not " +
                     std::to_string(kBankLineChars));
    return invalid("the bank line holds " + why);
  }
  preset.bank = std::move(*bank);
  // A name line holding a lone CR or LF was not written by this tool; the
  // name is taken as an export would have written it.
  preset.name = NameLine(lines[2]);

  ParseResult r;
  r.preset = std::move(preset);
  return r;
}

ParseResult Parse(const std::filesystem::path& path) {
  std::string why;
  const auto bytes = PresetFileText::ReadSmallRegularFile(path, why);
  if (!bytes) return invalid(path.string() + ": " + why);
  ParseResult r = ParseText(*bytes);
  if (!r) r.Detail = path.string() + ": " + r.Detail;
  return r;
}

WriteResult Export(const std::filesystem::path& path, std::span<const std::uint8_t> bank, std::string_view name) {
  if (bank.size() != BankBytes)
    return writeFailed(path, "the bank has " + std::to_string(bank.size()) + " bytes, not " +
                                 std::to_string(BankBytes));
  const auto text = BuildText(bank, name);
  if (!text) return writeFailed(path, "the preset's name is not valid text or too long for a preset file");

  std::string why;
  if (!PresetFileText::WriteFileAtomically(path, *text, why)) return writeFailed(path, why);
  return {true, {}, {}};
}

}  // namespace trimvane::PresetFile
