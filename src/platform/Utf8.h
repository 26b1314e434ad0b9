#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimvane::platform {

// The code points of strict UTF-8 text; nothing for malformed text: a cut,
// over-long or stray continuation sequence, an encoded surrogate or a value
// beyond U+10FFFF.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

constexpr char32_t kReplacementCharacter = 0xFFFD;

// One code point of a text and the byte offset its sequence starts at.
struct CodePointAt {
  char32_t codePoint;
  std::size_t offset;
};
// The code points of UTF-8 text, each with its offset; a byte that starts no
// well-formed sequence stands for itself as U+FFFD.
std::vector<CodePointAt> DecodeUtf8Lossy(std::string_view text);

// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF
// becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace trimvane::platform
