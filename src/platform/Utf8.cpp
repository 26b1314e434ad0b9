/*
 * Decodes UTF-8 strictly through one helper, decodeAt(), which rejects overlong forms, surrogates
 * and values above U+10FFFF. The strict decoder fails the whole text on the first bad sequence.
 * The lossy ones turn each bad byte into U+FFFD and step one byte on. The classifiers sort code
 * points for display: line breaks, controls, invisible format characters, spaces and combining
 * extenders. NeutralisedForDisplay() chains decoding, classification and AppendUtf8() re-encoding.
 */
#include "platform/Utf8.h"

#include <utility>

namespace trimvane::platform {

namespace {
constexpr char32_t kMaxCodePoint = 0x10FFFF;
bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The well-formed sequence at byte i: its code point and its length; nothing
// when the bytes there start none.
std::optional<std::pair<char32_t, std::size_t>> decodeAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t extra = 0;
  char32_t c = 0, least = 0;
  // The lead byte gives the continuation count and its payload bits; a stray continuation byte
  // (0x80..0xBF) or a lead of 0xF8 and up starts nothing.
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Needs `extra` bytes after the lead, and i must be below the size; e.g. size 7, i 5, extra 2
  // leaves only one byte after the lead, so it is cut off.
  if (text.size() - i <= extra) return std::nullopt;  // cut off
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), F4 90 80 80 (0x110000) and surrogates
  // (ED A0 80 gives 0xD800).
  if (c < least || c > kMaxCodePoint || isSurrogate(c)) return std::nullopt;
  return std::pair{c, 1 + extra};
}
}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  // There are never more code points than bytes.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto one = decodeAt(text, i);
    if (!one) return std::nullopt;
    out.push_back(one->first);
    i += one->second;
  }
  return out;
}

std::vector<CodePointAt> DecodeUtf8Lossy(std::string_view text) {
  std::vector<CodePointAt> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto one = decodeAt(text, i);
    out.push_back({one ? one->first : kReplacementCharacter, i});
    // Stepping one byte gives each following byte its own try; e.g. "\xE2\x82" yields U+FFFD at
    // offsets 0 and 1.
    i += one ? one->second : 1;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) { return DecodeUtf8(text).has_value(); }

NextCodePoint DecodeUtf8At(std::string_view text, std::size_t offset) {
  const auto one = decodeAt(text, offset);
  // An invalid sequence counts as one byte, as in DecodeUtf8Lossy().
  if (!one) return {kReplacementCharacter, 1, false};
  return {one->first, one->second, true};
}

OutsideCharacter ClassifyOutsideCharacter(char32_t c) {
  // Tab, LF, CR, 0x0B, 0x0C and 0x85 lie inside the control ranges, so they are matched here first
  // to count as breaks, not controls.
  switch (c) {
    case U'\t':
    case U'\n':
    case 0x0B:
    case 0x0C:
    case U'\r':
    case 0x85:    // next line
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return OutsideCharacter::Break;
    case 0x00AD:
    case 0x061C:
    case 0x200B:
    case 0x200E:
    case 0x200F:
    case 0xFEFF:
      return OutsideCharacter::Invisible;
    default:
      break;
  }
  // C0 controls, DEL and the C1 controls.
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return OutsideCharacter::Control;
  // Directional formatting and other format characters that render as nothing.
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) ||
      (c >= 0xFFF9 && c <= 0xFFFB))
    return OutsideCharacter::Invisible;
  return OutsideCharacter::Ordinary;
}

bool IsSpaceSeparator(char32_t c) {
  return c == U' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

namespace {

bool inRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool emojiModifier(char32_t c) { return inRange(c, 0x1F3FB, 0x1F3FF); }

}  // namespace

// Combining marks of several scripts, ZWNJ and ZWJ, variation selectors, emoji modifiers, tag
// characters and supplementary variation selectors.
bool ExtendsCharacter(char32_t c) {
  return inRange(c, 0x0300, 0x036F) || inRange(c, 0x0483, 0x0489) || inRange(c, 0x0591, 0x05BD) ||
         inRange(c, 0x0610, 0x061A) || inRange(c, 0x064B, 0x065F) || inRange(c, 0x0900, 0x0903) ||
         inRange(c, 0x093A, 0x094F) || inRange(c, 0x0E31, 0x0E3A) || inRange(c, 0x0E47, 0x0E4E) ||
         inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF) || c == 0x200C || c == 0x200D ||
         inRange(c, 0x20D0, 0x20FF) || inRange(c, 0x302A, 0x302F) || inRange(c, 0x3099, 0x309A) ||
         inRange(c, 0xFE00, 0xFE0F) || inRange(c, 0xFE20, 0xFE2F) || emojiModifier(c) ||
         inRange(c, 0xE0020, 0xE007F) || inRange(c, 0xE0100, 0xE01EF);
}

bool DrawsNothingAlone(char32_t c) {
  const bool hangulFiller = c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
  // An emoji modifier is left out, since it extends a character yet shows as a swatch when it
  // stands alone.
  return IsSpaceSeparator(c) || hangulFiller || (ExtendsCharacter(c) && !emojiModifier(c));
}

// E.g. "a\tb\x01" plus U+200B becomes "a b" followed by U+FFFD. An undecodable byte also comes out
// as U+FFFD, because that code point classifies as ordinary.
std::string NeutralisedForDisplay(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const NextCodePoint next = DecodeUtf8At(text, i);
    i += next.length;
    switch (ClassifyOutsideCharacter(next.codePoint)) {
      case OutsideCharacter::Ordinary:
        AppendUtf8(out, next.codePoint);
        break;
      case OutsideCharacter::Break:
        out += ' ';
        break;
      case OutsideCharacter::Control:
        AppendUtf8(out, kReplacementCharacter);
        break;
      case OutsideCharacter::Invisible:
        break;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Out-of-range values and surrogates become U+FFFD, so the output is always well-formed; e.g.
  // U+00E9 takes the two-byte branch and gives C3 A9.
  if (c > kMaxCodePoint || isSurrogate(c)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace trimvane::platform
