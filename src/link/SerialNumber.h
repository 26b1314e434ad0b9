#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace trimvane {

// The twelve parts of a serial number as the controller sends them, one
// character (a Latin-1 code) each; a space marks a part not yet received.
using SerialParts = std::array<std::uint8_t, 12>;

inline SerialParts EmptySerialParts() {
  SerialParts p;
  p.fill(' ');
  return p;
}

// Stores part `index` (1 to 12; others are ignored) and returns the whole
// serial number (UTF-8) when it is complete: every part present and the first
// one the family's serial prefix. Returns nothing while it is incomplete.
std::optional<std::string> StoreSerialPart(SerialParts& parts, int index, std::uint8_t code);

}  // namespace trimvane
