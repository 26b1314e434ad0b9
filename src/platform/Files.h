#pragma once

// Reading files that come from outside: the user's settings, preset and
// firmware files; and the rule for following a link to write a file.

#include <sys/types.h>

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

// Whether `user` may follow a symbolic link owned by `linkOwner` in a
// folder of mode `folderMode` owned by `folderOwner`, by the rule the kernel
// itself applies: in a folder that is sticky and writable by others (such
// as /tmp), only a link of the user's own or of the folder's owner, so that
// nobody can plant a link there that leads the user's writes elsewhere;
// anywhere else, every link.
bool MayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t user);

// The whole content of a regular file of at most `limit` bytes, through a
// symbolic link. No value for anything else (a folder, a pipe, a device, a
// larger file, one that cannot be opened or read), and never a wait for a
// writer; `why` then says what, for a line after the file's path. What is
// not a regular file is refused before it is opened.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                                std::string& why);

}  // namespace trimvane::platform
