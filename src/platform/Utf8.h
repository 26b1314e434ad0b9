#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trimvane::platform {

// The code points of strict UTF-8 text; nothing for malformed text: a cut,
// over-long or stray continuation sequence, an encoded surrogate or a value
// beyond U+10FFFF.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF
// becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace trimvane::platform
