/*
 * Reads an encrypted firmware file into per-bank byte slots. ReadFirmwareFile reads at most
 * kFirmwareFileLimit bytes and passes them to ReadFirmware. ReadFirmware checks the bytes are
 * UTF-8, splits off the checksum line, strictly decodes the Base64 body and decrypts it with
 * OpenSSL's AES-256-CBC under the caller's key pair. It then turns the bytes into UTF-16 text and
 * compares that text's MD5 with the checksum. Only then does ReadFirmwarePlaintext check the
 * header and parse the bank lines. Each failure returns a localisation key for the log.
 */
#include "maintenance/FirmwareFile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"

namespace trimvane {

namespace {

// Takes a char32_t so that the same test serves the narrow key text and the UTF-16 bank digits;
// any other character gives -1.
int hexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

template <std::size_t N>
bool hexBytes(std::string_view text, std::array<std::uint8_t, N>& out) {
  // Exactly two digits per byte: 64 for the 32-byte key and 32 for the 16-byte IV. A blank, a sign
  // or any other extra character fails.
  if (text.size() != 2 * N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const int hi = hexValue(static_cast<unsigned char>(text[2 * i]));
    const int lo = hexValue(static_cast<unsigned char>(text[2 * i + 1]));
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return true;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict Base64: whole groups of four, "=" only as the padding of the last
// group, no other character (line breaks and blanks included), and padding
// bits that are zero.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view s) {
  // A length that is not a multiple of four can only hold a broken group, so it fails before any
  // decoding.
  if (s.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(s.size() / 4 * 3);
  for (std::size_t i = 0; i < s.size(); i += 4) {
    const bool last = i + 4 == s.size();
    int v[4] = {0, 0, 0, 0};
    int pad = 0;
    for (int j = 0; j < 4; ++j) {
      const char c = s[i + static_cast<std::size_t>(j)];
      if (c == '=') {
        // '=' may fill only the third and fourth places of the last group, so "Q===" fails, and so
        // does a padded group that is not last.
        if (!last || j < 2) return std::nullopt;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[j] = base64Value(c);
      if (v[j] < 0) return std::nullopt;
    }
    // The bits the missing bytes would take must be zero, so each byte string has exactly one
    // encoding: "QQ==" gives the one byte 0x41, while "QR==" fails because R (17) sets a low bit.
    if ((pad == 1 && (v[2] & 0x03) != 0) || (pad == 2 && (v[1] & 0x0F) != 0)) return std::nullopt;
    const std::uint32_t n = static_cast<std::uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

std::vector<std::uint8_t> decryptAes256Cbc(const std::vector<std::uint8_t>& cipher, const FirmwareKeyPair& keys) {
  // Empty input is refused, and so is input whose size plus a block would overflow the int lengths
  // EVP takes; the empty result is the failure value.
  if (cipher.empty() || cipher.size() > static_cast<std::size_t>(INT32_MAX) - 32) return {};
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return {};
  // CBC with PKCS#7 padding (EVP's default for block ciphers).
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keys.key.data(), keys.iv.data()) != 1) return {};
  // 32 bytes of room beyond the ciphertext, two AES blocks, for what Update and Final may write
  // past the input length.
  std::vector<std::uint8_t> plain(cipher.size() + 32);
  int written = 0, tail = 0;
  if (EVP_DecryptUpdate(ctx.get(), plain.data(), &written, cipher.data(), static_cast<int>(cipher.size())) != 1)
    return {};
  // Final checks and strips the PKCS#7 padding; bad padding returns the empty failure value.
  if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &tail) != 1) return {};
  plain.resize(static_cast<std::size_t>(written + tail));
  return plain;
}

std::u16string toUtf16(const std::string& utf8) {
  std::u16string out;
  const auto cps = platform::DecodeUtf8(utf8);
  if (!cps) return out;
  for (char32_t c : *cps) {
    // Code points from U+10000 on become a surrogate pair: U+1F600 gives D83D DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// Well-formed UTF-16 (the reader makes no other) as UTF-8.
std::string toUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate is joined with the unit after it, D83D DE00 giving U+1F600; a high
    // surrogate at the very end goes out on its own.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    platform::AppendUtf8(out, c);
  }
  return out;
}

template <typename Str>
std::vector<Str> splitAt(const Str& text, const Str& separator) {
  // Every separator ends a piece, so a text ending in the separator yields an empty last piece:
  // "a\r\nb\r\n" gives "a", "b", "". The empty text gives one empty piece.
  std::vector<Str> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    if (at == Str::npos) {
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
}

void replaceAll(std::string& text, const std::string& what) {
  // An empty `what` would match at every place without moving, so it leaves the text as it is.
  if (what.empty()) return;
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(what, from);
    if (at == std::string::npos) break;
    out.append(text, from, at - from);
    from = at + what.size();
  }
  out.append(text, from);
  text = std::move(out);
}

// The text with every occurrence of `what` taken out, found from the left
// in one pass; what the removals join together stays.
std::u16string withoutAll(std::u16string_view text, std::u16string_view what) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(what, from);
    if (at == std::u16string_view::npos) {
      out.append(text.substr(from));
      return out;
    }
    out.append(text.substr(from, at - from));
    from = at + what.size();
  }
}

// A digit pair read the way a C library reads an unsigned base-16 number:
// leading blanks skipped, digits up to the first other character, 0 when
// there is none. A sign, which would turn the pair negative, makes the file
// invalid.
std::optional<std::uint8_t> readDigitPair(char16_t a, char16_t b) {
  const char16_t pair[2] = {a, b};
  std::size_t i = 0;
  auto isSpace = [](char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < 2 && isSpace(pair[i])) ++i;
  if (i < 2 && (pair[i] == '+' || pair[i] == '-')) return std::nullopt;
  unsigned value = 0;
  for (; i < 2; ++i) {
    const int d = hexValue(pair[i]);
    if (d < 0) break;
    value = value * 16 + static_cast<unsigned>(d);
  }
  // " 7" and "7x" give 7, "xx" gives 0 and "FF" gives 255; two digits never exceed 255.
  return static_cast<std::uint8_t>(value);
}

FirmwareLoadResult failed(const char* key) { return {false, key, {}}; }

constexpr const char* kOpenFailed = "sFirmUpOpenFailed";
constexpr const char* kFileCorrupt = "sFirmUpFileCorrupt";
constexpr const char* kFileNotValid = "sFirmUpFileNotValid";

}  // namespace

