#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trimvane::platform {

// A settings file larger than this is not read; the shipped one holds a few
// KiB.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// Values that the controllers' firmware or the maker fixes, read from an INI
// file that ships in resources/ and that a user file may override. Keys are
// "section/name".
class Settings {
 public:
  // Reads an INI file and merges its values over the ones held. Returns false
  // (and changes nothing) when the file cannot be read or is no regular file
  // of at most kMaxSettingsFileBytes; `why` then says what.
  bool load(const std::filesystem::path& file);
  bool load(const std::filesystem::path& file, std::string& why);
  void set(const std::string& key, const std::string& value) { values_[key] = value; }

  std::optional<std::string> value(const std::string& key) const;
  std::string text(const std::string& key, const std::string& fallback = {}) const;
  // Decimal (leading zeros too: "0100" is one hundred) or 0x-prefixed
  // hexadecimal, either with a sign.
  std::optional<long> number(const std::string& key) const;
  // A list of byte values separated by spaces or commas ("0x5A 0x4C 0x56").
  std::optional<std::vector<std::uint8_t>> bytes(const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;
};

// The shipped file from the resource folder, then
// $XDG_CONFIG_HOME/trimvane/trimvane.ini (or ~/.config/...) when present.
Settings loadSettingsFiles();
// The process-wide settings: loadSettingsFiles() on first use.
const Settings& settings();
// Replaces the process-wide settings (tests).
void setSettings(const Settings& s);

// The folder of shipped resources: beside the installed program
// (../share/trimvane), beside the program in the build tree, or the source
// tree's resources/ folder.
std::filesystem::path resourceDir();
// Puts the resource folder elsewhere (tests); an empty path undoes it.
void setResourceDir(const std::filesystem::path& dir);

// The user's override file, whether or not it exists.
std::filesystem::path userSettingsFile();

}  // namespace trimvane::platform
