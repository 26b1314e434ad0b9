/*
 * Sends a fader section's commands through its device Main. Strip-key toggles are echoed as
 * note-ons in test mode, calibration commands go out as unit-command payloads with the unit
 * addressed as ID + 1, and fader moves go out as pitch bend on this unit's cable. Positions are
 * kept per fader in positions_: SetFaderPosition records what the controller reported without
 * sending anything, while setFaderNPosition limits the value, announces the change and then drives
 * the motor.
 */
#include "model/BrixF.h"

#include <algorithm>

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

namespace {
constexpr int kTop = 4096;
constexpr int kMaxBend = 16383;
constexpr std::uint8_t kUnitCommand = 0x20;
constexpr std::uint8_t kCalibrate = 0x0C, kCalibrationValue = 0x1C, kStoreCalibration = 0x2C;
}  // namespace

void BrixF::ToggleKnob(KnobStates& states, int index, std::uint8_t code) {
  // An index outside 0..7 is ignored: no state changes and nothing is sent.
  if (index < 0 || index > 7) return;
  auto& state = states[static_cast<std::size_t>(index)];
  const bool now = !state.load();
  state.store(now);
  if (Main.TestModeEnabled) Main.SendMidiMessage(MidiMessageType::noteOn, code, now ? 1 : 0, 0, ID);
}

void BrixF::SendCalibrationMeasure(bool again) {
  // The last byte is 1 for a repeated measure and 0 otherwise; RequestCalibrationValues reuses
  // this command with 0x02.
  Main.SendCommand({kUnitCommand, kCalibrate, static_cast<std::uint8_t>(ID + 1), static_cast<std::uint8_t>(again ? 1 : 0)});
}

void BrixF::SendCalibrationValue(std::uint8_t index, std::uint8_t value) {
  if (index < 1 || index > 10) return;
  // Callers number the values 1..10 but they are sent 0-based: index 10 goes out as 9.
  Main.SendCommand({kUnitCommand, kCalibrationValue, static_cast<std::uint8_t>(ID + 1),
                    static_cast<std::uint8_t>(index - 1), value});
}

void BrixF::RequestCalibrationValues() {
  Main.SendCommand({kUnitCommand, kCalibrate, static_cast<std::uint8_t>(ID + 1), 0x02});
}

void BrixF::StoreCalibration() { Main.SendCommand({kUnitCommand, kStoreCalibration, static_cast<std::uint8_t>(ID + 1)}); }

void BrixF::MoveFader(int fader, double position) {
  // The position is truncated before scaling, so 1000.7 gives 4000, and 4096 gives 16384, which
  // the min cuts to 16383.
  const int bend = std::min(static_cast<int>(position) * 4, kMaxBend);
  Main.SendMidiMessage(MidiMessageType::pitchBend, bend, 0, fader - 1, ID);
}

void BrixF::SetFaderPosition(int index, int value) {
  if (index < 0 || index > 7) return;
  positions_[static_cast<std::size_t>(index)] = value;
}

int BrixF::FaderNPosition(int fader) const {
  if (fader < 1 || fader > 8) return 0;
  return positions_[static_cast<std::size_t>(fader - 1)];
}

void BrixF::setFaderNPosition(int fader, int value) {
  if (fader < 1 || fader > 8) return;
  value = std::clamp(value, 0, kTop);
  int& stored = positions_[static_cast<std::size_t>(fader - 1)];
  // The value is limited before the comparison, so asking for 5000 while 4096 is stored sends and
  // announces nothing.
  if (value == stored) return;
  stored = value;
  platform::NotificationCenter::defaultCenter().post(EventKeys::FaderPositionChanged,
                                                     {{"No", fader - 1}, {"Val", value}});
  MoveFader(fader, value);
}

}  // namespace trimvane
