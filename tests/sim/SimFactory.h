#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/MidiMessage.h"
#include "sim/SimController.h"

namespace trimvane::sim {

// The memory a controller of the model leaves the factory with, bank by
// bank: named presets whose keys send Mackie Control or HUI codes, with LED
// tables, HUI LED tables and encoder settings to match; the preset names;
// empty settings banks. Banks outside that map hold varied bytes (firmware,
// or whatever else the flash keeps).
std::vector<std::uint8_t> FactoryBank(const SimModel& model, std::uint8_t number);

// "Preset 1" for preset 0, and so on.
std::string FactoryPresetName(int preset);
// The protocol factory preset p's keys speak: Mackie Control on presets 0,
// 2, 4 ..., HUI on presets 1, 3, 5 ...
MidiProtocol FactoryPresetProtocol(int preset);

// Where the first model keeps preset p's 256-byte HUI LED table.
struct HuiBlockPlace {
  std::uint8_t bank;
  int offset;
};
HuiBlockPlace KelmHuiBlockPlace(int preset);

}  // namespace trimvane::sim
