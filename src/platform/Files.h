#pragma once

// Reading files that come from outside: the user's settings, preset and
// firmware files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace trimvane::platform {

// Closes a descriptor when it goes out of scope, unless closed first.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  // Closes now; false when the close reports an error (for a file just
  // written, a late write error).
  bool close();
};

// The whole content of a regular file of at most `limit` bytes, through a
// symbolic link. No value for anything else (a folder, a pipe, a device, a
// larger file, one that cannot be opened or read), and never a wait for a
// writer; `why` then says what, for a line after the file's path.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                                std::string& why);

}  // namespace trimvane::platform
