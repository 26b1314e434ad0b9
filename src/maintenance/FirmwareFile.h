#pragma once

// The encrypted firmware files ("*.zFirm") and what the firmware page reads
// out of them. No Qt: the reader runs in plain test programs and under the
// sanitizers.
//
// A file is UTF-8 text of two CR LF separated lines: the Base64 of the
// AES-256-CBC (PKCS#7) ciphertext, and the MD5 of the plaintext as 32 hex
// digits. The plaintext is UTF-16LE text of CR LF lines: "<model> Firmware",
// "1.0", "Firmware Version: <text>", an empty line, then one line per memory
// bank from bank 0 on ("-" for a bank that is not written, else the bank's
// bytes as hex digit pairs), each ended by CR LF.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimvane {

// The maker's key and initialisation vector, the same for every firmware file
// of both models.
struct FirmwareKeyPair {
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 16> iv{};

  // From the settings firmware/FileKey (64 hex digits) and firmware/FileIV
  // (32 hex digits). Nothing when either is missing or malformed: there is no
  // built-in pair, so every file then fails its checksum.
  static std::optional<FirmwareKeyPair> fromSettings();
  // Exactly 64 and 32 hex digits, nothing else.
  static std::optional<FirmwareKeyPair> fromHex(std::string_view key, std::string_view iv);
};

// The cipher, the digest and the text conversions of the file reader.
struct Crypto {
  // The plaintext of a Base64 body; the empty text when the body is not
  // strict Base64 (alphabet, "=" padding, nothing else, no line breaks) or
  // does not decrypt under the key pair.
  static std::u16string DecryptBase64(std::string_view body, const FirmwareKeyPair& keys);
  // Decrypted bytes as text: every byte pair swapped, then read as UTF-16
  // with a leading byte-order mark choosing the order (and dropped), big
  // endian without one; so in effect little endian. The empty text when
  // the bytes are no whole, well-formed UTF-16.
  static std::u16string BytesToText(const std::vector<std::uint8_t>& bytes);
  // UTF-16LE code units, no byte-order mark.
  static std::vector<std::uint8_t> TextToBytes(const std::u16string& text);
  // The MD5 of TextToBytes(text) as 32 upper-case hex digits; the empty text
  // for the empty text.
  static std::string MD5Hex(const std::u16string& text);
  // Equal once every "-" and " " is removed and letters are lower-cased.
  static bool HexMatches(std::string_view a, std::string_view b);
};

inline constexpr std::size_t kFirmwareBankCount = 128;
// Files larger than this are refused unread.
inline constexpr std::uintmax_t kFirmwareFileLimit = 4u * 1024u * 1024u;
// The most UTF-16 code units line 3 may hold after its leading
// "Firmware Version: ". A version is a few characters; a longer line is no
// firmware header, and the text never floods the page's log.
inline constexpr std::size_t kFirmwareVersionLimit = 100;

// One slot per memory bank; an empty slot is a bank that is not written (a
// present bank always holds the model's whole bank).
using FirmwareSlots = std::array<std::vector<std::uint8_t>, kFirmwareBankCount>;

struct FirmwareLoadResult {
  bool ok = false;
  // The localisation key of the log line: the failure, or on success
  // "sFirmUpFirmFileLoaded".
  const char* messageKey = nullptr;
  // UTF-8, success only: line 3 without its words, at most
  // kFirmwareVersionLimit characters on one line.
  std::string versionText;
};

// Checks, decrypts and reads a file's text (the file's bytes) into `slots`.
// `deviceName` is "Kelm" or "Vorn", `bankSize` the model's bank size. The
// slots are left alone when the file fails before its bank lines; from
// there on they are emptied and filled bank by bank, up to a failing line.
FirmwareLoadResult ReadFirmware(std::string_view fileBytes, const std::string& deviceName, int bankSize,
                                const std::optional<FirmwareKeyPair>& keys, FirmwareSlots& slots);

// The decrypted text of a file whose checksum matched: its header and bank
// lines into `slots`, as ReadFirmware does after decrypting.
FirmwareLoadResult ReadFirmwarePlaintext(const std::u16string& plaintext, const std::string& deviceName, int bankSize,
                                         FirmwareSlots& slots);

// The same for a file on disk: a file that cannot be read, or is larger than
// kFirmwareFileLimit, fails with "sFirmUpOpenFailed" and leaves the slots
// alone.
FirmwareLoadResult ReadFirmwareFile(const std::filesystem::path& file, const std::string& deviceName, int bankSize,
                                    const std::optional<FirmwareKeyPair>& keys, FirmwareSlots& slots);

// The bytes of a file of at most `limit` bytes; nothing for a file that
// cannot be read or is larger.
std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::uintmax_t limit);

}  // namespace trimvane
