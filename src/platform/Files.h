#pragma once

// Reading files that come from outside: the user's settings, preset and
// firmware files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace trimvane::platform {

// The whole content of a regular file of at most `limit` bytes, through a
// symbolic link. No value for anything else (a folder, a pipe, a device, a
// larger file, one that cannot be opened or read), and never a wait for a
// writer; `why` then says what, for a line after the file's path.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                                std::string& why);

}  // namespace trimvane::platform
