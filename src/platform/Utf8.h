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

// The code point whose sequence starts at byte `offset` (less than the
// text's size) and the bytes it takes; a byte that starts no well-formed
// sequence is one byte, not well formed, read as U+FFFD.
struct NextCodePoint {
  char32_t codePoint;
  std::size_t length;
  bool wellFormed;
};
NextCodePoint DecodeUtf8At(std::string_view text, std::size_t offset);

// How a character of a text from outside (the controller, a file) may be
// shown or put into a file name.
enum class OutsideCharacter {
  Ordinary,
  Break,      // a tab, line or paragraph break: stands for a blank
  Control,    // any other C0 or C1 control, or DEL
  Invisible,  // a direction control, or a format character that shows nothing
};
// Direction controls are U+061C, U+200E, U+200F, U+202A to U+202E and U+2066
// to U+2069: each can make what follows draw in another order. Invisible are
// also the zero-width space U+200B, the word joiner and invisible operators
// U+2060 to U+2064, the deprecated format controls U+206A to U+206F, the
// byte-order mark U+FEFF, the annotation marks U+FFF9 to U+FFFB and the soft
// hyphen U+00AD. The joiners U+200C and U+200D, variation selectors and tags
// are kept: scripts and emoji need them.
OutsideCharacter ClassifyOutsideCharacter(char32_t c);

// Whether a character is a blank: one of Unicode's space separators (the
// space, the no-break space, U+1680, U+2000 to U+200A, U+202F, U+205F and
// the ideographic space U+3000).
bool IsSpaceSeparator(char32_t c);

// Whether a character never starts a user-perceived character of its own:
// a combining mark, a joiner, a variation selector, an emoji modifier or a
// tag. A table of the common cases, not the full Unicode property.
bool ExtendsCharacter(char32_t c);

// Whether a character draws nothing where it stands without a character
// to attach to: a blank, or one that extends a character (but an emoji
// modifier, which draws its colour), or a Hangul filler.
bool DrawsNothingAlone(char32_t c);

// A text from outside as it may be shown: breaks become blanks, other
// controls and malformed bytes U+FFFD, direction controls and invisible
// characters are taken out. For display only; linear in the text's size.
std::string NeutralisedForDisplay(std::string_view text);

}  // namespace trimvane::platform
