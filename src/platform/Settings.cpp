/*
 * Reads INI text into one flat map keyed "section/name" and parses its values as text, signed
 * numbers or byte lists. It also locates the shipped resource folder and the user's override file.
 * settings() builds one process-wide copy on first use through loadSettingsFiles(), which loads
 * the shipped file and then the user file over it, so a user value replaces a shipped one key by
 * key. Both process-wide values, the settings and the resource override, are guarded by their own
 * mutexes.
 */
#include "platform/Settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/Files.h"

namespace trimvane::platform {

namespace {

// Strips spaces, tabs, CR and LF at both ends; an empty or all-blank string gives the empty
// string.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Decimal, a leading zero included ("0100" is one hundred), or hexadecimal
// after "0x"; either with a sign. Nothing else, and nothing beyond a long.
std::optional<long> parseNumber(std::string_view t) {
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  // Requiring more than two characters leaves a bare "0x" in base 10, where from_chars stops at
  // the 'x' and the check below rejects it.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  if (t.empty()) return std::nullopt;
  // Parsed unsigned, so a second sign ("+-5") fails and the magnitude of the most negative long
  // still fits; e.g. "-0x80" gives sign minus, base 16, magnitude 128, result -128.
  unsigned long magnitude = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
  if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  constexpr auto kMax = static_cast<unsigned long>(std::numeric_limits<long>::max());
  if (magnitude <= kMax) return negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
  // Only the negative side has room for one more than the long maximum.
  if (negative && magnitude == kMax + 1) return std::numeric_limits<long>::min();
  return std::nullopt;
}

}  // namespace

bool Settings::load(const std::filesystem::path& file) {
  std::string why;
  return load(file, why);
}

// Blank lines and lines starting with ';' or '#' are skipped, as are lines without '='. A value
// keeps any later '=' ("a=b=c" sets a to "b=c"). Keys before any section, or under "[]", have no
// prefix. Within one file a repeated key keeps its last value.
bool Settings::load(const std::filesystem::path& file, std::string& why) {
  const auto text = ReadSmallRegularFile(file, kMaxSettingsFileBytes, why);
  if (!text) return false;
  std::istringstream in(*text);
  std::map<std::string, std::string> read;
  std::string line, section;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = trim(line.substr(1, line.size() - 2));
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = trim(line.substr(0, eq));
    // E.g. "[usb]" then " vendor = 0x1234 " stores "usb/vendor" as "0x1234".
    read[section.empty() ? name : section + "/" + name] = trim(line.substr(eq + 1));
  }
  // Merges over the held values: keys this file does not name keep their earlier values.
  for (auto& [k, v] : read) values_[k] = v;
  return true;
}

std::optional<std::string> Settings::value(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Settings::text(const std::string& key, const std::string& fallback) const {
  return value(key).value_or(fallback);
}

std::optional<long> Settings::number(const std::string& key) const {
  auto v = value(key);
  if (!v) return std::nullopt;
  return parseNumber(*v);
}

// Commas become spaces, so "1,2, 0x03" reads as three tokens. One token that fails to parse or
// lies outside 0..255 fails the whole list. An empty value gives an empty list, not nothing.
std::optional<std::vector<std::uint8_t>> Settings::bytes(const std::string& key) const {
  auto v = value(key);
  if (!v) return std::nullopt;
  std::string s = *v;
  for (char& c : s)
    if (c == ',') c = ' ';
  std::istringstream in(s);
  std::vector<std::uint8_t> out;
  std::string tok;
  while (in >> tok) {
    auto n = parseNumber(tok);
    if (!n || *n < 0 || *n > 255) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(*n));
  }
  return out;
}

namespace {
std::mutex g_resourceMutex;
std::filesystem::path g_resourceOverride;
}  // namespace

void setResourceDir(const std::filesystem::path& dir) {
  std::lock_guard lk(g_resourceMutex);
  g_resourceOverride = dir;
}

// The override wins; otherwise the candidates come from the executable's path through
// /proc/self/exe. For /usr/bin/trimvane they are /usr/share/trimvane, then /usr/bin/resources,
// then the source folder if built in. The first that holds trimvane.ini is taken. If none does,
// the last candidate is still returned, or the relative "resources" when there are no candidates.
std::filesystem::path resourceDir() {
  namespace fs = std::filesystem;
  {
    std::lock_guard lk(g_resourceMutex);
    if (!g_resourceOverride.empty()) return g_resourceOverride;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> candidates;
  if (!ec) {
    candidates.push_back(exe.parent_path().parent_path() / "share" / "trimvane");
    candidates.push_back(exe.parent_path() / "resources");
  }
#ifdef TRIMVANE_SOURCE_RESOURCES
  candidates.emplace_back(TRIMVANE_SOURCE_RESOURCES);
#endif
  for (const auto& c : candidates)
    if (fs::exists(c / "trimvane.ini", ec)) return c;
  return candidates.empty() ? fs::path("resources") : candidates.back();
}

// XDG_CONFIG_HOME when set and non-empty, else $HOME/.config; with neither, an empty path, which
// loadSettingsFiles() treats as having no user file.
std::filesystem::path userSettingsFile() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    base = fs::path(home) / ".config";
  else
    return {};
  return base / "trimvane" / "trimvane.ini";
}

namespace {
std::mutex g_settingsMutex;
std::unique_ptr<Settings> g_settings;
}  // namespace

Settings loadSettingsFiles() {
  Settings s;
  std::string why;
  const auto shipped = resourceDir() / "trimvane.ini";
  // A failed shipped file is only reported, so the user file may still supply values.
  if (!s.load(shipped, why))
    std::fprintf(stderr, "trimvane: cannot read the settings file %s: it %s\n", shipped.c_str(), why.c_str());
  const auto user = userSettingsFile();
  // No file of the user's own is the usual case; anything else that is
  // there but cannot be taken is said.
  std::error_code ec;
  // symlink_status() is used so that a dangling link is not taken as absent; it goes on to load(),
  // which reports why it cannot be read.
  if (user.empty() || std::filesystem::symlink_status(user, ec).type() == std::filesystem::file_type::not_found)
    return s;
  if (!s.load(user, why))
    std::fprintf(stderr, "trimvane: the settings file %s is skipped: it %s\n", user.c_str(), why.c_str());
  return s;
}

// Loads on first call under the mutex. The reference stays valid only until setSettings() replaces
// the object it points into.
const Settings& settings() {
  std::lock_guard lk(g_settingsMutex);
  if (!g_settings) g_settings = std::make_unique<Settings>(loadSettingsFiles());
  return *g_settings;
}

void setSettings(const Settings& s) {
  std::lock_guard lk(g_settingsMutex);
  g_settings = std::make_unique<Settings>(s);
}

}  // namespace trimvane::platform
