/*
 * Turns edited key rows back into controller byte images and checks LED codes for clashes. The two
 * encoders each copy the image they are given, set the protocol byte and hand the rows, as base
 * pointers, to WriteKeyElements. RebuildBankImages wraps the first encoder and writes back only on
 * success with a real difference. CheckLedCodesUnique keeps one static flag across calls, so a
 * check clears the marks an earlier check left, whichever editor ran it.
 */
#include "codes/CodeBank.h"

namespace trimvane {

// Starts false, so the first check clears no marks.
bool LedCodeCheck::LedCodeErrorShown = false;

namespace {

// The pointers address the span's own elements and stay valid only while that storage lives.
template <typename Element>
std::vector<const KeyElementBase*> pointers(std::span<const Element> list) {
  std::vector<const KeyElementBase*> out;
  out.reserve(list.size());
  for (const Element& e : list) out.push_back(&e);
  return out;
}

}  // namespace

std::optional<KelmCodeImages> EncodeKelmImages(const ByteImage& bank, const ByteImage& huiBlock,
                                               std::uint8_t protocol, std::span<const KeyElementKelm> list) {
  // The bank must reach past byte 28, and the HUI block must be exactly one LED table long.
  if (bank.size() <= ProtocolByte || huiBlock.size() != KeyBankLayout::HuiLedTableSize) return std::nullopt;
  KelmCodeImages out{bank, huiBlock};
  out.bank[ProtocolByte] = protocol;
  const auto elements = pointers(list);
  if (!WriteKeyElements(out.bank, out.huiBlock, elements)) return std::nullopt;
  return out;
}

bool RebuildBankImages(ByteImage& bank, ByteImage& huiBlock, std::uint8_t protocol,
                       std::span<const KeyElementKelm> list) {
  auto images = EncodeKelmImages(bank, huiBlock, protocol, list);
  // On failure or no difference the caller's images stay as they are and false is returned.
  if (!images || (images->bank == bank && images->huiBlock == huiBlock)) return false;
  bank = std::move(images->bank);
  huiBlock = std::move(images->huiBlock);
  return true;
}

std::optional<ByteImage> EncodePresetBank(const ByteImage& bank, std::uint8_t protocol,
                                          std::span<const KeyElementVorn> list) {
  if (bank.size() <= ProtocolByte) return std::nullopt;
  ByteImage out = bank;
  out[ProtocolByte] = protocol;
  const auto elements = pointers(list);
  if (!WriteKeyElements(out, VornKeyBank, elements)) return std::nullopt;
  return out;
}

LedCodeCheck CheckLedCodesUnique(std::span<KeyElementBase* const> list) {
  LedCodeCheck result;
  // Read before the flag is rewritten; it decides whether old marks are cleared and whether rows
  // must repaint.
  const bool wasShown = LedCodeCheck::LedCodeErrorShown;
  if (wasShown)
    for (KeyElementBase* e : list) e->setHasError(false);

  auto midiClash = [](const KeyElementBase& a, const KeyElementBase& b) {
    // Codes at or above None never clash, so rows without a plain LED code are not marked.
    return a.LEDValue() < MidiListElement::None && a.LEDValue() == b.LEDValue() &&
           a.MessageTypeLED == b.MessageTypeLED;
  };
  auto huiClash = [](const KeyElementBase& a, const KeyElementBase& b) {
    const auto& ha = a.HUIKeyLed();
    const auto& hb = b.HUIKeyLed();
    // A row without an LED, or without a HUI LED entry, never clashes.
    if (!a.HasLED || !b.HasLED || !ha || !hb) return false;
    const std::uint8_t code = ha->Code();
    return code != HUIKey::UnknownCode && code != HUIKey::NoneCode && code == hb->Code();
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    KeyElementBase& a = *list[i];
    if (a.isGroup) continue;
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      KeyElementBase& b = *list[j];
      // Every pair is tested once, so three rows sharing a code are all marked.
      if (b.isGroup || a.RawPosLED == b.RawPosLED) continue;
      if (midiClash(a, b) || huiClash(a, b)) {
        a.setHasError(true);
        b.setHasError(true);
        result.conflicts = true;
      }
    }
  }

  // True when marks were set now or cleared from an earlier check, even if no clash remains.
  result.rowsChanged = result.conflicts || wasShown;
  LedCodeCheck::LedCodeErrorShown = result.conflicts;
  return result;
}

}  // namespace trimvane
