#include "vocabulary/PresetElement.h"

#include <algorithm>

namespace trimvane {

namespace {

constexpr std::uint16_t kTerminator = 0xFFFF;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code points of UTF-8 text; no value for malformed text: a cut or
// over-long sequence, an encoded surrogate or a value beyond U+10FFFF.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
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
    if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;  // cut off
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > kMaxCodePoint || isSurrogate(c)) return std::nullopt;
    out.push_back(c);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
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

}  // namespace

std::optional<std::vector<std::uint8_t>> PresetElement::EncodeName(std::string_view name) {
  auto codePoints = decodeUtf8(name);
  if (!codePoints) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(codePoints->size() * 2);
  auto unit = [&out](char32_t u) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  for (char32_t c : *codePoints) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

bool PresetElement::NameFits(std::string_view name) {
  if (name.empty()) return true;
  const auto codePoints = decodeUtf8(name);
  if (!codePoints) return false;
  if (std::any_of(codePoints->begin(), codePoints->end(), [](char32_t c) { return c == 0 || c == kTerminator; }))
    return false;
  const auto bytes = EncodeName(name);
  return bytes && bytes->size() <= NameBytes;
}

bool PresetElement::SetName(std::string_view name) {
  if (!NameFits(name)) return false;
  EncodedBytes stored;
  stored.fill(0xFF);  // the empty name is all padding
  if (!name.empty()) {
    const auto bytes = EncodeName(name);
    std::copy(bytes->begin(), bytes->end(), stored.begin());
  }
  _EncodedName = stored;
  return true;
}

std::optional<std::string> PresetElement::Name() const {
  // The name ends at the first code unit 0xFFFF. The terminator is looked for
  // only on code-unit boundaries: a character such as U+FF01 followed by
  // U+00FF holds 0xFF 0xFF across two units and is not an end. A full slot
  // of 30 code units has no terminator; it ends at its first U+0000 unit
  // instead, so that a slot never read (60 zero bytes) reads as empty.
  std::vector<std::uint16_t> units;
  bool terminated = false;
  for (std::size_t k = 0; k < NameBytes / 2; ++k) {
    const auto u = static_cast<std::uint16_t>(_EncodedName[2 * k] | (_EncodedName[2 * k + 1] << 8));
    if (u == kTerminator) {
      terminated = true;
      break;
    }
    units.push_back(u);
  }
  if (!terminated) units.erase(std::find(units.begin(), units.end(), 0), units.end());

  std::string out;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const char32_t u = units[k];
    if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;  // a low surrogate without its high one
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (k + 1 >= units.size() || units[k + 1] < 0xDC00 || units[k + 1] > 0xDFFF) return std::nullopt;
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[k + 1] - 0xDC00));
      ++k;
      continue;
    }
    appendUtf8(out, u);
  }
  return out;
}

}  // namespace trimvane
