#include "link/PresetElement.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace trimvane {

namespace {

constexpr std::uint16_t kTerminator = 0xFFFF;

}  // namespace

std::optional<std::vector<std::uint8_t>> PresetElement::EncodeName(std::string_view name) {
  auto codePoints = platform::DecodeUtf8(name);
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
  const auto codePoints = platform::DecodeUtf8(name);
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
      platform::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[k + 1] - 0xDC00));
      ++k;
      continue;
    }
    platform::AppendUtf8(out, u);
  }
  return out;
}

}  // namespace trimvane
