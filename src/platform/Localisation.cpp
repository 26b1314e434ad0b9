/*
 * Keeps one table of texts by key, shared under one lock by loading and lookup. loadLocalisation
 * replaces the table only when its file can be read. text() fills it on first use from
 * localisation/en.txt in the resource folder, and answers with the key itself for a key not found.
 */
#include "platform/Localisation.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "platform/Settings.h"

namespace trimvane::platform {

namespace {

std::mutex g_mutex;
std::optional<std::map<std::string, std::string>> g_table;

// One entry a line: key = text. Lines starting with # are comments; "\n" in a
// text stands for a line break.
std::optional<std::map<std::string, std::string>> readTable(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::map<std::string, std::string> table;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first " = " splits the line, so a text may itself contain " = "; a line without it is
    // skipped, and a later duplicate key wins.
    const auto eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 3);
    // Searching on from p + 1 passes the break just put in, so "a\n\nb" gets two breaks.
    for (std::size_t p = value.find("\\n"); p != std::string::npos; p = value.find("\\n", p + 1))
      value.replace(p, 2, 1, '\n');
    table[line.substr(0, eq)] = value;
  }
  return table;
}

}  // namespace

bool loadLocalisation(const std::filesystem::path& file) {
  auto table = readTable(file);
  if (!table) return false;
  std::lock_guard lk(g_mutex);
  g_table = std::move(table);
  return true;
}

std::string text(const std::string& key) {
  std::lock_guard lk(g_mutex);
  if (!g_table) {
    const auto file = resourceDir() / "localisation" / "en.txt";
    g_table = readTable(file);
    if (!g_table) {
      std::fprintf(stderr, "trimvane: cannot read the texts in %s\n", file.c_str());
      // An empty table keeps later calls from reading the file and printing the message again.
      g_table.emplace();
    }
  }
  auto it = g_table->find(key);
  return it != g_table->end() ? it->second : key;
}

}  // namespace trimvane::platform