// ----- key pair -----

std::optional<FirmwareKeyPair> FirmwareKeyPair::fromHex(std::string_view key, std::string_view iv) {
  FirmwareKeyPair pair;
  if (!hexBytes(key, pair.key) || !hexBytes(iv, pair.iv)) return std::nullopt;
  return pair;
}

std::optional<FirmwareKeyPair> FirmwareKeyPair::fromSettings() {
  const auto& s = platform::settings();
  auto pair = fromHex(s.text("firmware/FileKey"), s.text("firmware/FileIV"));
  // The values themselves are never printed.
  if (!pair)
    std::fprintf(stderr,
                 "trimvane: firmware files cannot be read: the settings firmware/FileKey (64 hex digits) and "
                 "firmware/FileIV (32 hex digits) do not hold the maker's key pair\n");
  return pair;
}

// ----- Crypto -----

std::u16string Crypto::DecryptBase64(std::string_view body, const FirmwareKeyPair& keys) {
  // A body that is not strict Base64 gives the empty text, the same value as a failed decryption;
  // only the checksum tells either apart from a good file.
  const auto cipher = decodeBase64(body);
  if (!cipher) return {};
  const auto plain = decryptAes256Cbc(*cipher, keys);
  if (plain.empty()) return {};
  return BytesToText(plain);
}

std::u16string Crypto::BytesToText(const std::vector<std::uint8_t>& bytes) {
  // Filled with 0xFF and swapped pair by pair; an odd last byte is never copied, and the odd size
  // then returns the empty text.
  std::vector<std::uint8_t> buffer(bytes.size(), 0xFF);
  for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
    buffer[k] = bytes[k + 1];
    buffer[k + 1] = bytes[k];
  }
  // An odd trailing byte is no whole code unit: no text.
  if (buffer.size() % 2 != 0) return {};
  bool bigEndian = true;
  std::size_t at = 0;
  // After the swap, a UTF-16LE byte-order mark FF FE reads FE FF, the big-endian mark, and is
  // dropped; the bytes 41 00 of 'A' become 00 41, read as U+0041.
  if (buffer.size() >= 2 && buffer[0] == 0xFE && buffer[1] == 0xFF) {
    at = 2;
  } else if (buffer.size() >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFE) {
    bigEndian = false;
    at = 2;
  }
  std::u16string text;
  text.reserve((buffer.size() - at) / 2);
  for (; at < buffer.size(); at += 2) {
    const auto hi = bigEndian ? buffer[at] : buffer[at + 1];
    const auto lo = bigEndian ? buffer[at + 1] : buffer[at];
    text.push_back(static_cast<char16_t>(hi << 8 | lo));
  }
  // Surrogates only in well-formed pairs.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return {};
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return {};
    }
  }
  return text;
}

std::vector<std::uint8_t> Crypto::TextToBytes(const std::u16string& text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

std::string Crypto::MD5Hex(const std::u16string& text) {
  // The empty text, which also stands for a failed decryption, gets the empty digest rather than
  // the MD5 of nothing.
  if (text.empty()) return {};
  const auto bytes = TextToBytes(text);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16) return {};
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kDigits[digest[i] >> 4]);
    out.push_back(kDigits[digest[i] & 0x0F]);
  }
  return out;
}

