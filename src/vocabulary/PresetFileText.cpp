#include "vocabulary/PresetFileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/Files.h"
#include "platform/Utf8.h"

namespace trimvane::PresetFileText {

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr std::size_t kMaxFileNameBytes = 120;

// The value of a hexadecimal digit of either case; -1 for any other character.
int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A new file beside `path` that no one else uses: created exclusively, with
// the permissions an ordinary new file gets. Its name is short and does not
// contain the target's, so that it fits wherever the target's name does.
std::optional<std::pair<std::filesystem::path, int>> createTemporaryBeside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ".trimvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
                             "-" + std::to_string(seed() % 1000000) + ".tmp";
    const std::filesystem::path temp = folder / name;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_pair(temp, fd);
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

// Where a write to `path` has to go: through every symbolic link, to the
// file at the end of the chain, or `path` itself when nothing is there yet.
// No value for a link that leads nowhere, round in a circle, cannot be read,
// or belongs to another user in a shared folder; `why` then says which.
std::optional<std::filesystem::path> finalTarget(const std::filesystem::path& path, std::string& why) {
  // As many links as the system follows in one path.
  constexpr int kMaxLinks = 40;
  std::filesystem::path at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      // A new file; a folder that is missing or closed is reported when the
      // file is created.
      if (links == 0) return at;
      why = errno == ENOENT ? "is a link to " + at.string() + ", which does not exist"
                            : "is a link to " + at.string() + ", which cannot be examined: " + std::strerror(errno);
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return at;
    if (links == kMaxLinks) {
      why = "is a link that leads round in a circle";
      return std::nullopt;
    }
    // Another user's link in a shared folder such as /tmp could lead the
    // export onto any file of the user's: followed only as the kernel would.
    const std::filesystem::path folder = at.has_parent_path() ? at.parent_path() : std::filesystem::path(".");
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) {
      why = "is a link in a folder that cannot be examined: " + std::string(std::strerror(errno));
      return std::nullopt;
    }
    if (!platform::MayFollowLink(dir.st_mode, dir.st_uid, st.st_uid, ::geteuid())) {
      why = (links == 0 ? std::string("is a link") : "leads through " + at.string() + ", a link") +
            " that belongs to another user, in a folder that others may write to; it is not followed";
      return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec || next.empty()) {
      why = "is a link that cannot be read: " + (ec ? ec.message() : std::string("it is empty"));
      return std::nullopt;
    }
    // A relative link names a place beside the link itself.
    at = next.is_absolute() || !at.has_parent_path() ? next : at.parent_path() / next;
  }
}

}  // namespace

std::string NameLine(std::string_view name) {
  std::string out(name);
  for (char& ch : out)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return out;
}

std::string HexLine(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += kUpperDigits[b >> 4];
    out += kUpperDigits[b & 0x0F];
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> ParseHexLine(std::string_view line, std::size_t count, std::string& why) {
  if (line.size() != count * 2) {
    why = "the line has " + std::to_string(line.size()) + " characters, not " + std::to_string(count * 2);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const int high = hexValue(line[2 * i]);
    const int low = hexValue(line[2 * i + 1]);
    if (high < 0 || low < 0) {
      why = "a character that is not a hexadecimal digit at column " + std::to_string(2 * i + (high < 0 ? 1 : 2));
      return std::nullopt;
    }
    out[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    const auto end = text.find(LineEnd);
    if (end == std::string_view::npos) {
      out.push_back(text);
      return out;
    }
    out.push_back(text.substr(0, end));
    text.remove_prefix(end + LineEnd.size());
  }
}

std::string ProposedFileName(std::string_view presetName, std::string_view fileType) {
  // The name usually comes from the controller: it is read once, and only
  // until the stem is long enough to be cut.
  std::string stem;
  for (std::size_t i = 0; i < presetName.size() && stem.size() <= kMaxFileNameBytes;) {
    const platform::NextCodePoint next = platform::DecodeUtf8At(presetName, i);
    i += next.length;
    if (!next.wellFormed) continue;
    char32_t c = next.codePoint;
    switch (platform::ClassifyOutsideCharacter(c)) {
      case platform::OutsideCharacter::Ordinary:
        break;
      case platform::OutsideCharacter::Break:
        c = U' ';
        break;
      case platform::OutsideCharacter::Control:
      case platform::OutsideCharacter::Invisible:
        continue;
    }
    if (c == U'/' || c == U'\\') c = U'_';
    // Not hidden, no blank at the start.
    if (stem.empty() && (c == U'.' || platform::IsSpaceSeparator(c))) continue;
    platform::AppendUtf8(stem, c);
  }
  // Cut to a length every file system takes, at a character boundary.
  if (stem.size() > kMaxFileNameBytes) {
    std::size_t cut = kMaxFileNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  // No blank at the end, also where the cut made one; and a name of joiners,
  // lone marks or fillers alone would look blank in the save panel. The stem
  // is short and well formed by now.
  std::size_t end = 0;
  bool visible = false;
  for (std::size_t i = 0; i < stem.size();) {
    const platform::NextCodePoint next = platform::DecodeUtf8At(stem, i);
    i += next.length;
    if (!platform::IsSpaceSeparator(next.codePoint)) end = i;
    if (!platform::DrawsNothingAlone(next.codePoint)) visible = true;
  }
  stem.resize(end);
  if (!visible) stem = "Preset";
  return stem + "." + std::string(fileType);
}

std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::string& why) {
  return platform::ReadSmallRegularFile(path, MaxFileBytes, why);
}

bool WriteFileAtomically(const std::filesystem::path& chosen, std::string_view text, std::string& why) {
  if (chosen.filename().empty()) {
    why = "no file name";
    return false;
  }
  // A link stays a link: the file it leads to gets the text.
  const auto target = finalTarget(chosen, why);
  if (!target) return false;
  const std::filesystem::path& path = *target;
  // A file that is replaced keeps its permission bits; a new one gets those
  // of the user's umask, as the temporary was created.
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  auto temp = createTemporaryBeside(path);
  if (!temp) {
    why = std::string("cannot create a file in its folder: ") + std::strerror(errno);
    return false;
  }
  const std::filesystem::path& tempPath = temp->first;
  platform::Fd out(temp->second);
  auto abandon = [&](const char* what) {
    const int err = errno;
    why = std::string(what) + std::strerror(err);
    if (out.fd >= 0) out.close();
    ::unlink(tempPath.c_str());
    return false;
  };
  // A file system without Unix permissions refuses the change; the file then
  // has what that file system gives every file.
  if (replacing && ::fchmod(out.fd, old.st_mode & 0777) != 0 && errno != EPERM && errno != EOPNOTSUPP)
    return abandon("cannot give it the permissions of the file it replaces: ");
  if (!writeAll(out.fd, text)) return abandon("writing failed: ");
  if (::fsync(out.fd) != 0) return abandon("writing failed: ");
  if (!out.close()) return abandon("writing failed: ");
  if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon("cannot replace it: ");

  // Make the rename itself durable; the file is complete either way, so a
  // folder that cannot be synced is no failure.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  platform::Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) ::fsync(dir.fd);
  return true;
}

}  // namespace trimvane::PresetFileText
