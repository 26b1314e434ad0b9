#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trimvane::platform {

Fd::~Fd() {
  if (fd >= 0) ::close(fd);
}

bool Fd::close() {
  const int f = fd;
  fd = -1;
  return ::close(f) == 0;
}

bool MayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t user) {
  if (linkOwner == user) return true;
  const mode_t shared = S_ISVTX | S_IWOTH;
  if ((folderMode & shared) != shared) return true;
  return linkOwner == folderOwner;
}

std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                                std::string& why) {
  // Opening a device node can have effects of its own, and a pipe could
  // hang the open: what is not a regular file is refused unopened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = std::string("cannot be opened: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
    return std::nullopt;
  }
  // Non-blocking all the same, and examined again once open: the file may
  // have been swapped for something else in between.
  const Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  const int fd = file.fd;
  if (fd < 0) {
    why = std::string("cannot be opened: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (::fstat(fd, &st) != 0) {
    why = std::string("cannot be examined: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
    return std::nullopt;
  }
  const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > limit) {
    why = tooLarge;
    return std::nullopt;
  }
  // Room for one byte more than the file had, to see whether it grew since
  // fstat; it may grow up to the limit and one byte beyond.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t got = 0;
  while (true) {
    if (got == bytes.size()) {
      if (bytes.size() > limit) break;
      bytes.resize(std::min(bytes.size() * 2, limit + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot be read: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) {
    why = tooLarge;
    return std::nullopt;
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace trimvane::platform
