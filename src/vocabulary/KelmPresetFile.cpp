/*
 * Builds and checks the text of the first model's preset files and reads and writes them on disk.
 * ParseText checks the encoding, the header and version lines, then the bank line and, if present,
 * the HUI line, and reports the first failed check in Detail. Parse reads the file first and puts
 * the path in front of any failure. Export builds the text with BuildText and hands it to an
 * atomic write, so data that cannot make valid text never reaches the disk.
 */
#include "vocabulary/KelmPresetFile.h"

#include "platform/Utf8.h"

namespace trimvane::KelmPresetFile {

namespace {

// A failure carries only its message: preset stays empty, so the result tests false.
ParseResult invalid(std::string detail) {
  ParseResult r;
  r.Detail = std::move(detail);
  return r;
}

}  // namespace

std::optional<std::string> BuildText(std::span<const std::uint8_t> bank, std::span<const std::uint8_t> hui,
                                     std::string_view name) {
  // Wrong sizes fail before any text is built.
  if (bank.size() != BankBytes || (!hui.empty() && hui.size() != HuiBytes)) return std::nullopt;
  const std::string nameLine = PresetFileText::NameLine(name);
  if (!platform::IsValidUtf8(nameLine)) return std::nullopt;
  std::string text;
  // Lines go out in file order, each ended by LineEnd; an empty HUI span gives an empty fifth
  // line.
  for (const std::string& line : {std::string(Header), std::string(Version), nameLine, PresetFileText::HexLine(bank),
                                  PresetFileText::HexLine(hui)}) {
    text += line;
    text += PresetFileText::LineEnd;
  }
  // The limit applies to the whole text, and it is the same limit reading uses.
  if (text.size() > MaxFileBytes) return std::nullopt;
  return text;
}

ParseResult ParseText(std::string_view bytes) {
  if (!platform::IsValidUtf8(bytes)) return invalid("the file is not UTF-8 text");
  const auto lines = PresetFileText::SplitLines(bytes);
  if (lines.size() < 3) return invalid("the file has fewer than three lines ended by CR LF");
  if (lines[0] != Header)
    return invalid("not a Kelm preset file: line 1 is not \"" + std::string(Header) + "\"");
  if (lines[1] != Version) return invalid("line 2 is not \"" + std::string(Version) + "\"");

  // After the name, empty lines are passed over: the first line with text is
  // the bank, the next one the HUI table.
  std::vector<std::string_view> data;
  // Starts after the name line and stops at two data lines, so nothing later is read, however
  // malformed.
  for (std::size_t i = 3; i < lines.size() && data.size() < 2; ++i)
    if (!lines[i].empty()) data.push_back(lines[i]);
  if (data.empty()) return invalid("the file has no bank line");

  Parsed preset;
  std::string why;
  auto bank = PresetFileText::ParseHexLine(data[0], BankBytes, why);
  if (!bank) return invalid("the bank line: " + why);
  preset.bank = std::move(*bank);
  if (data.size() > 1) {
    auto hui = PresetFileText::ParseHexLine(data[1], HuiBytes, why);
    if (!hui) return invalid("the HUI line: " + why);
    preset.hui = std::move(*hui);
  }
  // A name holding a lone CR or LF was not written by this tool; it is taken
  // as an export would have written it.
  preset.name = PresetFileText::NameLine(lines[2]);
  ParseResult r;
  r.preset = std::move(preset);
  return r;
}

ParseResult Parse(const std::filesystem::path& path) {
  std::string why;
  const auto bytes = PresetFileText::ReadSmallRegularFile(path, why);
  // Read failures and text failures alike begin with the path.
  if (!bytes) return invalid(path.string() + ": " + why);
  ParseResult r = ParseText(*bytes);
  if (!r) r.Detail = path.string() + ": " + r.Detail;
  return r;
}

WriteResult Export(const std::filesystem::path& path, std::span<const std::uint8_t> bank,
                   std::span<const std::uint8_t> hui, std::string_view name) {
  auto failed = [&path](const std::string& why) {
    return WriteResult{false, "cannot write the preset file " + path.string() + ": " + why};
  };
  const auto text = BuildText(bank, hui, name);
  if (!text) return failed("the preset's data or name cannot make a preset file");
  std::string why;
  if (!PresetFileText::WriteFileAtomically(path, *text, why)) return failed(why);
  return {true, {}};
}

}  // namespace trimvane::KelmPresetFile
