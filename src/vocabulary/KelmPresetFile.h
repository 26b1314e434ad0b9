#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/PresetFile.h"
#include "vocabulary/PresetFileText.h"

namespace trimvane::KelmPresetFile {

// The first model's preset file ("zPres"): UTF-8 text without a byte-order
// mark, five CR LF-ended lines,
//
//   1  "Kelm Preset"
//   2  "1.0"
//   3  the preset's name (may be empty)
//   4  the 1024 bytes of the preset's bank, byte 0 first, "%02X" each
//   5  the 256 bytes of the preset's HUI LED table, the same way
//
// Reading is strict: a file that fails any check is refused as a whole, so
// that a damaged or hostile file never reaches the controller. Empty lines
// after the name are passed over, the HUI line may be missing (the table on
// the controller then stays), and lines after it are not read.

inline constexpr std::size_t BankBytes = 1024;
inline constexpr std::size_t HuiBytes = 256;
inline constexpr std::size_t MaxFileBytes = PresetFileText::MaxFileBytes;
inline constexpr std::string_view Header = "Kelm Preset";
inline constexpr std::string_view Version = "1.0";
inline constexpr std::string_view FileType = "zPres";

// The alerts' texts are those of the second model's file.
inline constexpr const char* ErrorTitleKey = PresetFile::ErrorTitleKey;
inline constexpr const char* InvalidFileKey = PresetFile::InvalidFileKey;
inline constexpr const char* SaveFailedKey = PresetFile::SaveFailedKey;
inline constexpr const char* SelectFileKey = PresetFile::SelectFileKey;

struct Parsed {
  std::vector<std::uint8_t> bank;                // BankBytes bytes
  std::optional<std::vector<std::uint8_t>> hui;  // HuiBytes bytes, when the file has the line
  std::string name;                              // valid UTF-8, without CR or LF
};

struct ParseResult {
  std::optional<Parsed> preset;  // set when the file is valid
  std::string Detail;            // English, for standard error: which file, which check failed
  explicit operator bool() const { return preset.has_value(); }
};

struct WriteResult {
  bool ok = false;
  std::string Detail;  // English, for standard error: which file, what went wrong
  explicit operator bool() const { return ok; }
};

// The whole text of a file. No value when the bank is not BankBytes long,
// the HUI table neither HuiBytes nor empty (an empty fifth line), or the name
// is not valid UTF-8. CR and LF in the name are written as spaces.
std::optional<std::string> BuildText(std::span<const std::uint8_t> bank, std::span<const std::uint8_t> hui,
                                     std::string_view name);

// Checks and reads the text of a file (its raw bytes).
ParseResult ParseText(std::string_view bytes);

// Reads and checks the file at `path`; anything that is not a regular file
// of at most MaxFileBytes is refused like a file whose text fails.
ParseResult Parse(const std::filesystem::path& path);

// Writes the file atomically: on failure a file already at `path` is
// unchanged and nothing is left behind.
WriteResult Export(const std::filesystem::path& path, std::span<const std::uint8_t> bank,
                   std::span<const std::uint8_t> hui, std::string_view name);

}  // namespace trimvane::KelmPresetFile
