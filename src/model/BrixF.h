#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "model/BrixX.h"

namespace trimvane {

// One section of eight motor faders: the controller's own (unit 0) or a
// chained extension unit (1 to 7).
class BrixF : public BrixX {
 public:
  BrixF(Brix& main, int id) : BrixX(main, id) {}

  // On/off state of each strip's keys: left (mute), right (record),
  // lower left (solo, second model only), lower right (select). The status
  // reports may clear them from the USB thread.
  using KnobStates = std::array<std::atomic<bool>, 8>;
  KnobStates KnobsLeftsIsOn{};
  KnobStates KnobsRightsIsOn{};
  KnobStates KnobsLowerLeftsIsOn{};
  KnobStates KnobsLowerRightsIsOn{};

  // Flip a strip key's state (index 0..7) and, in test mode, light its LED:
  // a note-on of the LED code with the new state on this unit's cable.
  void ToggleKnobLeft(int index, std::uint8_t code) { ToggleKnob(KnobsLeftsIsOn, index, code); }
  void ToggleKnobRight(int index, std::uint8_t code) { ToggleKnob(KnobsRightsIsOn, index, code); }
  void ToggleKnobLowerRight(int index, std::uint8_t code) { ToggleKnob(KnobsLowerRightsIsOn, index, code); }
  void ToggleKnobLowerLeft(int index, std::uint8_t code) { ToggleKnob(KnobsLowerLeftsIsOn, index, code); }

  // Fader calibration commands; the unit is addressed as ID + 1.
  void SendCalibrationMeasure(bool again);
  void SetCalibrationValue(std::uint8_t index, std::uint8_t value) { SendCalibrationValue(index, value); }
  void SendCalibrationValue(std::uint8_t index, std::uint8_t value);  // index 1..10
  void RequestCalibrationValues();
  void StoreCalibration();

  // Ring values go out on MIDI channel 1.
  void SendEncoderValues(bool force) override { SendRingValues(1, force); }

  // Moves motor fader 1..8 to a position of 0..4096 by pitch bend.
  void MoveFader(int fader, double position);

  // Records a position the controller reported (index 0..7), without
  // announcing or sending it.
  void SetFaderPosition(int index, int value);

  // Fader 1..8's position.
  int FaderNPosition(int fader) const;
  // Sets fader 1..8's position from the application: limited to 0..4096; a
  // change is announced ("zlv.EventKeyFaderPositionChanged") and then moves
  // the motor fader.
  void setFaderNPosition(int fader, int value);

 private:
  void ToggleKnob(KnobStates& states, int index, std::uint8_t code);
  std::array<int, 8> positions_{};
};

}  // namespace trimvane
