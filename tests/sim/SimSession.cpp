// The simulated controller's side of a session: connect, keep-alive, status,
// unit presence, unit information, serial numbers, the firmware, and the MIDI
// a user plays on the controller.
#include <algorithm>

#include "link/ControllerSettings.h"
#include "sim/SimCommands.h"
#include "sim/SimController.h"
#include "vocabulary/KeyIndices.h"

namespace trimvane::sim {

namespace {
// Kind codes placed in each unit-information reply right after the unit number, so the receiver
// can tell the transport, fader and display units apart.
constexpr int kTransportKind = 1, kFaderKind = 5, kDisplayKind = 8;
}  // namespace

// Any frame starting 0x08 0x2A 0x2B is taken as a connect request and consumed. Only the six-byte
// form carrying the three connect-guard bytes from the current settings is answered. connectAnswer
// then picks between a normal greeting, which is followed by the controller's own serial as unit
// 0, the update-mode greeting with its two guard bytes, or silence.
bool SimController::answerConnect(const Frame& f) {
  if (f.size() < 3 || f[0] != 0x08 || f[1] != 0x2A || f[2] != 0x2B) return false;
  const auto& settings = ControllerSettings::current();
  const auto& g = settings.ConnectGuard;
  if (f.size() != 6 || f[3] != g[0] || f[4] != g[1] || f[5] != g[2]) return true;  // wrong guard: no answer
  switch (connectAnswer.get()) {
    case ConnectAnswer::Normal:
      send(reply({0x2B}));
      sendSerial(0, model_.serial);
      break;
    case ConnectAnswer::UpdateMode:
      send(reply({0x2C, settings.UpdateModeGuard[0], settings.UpdateModeGuard[1]}));
      break;
    case ConnectAnswer::None: break;
  }
  return true;
}

bool SimController::answerKeepAlive(const Frame& f) {
  if (!isCommand(f, {0x00})) return false;
  send(reply({0x00}));
  return true;
}

bool SimController::answerStatus(const Frame& f) {
  if (!isCommand(f, {0x21, 0x01})) return false;
  sendStatus();
  return true;
}

bool SimController::answerPresetOptions(const Frame& f) {
  if (!isCommand(f, {0x22, 0x42})) return false;
  send(reply({0x22, 0x42, protocolMode}));
  return true;
}

bool SimController::answerUnitStatus(const Frame& f) {
  if (!isCommand(f, {0x2D})) return false;
  sendUnitStatus();
  return true;
}

// [0x20, 0x0B, 0x02]: the information of every unit present.
bool SimController::answerUnitInformation(const Frame& f) {
  if (!isCommand(f, {0x20, 0x0B, 0x02})) return false;
  // The transport reports as unit 0. Fader slot i reports as unit i + 1. Display slot i is
  // numbered from the model's first display unit number, so with slot 2 the fader answer names
  // unit 3.
  if (const SimUnit t = transport; t.present) sendUnitInfo(kTransportKind, 0, t.version);
  for (std::size_t i = 0; i < SimUnits::size(); ++i) {
    const int n = static_cast<int>(i);
    if (const SimUnit fu = faders[i]; fu.present) sendUnitInfo(kFaderKind, n + 1, fu.version);
    if (const SimUnit du = displays[i]; du.present)
      sendUnitInfo(kDisplayKind, model_.firstDisplayUnitNumber + n, du.version);
  }
  return true;
}

// [0x20, 0x0B, 0x03, n] (first model: unit n as the serial-number parts count
// units: 0 the controller, 1 to 8 fader units, 9 to 16 display units) and
// [0x20, 0x0B, 0x04, n] (second model: fader unit n). A unit that is not
// present gives no answer.
bool SimController::answerSingleUnitInformation(const Frame& f) {
  // anyUnit remembers that the 0x03 form matched. The 0x04 form answers fader units 1 to 8 only,
  // so [0x20 0x0B 0x04 0] or [... 0x04 9] is consumed without a reply.
  std::optional<std::uint8_t> n = commandArgument(f, {0x20, 0x0B, 0x03});
  const bool anyUnit = n.has_value();
  if (!n) n = commandArgument(f, {0x20, 0x0B, 0x04});
  if (!n) return false;
  if (*n == 0 && anyUnit) {
    if (const SimUnit t = transport; t.present) sendUnitInfo(kTransportKind, 0, t.version);
  } else if (*n >= 1 && *n <= 8) {
    if (const SimUnit fu = faders[*n - 1u]; fu.present) sendUnitInfo(kFaderKind, *n, fu.version);
  } else if (*n >= 9 && *n <= 16 && anyUnit) {
    // For example, n = 9 reads displays[0], but the reply names unit firstDisplayUnitNumber + 0,
    // which need not be 9.
    const int i = *n - 9;
    if (const SimUnit du = displays[static_cast<std::size_t>(i)]; du.present)
      sendUnitInfo(kDisplayKind, model_.firstDisplayUnitNumber + i, du.version);
  }
  return true;
}

// [0x0A, 0x71, n]: fader unit n's information and serial number.
bool SimController::answerUnitQuery(const Frame& f) {
  const auto n = commandArgument(f, {0x0A, 0x71});
  if (!n) return false;
  if (*n >= 1 && *n <= 8) {
    if (const SimUnit fu = faders[*n - 1u]; fu.present) {
      sendUnitInfo(kFaderKind, *n, fu.version);
      // A present fader unit with an empty serial still sends its information, but no serial
      // reports.
      if (!fu.serial.empty()) sendSerial(*n, fu.serial);
    }
  }
  return true;
}

// [0x3B, 0x03, n]: the serial number of unit n (0 the controller, 1 to 8
// fader units, 9 to 16 display units), when it is present and has one.
bool SimController::answerSerialQuery(const Frame& f) {
  const auto n = commandArgument(f, {0x3B, 0x03});
  if (!n) return false;
  SimUnit unit;
  // Unit 0 is the controller itself, built from the model's serial; 1 to 8 read faders[n-1] and 9
  // to 16 read displays[n-9]. Higher numbers leave unit as default-constructed.
  if (*n == 0)
    unit = {true, 0, model_.serial};
  else if (*n <= 8)
    unit = faders[*n - 1u];
  else if (*n <= 16)
    unit = displays[*n - 9u];
  if (unit.present && !unit.serial.empty()) sendSerial(*n, unit.serial);
  return true;
}

// [0x20, 0x09] -> [5, 0x2A, 0x20, 0x09, status]
bool SimController::answerFirmwareStatus(const Frame& f) {
  if (!isCommand(f, {0x20, 0x09})) return false;
  send(reply({0x20, 0x09, firmwareStatus}));
  return true;
}

// [0x20, 0x0A] -> [5, 0x2A, 0x20, 0x0A, version]
bool SimController::answerFirmwareVersion(const Frame& f) {
  if (!isCommand(f, {0x20, 0x0A})) return false;
  send(reply({0x20, 0x0A, firmwareVersion}));
  return true;
}

void SimController::sendStatus() {
  // The third value packs layer into the high nibble and the defaultChanged flag into bit 0; layer
  // 2 with a changed default gives 0x21.
  send(reply({0x21, 0x01, defaultPreset, activePreset,
              static_cast<std::uint8_t>(layer << 4 | (defaultChanged ? 1 : 0)), protocolMode}));
}

void SimController::sendUnitStatus() {
  // One byte per slot follows the transport byte. Bit 0 marks a fader unit, and bit 4 marks a
  // display unit, but only for models that report displays here. Other models get display presence
  // in a separate 0x2E frame with one byte per slot.
  Frame r{0x0C, 0x2A, 0x2D, static_cast<std::uint8_t>(transport.get().present ? 1 : 0)};
  for (std::size_t i = 0; i < SimUnits::size(); ++i) {
    std::uint8_t b = faders[i].present ? 0x01 : 0x00;
    if (model_.displaysInUnitStatus && displays[i].present) b |= 0x10;
    r.push_back(b);
  }
  send(r);
  if (!model_.displaysInUnitStatus) {
    Frame d{0x0B, 0x2A, 0x2E};
    for (std::size_t i = 0; i < SimUnits::size(); ++i) d.push_back(displays[i].present ? 1 : 0);
    send(d);
  }
}

void SimController::sendSerial(int unit, const std::string& serial) {
  // One report per character carries the unit and a 1-based position; "AB" for unit 3 gives [0xBE
  // 3 1 'A'] and [0xBE 3 2 'B']. Characters past the twelfth are never sent.
  for (std::size_t i = 0; i < serial.size() && i < 12; ++i)
    send(reply({0xBE, static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(i + 1),
                static_cast<std::uint8_t>(serial[i])}));
}

void SimController::sendUnitInfo(int kind, int unitNumber, int version) {
  send(reply({0x20, 0x0B, static_cast<std::uint8_t>(unitNumber), static_cast<std::uint8_t>(kind),
              static_cast<std::uint8_t>(version)}));
}

// ----- MIDI -----

namespace {
constexpr std::uint8_t kNoteOn = 0x90, kController = 0xB0, kPitchBend = 0xE0;
constexpr std::uint8_t kFirstTouchNote = 48;
constexpr int kMaxBend = 16383;
// Both models share one pressed velocity, so the Kelm constant used below serves a controller of
// either model.
static_assert(KelmConsts::PressedValue == VornConsts::PressedValue);
}  // namespace

void SimController::sendMidi(std::uint8_t cable, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  // The frame is built directly rather than through reply(): 0x04, cable, then the three MIDI
  // bytes, which is the layout answerRingValue reads.
  send({0x04, cable, status, data1, data2});
}

void SimController::pressKey(std::uint8_t key, std::uint8_t cable) {
  sendMidi(cable, kNoteOn, key, KelmConsts::PressedValue);
}

void SimController::releaseKey(std::uint8_t key, std::uint8_t cable) { sendMidi(cable, kNoteOn, key, 0); }

void SimController::touchFader(int fader, bool touched, std::uint8_t cable) {
  // Fader 1 touches note 48 and fader 8 touches note 55; a release is the same note with velocity
  // 0.
  sendMidi(cable, kNoteOn, static_cast<std::uint8_t>(kFirstTouchNote + fader - 1),
           touched ? KelmConsts::PressedValue : 0);
}

void SimController::moveFader(int fader, int position, std::uint8_t cable) {
  // position is scaled by 4 into the 14-bit pitch-bend range and clamped to 0..16383. The fader
  // number minus one becomes the channel. For example, position 1000 gives a bend of 4000, which
  // is sent as low byte 32 and high byte 31.
  const int bend = std::clamp(position * 4, 0, kMaxBend);
  sendMidi(cable, static_cast<std::uint8_t>(kPitchBend | ((fader - 1) & 0x0F)), static_cast<std::uint8_t>(bend & 0x7F),
           static_cast<std::uint8_t>(bend >> 7));
}

void SimController::turnEncoder(std::uint8_t controller, int steps, std::uint8_t cable) {
  // A clockwise turn is sent as the step count itself, and a counter-clockwise turn as 64 plus its
  // size: -3 becomes 67. The clamp keeps the value at most 127.
  steps = std::clamp(steps, -63, 63);
  sendController(controller, static_cast<std::uint8_t>(steps >= 0 ? steps : 64 - steps), cable);
}

void SimController::sendController(std::uint8_t controller, std::uint8_t value, std::uint8_t cable,
                                   std::uint8_t channel) {
  // Only the low nibble of channel is used, so channel 17 lands on channel 1.
  sendMidi(cable, static_cast<std::uint8_t>(kController | (channel & 0x0F)), controller, value);
}

}  // namespace trimvane::sim
