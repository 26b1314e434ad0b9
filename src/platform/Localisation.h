#pragma once

#include <filesystem>
#include <string>

namespace trimvane::platform {

// The user-visible text of a localisation key ("sMisc", "tOptionsDlgSpeed"),
// from the English table shipped in resources/localisation/. A key that the
// table lacks shows as the key itself, so a missing text is visible but never
// breaks a window.
std::string text(const std::string& key);

// Replaces the table with the one in `file` (tests); returns false when the
// file cannot be read.
bool loadLocalisation(const std::filesystem::path& file);

}  // namespace trimvane::platform
