#pragma once

#include <cstdint>
#include <span>

namespace trimvane {

class Brix;

// How a model reports its units in its status reports.
struct StatusTraits {
  std::uint8_t faderPresenceMask;  // bits of a unit-status byte that mean "fader unit present"
  bool displaysInUnitStatus;       // display presence in the high nibbles of the unit-status report
  bool hasDisplayStatusReport;     // display presence in a report of its own (0x2E)
  int firstDisplayUnitNumber;      // unit number of display 0 in unit-info replies
  bool clearsLowerLeftKnobs;       // a vanished fader unit's solo keys are cleared too
  bool resetsFaderSerial;          // a fader unit that comes or goes shows "-" as its serial
  bool reportsCalibration;         // calibration results (0xFC, 0xFD) are announced
};

// Reads one input report for what it says of the device's units: presence,
// firmware versions and (second model) calibration results. Runs on the USB
// thread beside the engine's own parsing of the same report.
void ProcessDeviceData(Brix& device, const StatusTraits& traits, std::span<const std::uint8_t> b);

}  // namespace trimvane
