/*
 * Collects a serial number from the controller one character at a time into a caller-held
 * twelve-byte array, and builds its UTF-8 text as soon as the array is whole.
 */
#include "link/SerialNumber.h"

#include <algorithm>

#include "link/ControllerSettings.h"
#include "platform/Utf8.h"

namespace trimvane {

std::optional<std::string> StoreSerialPart(SerialParts& parts, int index, std::uint8_t code) {
  if (index < 1 || index > 12) return std::nullopt;
  parts[static_cast<std::size_t>(index - 1)] = code;
  const char prefix = ControllerSettings::current().SerialPrefix;
  // Checked after every store, so the text comes back on whichever part completes it; a family
  // whose prefix is '\0' never yields a serial.
  if (prefix == '\0' || parts[0] != static_cast<std::uint8_t>(prefix)) return std::nullopt;
  if (std::find(parts.begin(), parts.end(), static_cast<std::uint8_t>(' ')) != parts.end()) return std::nullopt;
  std::string serial;
  for (std::uint8_t c : parts) platform::AppendUtf8(serial, c);  // Latin-1
  return serial;
}

}  // namespace trimvane
