/*
 * Reads the controller's reply reports and updates the device's units from them: whether each unit
 * is connected, its firmware version and its knob-key state, and it posts calibration results.
 * ProcessDeviceData filters each report by its first two bytes and hands it to one handler, chosen
 * by its third byte. StatusTraits picks each model's variants: which bits mean a fader unit is
 * present, where display presence is reported, how displays are numbered and what is reset when a
 * unit comes or goes. A change in fader-unit or transport connection calls
 * NotifyConnectedSlavesChanged, and so does a change reported by the separate display report.
 */
#include "model/ModelStatus.h"

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "model/BrixF.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

namespace {

// The first two are values of byte 0 that are left alone. kReply is the value byte 1 must hold.
constexpr std::uint8_t kMidiReport = 0x04, kBankChunk = 0x20, kReply = 0x2A;
// Values of byte 2 that select the handler.
constexpr std::uint8_t kUnitInfo = 0x20, kUnitStatus = 0x2D, kDisplayStatus = 0x2E;
constexpr std::uint8_t kCalibrationMeasured = 0xFC, kCalibrationRGB = 0xFD;
// Values of byte 5 of a unit-info reply that name the kind of unit.
constexpr int kTransportKind = 1, kFaderKind = 5, kDisplayKind = 8;

void clearKnobs(BrixF::KnobStates& states) {
  for (auto& s : states) s.store(false);
}

// Returns null for a negative or out-of-range index, so callers can pass computed indexes without
// checking them first.
template <typename Unit>
Unit* unitAt(const std::vector<std::shared_ptr<Unit>>& units, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= units.size()) return nullptr;
  return units[static_cast<std::size_t>(index)].get();
}

// Layout: b[3] must equal 0x0B, b[4] is the unit number, b[5] its kind and b[6] its version. Fader
// numbers 1..8 map to Extensions[0..7]. Display numbers are offset by the trait: with first number
// 9, unit 12 maps to Displays[3]; with first number 1, unit 1 maps to Displays[0].
void unitInfo(Brix& d, const StatusTraits& t, std::span<const std::uint8_t> b) {
  if (b.size() < 7 || b[3] != 0x0B) return;
  const int u = b[4];
  BrixX* unit = nullptr;
  switch (b[5]) {
    case kTransportKind: unit = d.Transport.get(); break;
    case kFaderKind: unit = u >= 1 && u <= 8 ? unitAt(d.Extensions, u - 1) : nullptr; break;
    case kDisplayKind:
      unit = u >= t.firstDisplayUnitNumber && u < t.firstDisplayUnitNumber + 8
                 ? unitAt(d.Displays, u - t.firstDisplayUnitNumber)
                 : nullptr;
      break;
    default: break;
  }
  if (unit != nullptr) unit->setDeviceVersionAsNo(b[6]);
}

// b[3] is the transport's connection state and b[4..11] hold one byte per strip. A report of 4 to
// 11 bytes updates only the transport.
void unitStatus(Brix& d, const StatusTraits& t, std::span<const std::uint8_t> b) {
  if (b.size() < 4) return;
  if (d.Transport && d.Transport->IsConnected() != (b[3] != 0)) {
    d.Transport->setIsConnected(b[3] != 0);
    d.NotifyConnectedSlavesChanged();
  }
  if (b.size() < 12) return;
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t x = b[4 + static_cast<std::size_t>(i)];
    if (BrixF* f = unitAt(d.Extensions, i)) {
      const bool present = (x & t.faderPresenceMask) != 0;
      if (f->IsConnected() != present) {
        f->setIsConnected(present);
        d.NotifyConnectedSlavesChanged();
        if (present) {
          // A unit that arrives is named by its 1-based number in this command.
          d.SendCommand({0x0A, 0x71, static_cast<std::uint8_t>(i + 1)});
        } else {
          // A unit that leaves has its knob-key flags cleared, so no key stays marked on.
          clearKnobs(f->KnobsRightsIsOn);
          clearKnobs(f->KnobsLeftsIsOn);
          clearKnobs(f->KnobsLowerRightsIsOn);
          if (t.clearsLowerLeftKnobs) clearKnobs(f->KnobsLowerLeftsIsOn);
        }
        // These resets run on both arrival and departure.
        if (t.resetsFaderSerial) f->setDeviceSerial("-");
        f->setDeviceVersionAsNo(0);
      }
    }
    if (!t.displaysInUnitStatus) continue;
    if (BrixX* disp = unitAt(d.Displays, i)) {
      const bool present = x >= 0x10;
      if (disp->IsConnected() != present) {
        disp->setIsConnected(present);
        disp->setDeviceVersionAsNo(0);
      }
    }
  }
}

// Bytes 3..10 give one presence byte per display, and any non-zero value means present. A report
// needs 11 bytes.
void displayStatus(Brix& d, std::span<const std::uint8_t> b) {
  if (b.size() < 11) return;
  for (int i = 0; i < 8; ++i) {
    BrixX* disp = unitAt(d.Displays, i);
    const bool present = b[3 + static_cast<std::size_t>(i)] != 0;
    if (disp == nullptr || disp->IsConnected() == present) continue;
    disp->setIsConnected(present);
    d.NotifyConnectedSlavesChanged();
    disp->setDeviceSerial("-");
    disp->setDeviceVersionAsNo(0);
  }
}

// Byte 2 tells a measured value from an RGB reading. Bytes 4..6 are posted under different keys
// for each.
void calibration(std::span<const std::uint8_t> b) {
  if (b.size() < 7) return;
  auto& center = platform::NotificationCenter::defaultCenter();
  if (b[2] == kCalibrationMeasured)
    center.post(EventKeys::CalibrationMeasured, {{"slaveNo", b[4]}, {"dataNo", b[5]}, {"val", b[6]}});
  else
    center.post(EventKeys::CalibrationRGBReceived, {{"d1", b[4]}, {"d2", b[5]}, {"d3", b[6]}});
}

}  // namespace

void ProcessDeviceData(Brix& d, const StatusTraits& t, std::span<const std::uint8_t> b) {
  // MIDI events and bank chunks are the engine's alone, whatever their bytes.
  if (b.size() < 3 || b[0] == kMidiReport || b[0] == kBankChunk || b[1] != kReply) return;
  // A display-status report or a calibration report is acted on only if the model's traits allow
  // it. Any other value of byte 2 is ignored.
  switch (b[2]) {
    case kUnitInfo: unitInfo(d, t, b); break;
    case kUnitStatus: unitStatus(d, t, b); break;
    case kDisplayStatus:
      if (t.hasDisplayStatusReport) displayStatus(d, b);
      break;
    case kCalibrationMeasured:
    case kCalibrationRGB:
      if (t.reportsCalibration) calibration(b);
      break;
    default: break;
  }
}

}  // namespace trimvane
