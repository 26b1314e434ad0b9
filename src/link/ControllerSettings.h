#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace trimvane {

// The values that the controllers' firmware fixes, read from the settings
// file (section [usb] and [protocol]). A missing or malformed value is
// reported on standard error and left empty, so a controller simply is not
// found or not connected, rather than spoken to with a guessed value.
struct ControllerSettings {
  int VendorId = 0;
  int KelmProductId = 0;
  int VornProductId = 0;
  std::array<std::uint8_t, 3> ConnectGuard{};
  std::array<std::uint8_t, 2> UpdateModeGuard{};
  // The firmware update's guard bytes and the erase acknowledgement.
  std::uint8_t FirmwareModeGuard = 0;
  std::uint8_t FirmwareEraseGuard = 0;
  std::uint8_t FirmwareEraseAck = 0;
  char SerialPrefix = '\0';

  static const ControllerSettings& current();
  static ControllerSettings read();  // from platform::settings()
};

}  // namespace trimvane
