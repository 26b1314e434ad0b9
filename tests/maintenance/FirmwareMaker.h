#pragma once

// Firmware files made in the test, under a key pair of the tests' own: the
// maker's pair is not known here, and the reader is tested as a reader of
// any pair.
//
//   const std::string file = MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", banks, 1024));

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/FirmwareFile.h"
#include "platform/Settings.h"

namespace trimvane::test {

inline const char* kTestFirmwareKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
inline const char* kTestFirmwareIvHex = "f0e0d0c0b0a090807060504030201000";

inline FirmwareKeyPair TestFirmwareKeys() {
  return *FirmwareKeyPair::fromHex(kTestFirmwareKeyHex, kTestFirmwareIvHex);
}

// Puts the test key pair into the process's settings for as long as it lives.
class TestFirmwareKeysInSettings {
 public:
  TestFirmwareKeysInSettings() : saved_(platform::settings()) {
    platform::Settings s = saved_;
    s.set("firmware/FileKey", kTestFirmwareKeyHex);
    s.set("firmware/FileIV", kTestFirmwareIvHex);
    platform::setSettings(s);
  }
  ~TestFirmwareKeysInSettings() { platform::setSettings(saved_); }
  TestFirmwareKeysInSettings(const TestFirmwareKeysInSettings&) = delete;
  TestFirmwareKeysInSettings& operator=(const TestFirmwareKeysInSettings&) = delete;

 private:
  platform::Settings saved_;
};

// A bank of varied bytes.
inline std::vector<std::uint8_t> FirmwareTestBank(int number, int size) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(number) * 31 + (i >> 8));
  return b;
}

inline std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

inline std::u16string HexLine(const std::vector<std::uint8_t>& bytes, bool lower = false) {
  static constexpr char kUpper[] = "0123456789ABCDEF", kLower[] = "0123456789abcdef";
  const char* digits = lower ? kLower : kUpper;
  std::u16string s;
  for (auto b : bytes) {
    s.push_back(static_cast<char16_t>(digits[b >> 4]));
    s.push_back(static_cast<char16_t>(digits[b & 0x0F]));
  }
  return s;
}

// The plaintext of a file: the header for the model and version, then one
// line per slot (none: "-"), every line ended by CR LF.
inline std::u16string FirmwarePlaintext(const std::string& model, const std::string& version,
                                        const std::vector<std::optional<std::vector<std::uint8_t>>>& banks) {
  std::u16string t = Widen(model) + u" Firmware\r\n1.0\r\nFirmware Version: " + Widen(version) + u"\r\n\r\n";
  for (const auto& b : banks) t += (b ? HexLine(*b) : u"-") + u"\r\n";
  return t;
}

inline std::vector<std::uint8_t> Utf16LE(const std::u16string& text) {
  std::vector<std::uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

inline std::string Base64(const std::vector<std::uint8_t>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

inline std::vector<std::uint8_t> EncryptForTest(const std::vector<std::uint8_t>& plain, const FirmwareKeyPair& keys) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::vector<std::uint8_t> out(plain.size() + 32);
  int n = 0, tail = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, keys.key.data(), keys.iv.data());
  EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

inline std::string Md5HexForTest(const std::vector<std::uint8_t>& bytes) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), d, &len, EVP_md5(), nullptr);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned i = 0; i < len; ++i) {
    s.push_back(kDigits[d[i] >> 4]);
    s.push_back(kDigits[d[i] & 0x0F]);
  }
  return s;
}

// A whole file of plaintext bytes: Base64 of the ciphertext, CR LF, checksum
// (by default the MD5 of the bytes).
inline std::string MakeFirmwareFileFromBytes(const std::vector<std::uint8_t>& plain,
                                             std::optional<std::string> checksum = std::nullopt,
                                             const FirmwareKeyPair& keys = TestFirmwareKeys()) {
  return Base64(EncryptForTest(plain, keys)) + "\r\n" + checksum.value_or(Md5HexForTest(plain));
}

inline std::string MakeFirmwareFile(const std::u16string& plaintext, std::optional<std::string> checksum = std::nullopt,
                                    const FirmwareKeyPair& keys = TestFirmwareKeys()) {
  return MakeFirmwareFileFromBytes(Utf16LE(plaintext), std::move(checksum), keys);
}

}  // namespace trimvane::test
