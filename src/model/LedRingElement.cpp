/*
 * Turns raw bank codes into ring and send modes, and holds an encoder's value in 0..1. Each value
 * change asks the owning unit to resend its changed rings. LoadFromBank reads the encoder's
 * settings at the positions given by its device's model layout, leaving any field unchanged when
 * its byte lies outside the bank.
 */
#include "model/LedRingElement.h"

#include <algorithm>

#include "model/BrixX.h"
#include "model/Models.h"

namespace trimvane {

std::optional<RingLedMode> ringLedModeFromRaw(int raw) {
  // Codes 5 to 8 and anything else outside these values give nullopt.
  if ((raw >= 1 && raw <= 4) || raw == 9 || raw == 10) return static_cast<RingLedMode>(raw);
  return std::nullopt;
}

std::optional<EncoderSendMode> encoderSendModeFromRaw(int raw) {
  if (raw >= 1 && raw <= 4) return static_cast<EncoderSendMode>(raw);
  return std::nullopt;
}

void LedRingElement::SetCurrentValue(double value) {
  _CurrentValue = std::clamp(value, 0.0, 1.0);
  // The clamped value is compared, so setting 1.5 and then 1.0 sends only once.
  if (_CurrentValue == OldSentVal) return;
  OldSentVal = _CurrentValue;
  if (!HasLedRing || Anchestor == nullptr) return;
  Anchestor->SendEncoderValues(false);
}

void LedRingElement::ApplyRelativeStep(int data2) {
  // For example, 3 gives +3, 70 gives 64 - 70 = -6, and 64 gives 0. From 0.5, the MIDI value is
  // 63, and +3 gives 66/127.
  const int step = data2 < 64 ? data2 : 64 - data2;
  SetCurrentValue((CurrentMidiValue() + step) / 127.0);
}

void LedRingElement::LoadFromBank(std::span<const std::uint8_t> bank) {
  if (Anchestor == nullptr) return;
  const RingBankLayout* layout = RingBankLayoutOf(Anchestor->Main);
  if (layout == nullptr) return;
  const int id = InternalID;
  auto byteAt = [&](int pos) -> std::optional<std::uint8_t> {
    if (pos < 0 || static_cast<std::size_t>(pos) >= bank.size()) return std::nullopt;
    return bank[static_cast<std::size_t>(pos)];
  };
  if (auto b = byteAt(layout->sendModeBase + id))
    CurrentEncoderSendMode = encoderSendModeFromRaw(*b >> 5).value_or(EncoderSendMode::normal);
  for (const auto& r : layout->ringModes)
    if (id >= r.fromId && id <= r.toId)
      if (auto b = byteAt(r.base + id)) CurrentRingMode = ringLedModeFromRaw(*b & 0x0F).value_or(RingLedMode::normalHalfStep);
  for (const auto& e : layout->enableBits)
    if (e.id == id)
      if (auto b = byteAt(e.byte)) IsEnabled = ((*b >> e.bit) & 1) != 0;
}

}  // namespace trimvane
