#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace trimvane {

class BrixX;

// How a ring shows its value; the raw value is the ring-mode code stored in a
// preset bank.
enum class RingLedMode : std::uint8_t {
  normalFullStep = 2,
  normalHalfStep = 1,
  panFullStep = 4,
  panHalfStep = 3,
  hui = 9,
  mackie = 10,
};
std::optional<RingLedMode> ringLedModeFromRaw(int raw);

// How an encoder reports turns; the raw value is the code in the top three
// bits of the encoder's options byte.
enum class EncoderSendMode : std::uint8_t { normal = 1, mackie = 2, absolute = 3, mackieInv = 4 };
std::optional<EncoderSendMode> encoderSendModeFromRaw(int raw);

// One encoder of a unit with its LED ring, or a group-header row of the
// encoder lists.
class LedRingElement {
 public:
  LedRingElement() = default;
  // A group-header row.
  explicit LedRingElement(std::string title) : groupTitle(std::move(title)), isGroup(true) {}
  // An encoder of `owner`.
  LedRingElement(std::uint8_t internalId, BrixX* owner, std::string readableName, std::string groupeName,
                 bool maybeNotAvailable = false, bool canBeEnabled = false, bool hasLedRing = false)
      : Anchestor(owner), InternalID(internalId), HasLedRing(hasLedRing), ReadableName(std::move(readableName)),
        GroupeName(std::move(groupeName)), MaybeNotAvailable(maybeNotAvailable), CanBeEnabled(canBeEnabled) {}

  BrixX* Anchestor = nullptr;  // the unit that sends this ring's value
  std::string groupTitle;
  bool isGroup = false;
  std::uint8_t InternalID = 0;  // the encoder's controller number
  double LastSentValue = -1;    // -1: never sent
  double OldSentVal = -1;

  double CurrentValue() const { return _CurrentValue; }
  // Limits the value to 0..1 and, when it changed and the encoder has a ring,
  // has the owning unit send its changed ring values.
  void SetCurrentValue(double value);
  // The value as 0..127.
  int CurrentMidiValue() const { return static_cast<int>(_CurrentValue * 127); }
  void SetCurrentMidiValue(int value) { SetCurrentValue(value / 127.0); }
  // One turn reported relative: 1..63 up, 65..127 down by (value - 64), 64 none.
  void ApplyRelativeStep(int data2);

  RingLedMode CurrentRingMode = RingLedMode::normalHalfStep;
  EncoderSendMode CurrentEncoderSendMode = EncoderSendMode::normal;
  bool HasLedRing = false;
  std::string ReadableName;
  std::string GroupeName;
  bool MaybeNotAvailable = false;
  bool CanBeEnabled = false;
  bool IsEnabled = false;

  // Loads the send mode, ring mode and enable flag from a preset bank, at the
  // positions of the owning device's model.
  void LoadFromBank(std::span<const std::uint8_t> bank);

 private:
  double _CurrentValue = 0;
};

// Where a model keeps its encoders' settings in a preset bank.
struct RingBankLayout {
  struct Range {
    int fromId, toId, base;
  };
  struct EnableBit {
    int id, byte, bit;
  };
  int sendModeBase;                 // options byte of encoder id at sendModeBase + id
  std::span<const Range> ringModes;  // ring-mode byte of ids fromId..toId at base + id
  std::span<const EnableBit> enableBits;
};

}  // namespace trimvane