bool Crypto::HexMatches(std::string_view a, std::string_view b) {
  auto normal = [](std::string_view s) {
    std::string out;
    for (char c : s) {
      if (c == '-' || c == ' ') continue;
      // Only ASCII capitals are lowered, so "A5" matches "a5" and "a-5"; other characters compare
      // as they are.
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
  };
  return normal(a) == normal(b);
}

// ----- the reader -----

FirmwareLoadResult ReadFirmware(std::string_view fileBytes, const std::string& deviceName, int bankSize,
                                const std::optional<FirmwareKeyPair>& keys, FirmwareSlots& slots) {
  if (!platform::IsValidUtf8(fileBytes)) return failed(kOpenFailed);
  std::string text(fileBytes);

  // The checksum line is the last non-empty piece between CR LFs; the body
  // is the text without it and the CR LF before it.
  std::vector<std::string> pieces = splitAt(text, std::string("\r\n"));
  std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
  if (pieces.empty()) return failed(kFileCorrupt);
  const std::string checksum = pieces.back();
  std::string body = text;
  // Every CR LF followed by the checksum text is removed from the body, not only the last one.
  replaceAll(body, "\r\n" + checksum);

  if (!keys) return failed(kFileCorrupt);
  const std::u16string plaintext = Crypto::DecryptBase64(body, *keys);
  // A failed decryption gives the empty text and an empty digest, which a checksum holding any hex
  // digit does not match.
  if (!Crypto::HexMatches(checksum, Crypto::MD5Hex(plaintext))) return failed(kFileCorrupt);
  return ReadFirmwarePlaintext(plaintext, deviceName, bankSize, slots);
}

FirmwareLoadResult ReadFirmwarePlaintext(const std::u16string& plaintext, const std::string& deviceName, int bankSize,
                                         FirmwareSlots& slots) {
  // Four header lines, then the bank lines, each ended by CR LF: the last
  // component (after the last CR LF) is no line.
  const std::vector<std::u16string> lines = splitAt(plaintext, std::u16string(u"\r\n"));
  const std::u16string versionPrefix = u"Firmware Version: ";
  // At least five components are needed: the four header lines and the piece after the final CR
  // LF. A bankSize that is not positive also fails here, before any slot is touched.
  if (lines.size() < 5 || lines[0] != toUtf16(deviceName) + u" Firmware" || lines[1] != u"1.0" ||
      !lines[2].starts_with(versionPrefix) || lines[2].size() > versionPrefix.size() + kFirmwareVersionLimit ||
      !lines[3].empty() || bankSize <= 0)
    return failed(kFileNotValid);
  // withoutAll takes out every copy of the prefix, not only the leading one.
  const std::u16string version = withoutAll(lines[2], versionPrefix);

  // From here on the slots are emptied. A later failure leaves the banks read before it in place
  // and the rest empty.
  for (auto& slot : slots) slot.clear();
  const std::size_t digits = 2 * static_cast<std::size_t>(bankSize);
  // i + 1 < size skips the last component, the text after the final CR LF.
  for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
    const std::size_t k = i - 4;
    // More than 128 bank lines fail: with 129 bank lines, the 129th has k equal to 128.
    if (k >= kFirmwareBankCount) return failed(kFileNotValid);
    const std::u16string& line = lines[i];
    if (line == u"-") continue;
    // With bankSize 4 a bank line has 8 digits, such as "0A0B0C0D", which gives 0A 0B 0C 0D; a
    // line of any other length fails.
    if (line.size() != digits) return failed(kOpenFailed);
    std::vector<std::uint8_t> bank(static_cast<std::size_t>(bankSize));
    for (std::size_t j = 0; j < bank.size(); ++j) {
      const auto byte = readDigitPair(line[2 * j], line[2 * j + 1]);
      if (!byte) return failed(kFileNotValid);
      bank[j] = *byte;
    }
    // Assigned only once the whole line has parsed, so a failing line leaves its slot empty.
    slots[k] = std::move(bank);
  }
  // Shown in the page's log: on one line, in its own order.
  return {true, "sFirmUpFirmFileLoaded", platform::NeutralisedForDisplay(toUtf8(version))};
}

std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::uintmax_t limit) {
  // Only a plain file: a device node or a pipe could block or never end.
  std::string why;
  // The limit is capped below SIZE_MAX so that the cast to size_t cannot wrap where uintmax_t is
  // wider.
  return platform::ReadSmallRegularFile(file, static_cast<std::size_t>(std::min<std::uintmax_t>(limit, SIZE_MAX - 1)),
                                        why);
}

FirmwareLoadResult ReadFirmwareFile(const std::filesystem::path& file, const std::string& deviceName, int bankSize,
                                    const std::optional<FirmwareKeyPair>& keys, FirmwareSlots& slots) {
  const auto bytes = ReadFileBounded(file, kFirmwareFileLimit);
  if (!bytes) return failed(kOpenFailed);
  return ReadFirmware(*bytes, deviceName, bankSize, keys, slots);
}

}  // namespace trimvane
