#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/PresetFileText.h"

namespace trimvane::PresetFile {

// The second model's preset file ("zPres"): UTF-8 text of CR LF-ended lines,
//
//   1  "Vorn Preset"
//   2  "1.0"
//   3  the preset's name (may be empty)
//   4  the 2048 bytes of the preset's bank, byte 0 first, "%02X" each
//   5  empty
//
// Reading is strict: whatever fails a check is refused as a whole, so that a
// damaged or hostile file never reaches the controller.

inline constexpr std::size_t BankBytes = 2048;
inline constexpr std::size_t MaxFileBytes = PresetFileText::MaxFileBytes;
inline constexpr std::string_view Header = "Vorn Preset";
inline constexpr std::string_view Version = "1.0";
inline constexpr std::string_view LineEnd = PresetFileText::LineEnd;
inline constexpr std::string_view FileType = "zPres";  // the file name's extension, without the dot

// Localisation keys of the texts the page shows around import and export.
inline constexpr const char* ErrorTitleKey = "sError";                       // the alerts' message text
inline constexpr const char* InvalidFileKey = "sPresetFileInvalid";          // a file that fails its checks
inline constexpr const char* SaveFailedKey = "sPresetFileSaveFailed";        // an export that could not be written
inline constexpr const char* SelectFileKey = "sPresetFileSelect";            // the open panel's message
inline constexpr const char* NotConnectedKey = "sPresetNotConnected";        // import or export without a controller
inline constexpr const char* NoCurrentPresetKey = "sPresetNoCurrentPreset";  // the active preset is not known
inline constexpr const char* ExportReadFailedKey = "sPresetExportReadFailed";  // the bank could not be read

// The error of the device layer: `one` marks an invalid preset file; `two`
// is never raised.
enum class ArbitraryError { one, two };

// What a valid file holds.
struct ParsedPreset {
  std::vector<std::uint8_t> bank;  // BankBytes bytes
  std::string name;                // valid UTF-8, without CR or LF
};

struct ParseResult {
  std::optional<ParsedPreset> preset;   // set when the file is valid
  std::optional<ArbitraryError> error;  // ArbitraryError::one when it is not
  std::string AlertTextKey;             // InvalidFileKey when it is not
  std::string Detail;                   // English, for standard error: which file, which check failed
  explicit operator bool() const { return preset.has_value(); }
};

struct WriteResult {
  bool ok = false;
  std::string AlertTextKey;  // SaveFailedKey on failure
  std::string Detail;        // English, for standard error: which file, what went wrong
  explicit operator bool() const { return ok; }
};

// The name as the file carries it: each CR and each LF becomes a space, so
// that a name can never split its line.
std::string NameLine(std::string_view name);

// The whole text of a preset file. No value when the bank is not BankBytes
// long, the name is not valid UTF-8, or the file would be larger than
// MaxFileBytes (it could not be imported again).
std::optional<std::string> BuildText(std::span<const std::uint8_t> bank, std::string_view name);

// Checks and reads the text of a file (its raw bytes).
ParseResult ParseText(std::string_view bytes);

// Reads and checks the file at `path`. Anything that is not a regular file,
// is larger than MaxFileBytes or cannot be read is refused like a file whose
// text fails its checks.
ParseResult Parse(const std::filesystem::path& path);

// Writes the preset file to `path` atomically: the text goes to a new file in
// the same folder, which then replaces `path`. On failure nothing is left
// behind and a file already at `path` is unchanged.
WriteResult Export(const std::filesystem::path& path, std::span<const std::uint8_t> bank, std::string_view name);

}  // namespace trimvane::PresetFile
