#include "vocabulary/PresetFile.h"

#include "platform/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace trimvane::PresetFile {

namespace {

constexpr std::size_t kBankLineChars = BankBytes * 2;
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case; -1 for any other character.
int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

ParseResult invalid(std::string detail) {
  ParseResult r;
  r.error = ArbitraryError::one;
  r.AlertTextKey = InvalidFileKey;
  r.Detail = std::move(detail);
  return r;
}

WriteResult writeFailed(const std::filesystem::path& path, const std::string& why) {
  return {false, SaveFailedKey, "cannot write the preset file " + path.string() + ": " + why};
}

// Closes a descriptor when it goes out of scope, unless released first.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Closes now; false when the close reports an error (for a file just
  // written, a late write error).
  bool close() {
    const int f = fd;
    fd = -1;
    return ::close(f) == 0;
  }
};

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
// the permissions an ordinary new file gets.
std::optional<std::pair<std::filesystem::path, int>> createTemporaryBeside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + "-" + std::to_string(seed() % 1000000) + ".tmp";
    const std::filesystem::path temp = folder / name;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_pair(temp, fd);
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace

std::string NameLine(std::string_view name) {
  std::string out(name);
  for (char& ch : out)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return out;
}

std::optional<std::string> BuildText(std::span<const std::uint8_t> bank, std::string_view name) {
  if (bank.size() != BankBytes) return std::nullopt;
  const std::string nameLine = NameLine(name);
  if (!platform::IsValidUtf8(nameLine)) return std::nullopt;

  std::string text;
  text.reserve(Header.size() + Version.size() + nameLine.size() + kBankLineChars + 5 * LineEnd.size());
  for (std::string_view line : {Header, Version, std::string_view(nameLine)}) {
    text += line;
    text += LineEnd;
  }
  for (std::uint8_t b : bank) {
    text += kUpperDigits[b >> 4];
    text += kUpperDigits[b & 0x0F];
  }
  text += LineEnd;
  text += LineEnd;  // the empty fifth line
  if (text.size() > MaxFileBytes) return std::nullopt;
  return text;
}

ParseResult ParseText(std::string_view bytes) {
  if (!platform::IsValidUtf8(bytes)) return invalid("the file is not UTF-8 text");

  // Lines 1 to 4 by position, each ended by CR LF; a lone CR or LF does not
  // end a line. Whatever follows line 4 is not read. The name line may be
  // empty, and line 4 may end the file without its CR LF.
  std::vector<std::string_view> lines;
  std::string_view rest = bytes;
  while (lines.size() < 4) {
    const auto end = rest.find(LineEnd);
    if (end == std::string_view::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + LineEnd.size());
  }

  if (lines[0] != Header) return invalid("line 1 is not \"" + std::string(Header) + "\"");
  if (lines.size() < 2 || lines[1] != Version) return invalid("line 2 is not \"" + std::string(Version) + "\"");
  if (lines.size() < 4 || lines[3].empty()) return invalid("the file has no bank line");
  const std::string_view digits = lines[3];
  if (digits.size() != kBankLineChars)
    return invalid("the bank line has " + std::to_string(digits.size()) + " characters, not " +
                   std::to_string(kBankLineChars));

  ParsedPreset preset;
  preset.bank.resize(BankBytes);
  for (std::size_t i = 0; i < BankBytes; ++i) {
    const int high = hexValue(digits[2 * i]);
    const int low = hexValue(digits[2 * i + 1]);
    if (high < 0 || low < 0)
      return invalid("the bank line holds a character that is not a hexadecimal digit at column " +
                     std::to_string(2 * i + (high < 0 ? 1 : 2)));
    preset.bank[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  // A name line holding a lone CR or LF was not written by this tool; the
  // name is taken as an export would have written it.
  preset.name = NameLine(lines[2]);

  ParseResult r;
  r.preset = std::move(preset);
  return r;
}

ParseResult Parse(const std::filesystem::path& path) {
  auto refuse = [&path](const std::string& why) { return invalid(path.string() + ": " + why); };

  // Non-blocking, so that a pipe or device node in place of the file cannot
  // hang the open; it is refused below as not a regular file.
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.fd < 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return refuse(std::string("cannot be examined: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refuse("is not a regular file");
  if (st.st_size > static_cast<off_t>(MaxFileBytes))
    return refuse("is larger than " + std::to_string(MaxFileBytes) + " bytes");

  // Read one byte beyond the limit, in case the file grew since fstat.
  std::string bytes(MaxFileBytes + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > MaxFileBytes) return refuse("is larger than " + std::to_string(MaxFileBytes) + " bytes");
  bytes.resize(got);

  ParseResult r = ParseText(bytes);
  if (!r) r.Detail = path.string() + ": " + r.Detail;
  return r;
}

WriteResult Export(const std::filesystem::path& path, std::span<const std::uint8_t> bank, std::string_view name) {
  if (bank.size() != BankBytes)
    return writeFailed(path, "the bank has " + std::to_string(bank.size()) + " bytes, not " +
                                 std::to_string(BankBytes));
  const auto text = BuildText(bank, name);
  if (!text) return writeFailed(path, "the preset's name is not valid text or too long for a preset file");
  if (path.filename().empty()) return writeFailed(path, "no file name");

  auto temp = createTemporaryBeside(path);
  if (!temp) return writeFailed(path, std::string("cannot create a file in its folder: ") + std::strerror(errno));
  const std::filesystem::path& tempPath = temp->first;
  Fd out(temp->second);
  auto abandon = [&](const char* what) {
    const int err = errno;
    const std::string why = std::string(what) + std::strerror(err);
    if (out.fd >= 0) out.close();
    ::unlink(tempPath.c_str());
    return writeFailed(path, why);
  };
  if (!writeAll(out.fd, *text)) return abandon("writing failed: ");
  if (::fsync(out.fd) != 0) return abandon("writing failed: ");
  if (!out.close()) return abandon("writing failed: ");
  if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon("cannot replace it: ");

  // Make the rename itself durable; the file is complete either way, so a
  // folder that cannot be synced is no failure.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) ::fsync(dir.fd);
  return {true, {}, {}};
}

}  // namespace trimvane::PresetFile
