/*
 * Reads the controller constants from the platform settings once and caches them for the run. Each
 * value passes a checking helper; a missing or malformed one prints its key and the settings
 * file's path to standard error and leaves the field zero.
 */
#include "link/ControllerSettings.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/Settings.h"

namespace trimvane {

namespace {

void complain(const char* key) {
  std::fprintf(stderr, "trimvane: the setting %s is missing or malformed in %s\n", key,
               (platform::resourceDir() / "trimvane.ini").c_str());
}

int usbId(const platform::Settings& s, const char* key) {
  auto v = s.number(key);
  // Zero and anything above 0xFFFF are refused, so 0 always means no usable id.
  if (!v || *v <= 0 || *v > 0xFFFF) {
    complain(key);
    return 0;
  }
  return static_cast<int>(*v);
}

template <std::size_t N>
std::array<std::uint8_t, N> guard(const platform::Settings& s, const char* key) {
  std::array<std::uint8_t, N> out{};
  auto v = s.bytes(key);
  // A byte string of the wrong length, such as two bytes for a three-byte guard, is refused whole
  // and all N bytes stay zero.
  if (!v || v->size() != N) {
    complain(key);
    return out;
  }
  std::copy(v->begin(), v->end(), out.begin());
  return out;
}

}  // namespace

ControllerSettings ControllerSettings::read() {
  const auto& s = platform::settings();
  ControllerSettings c;
  c.VendorId = usbId(s, "usb/VendorId");
  c.KelmProductId = usbId(s, "usb/KelmProductId");
  c.VornProductId = usbId(s, "usb/VornProductId");
  c.ConnectGuard = guard<3>(s, "protocol/ConnectGuard");
  c.UpdateModeGuard = guard<2>(s, "protocol/UpdateModeGuard");
  // A one-byte guard is read as an array of one and its only element taken.
  c.FirmwareModeGuard = guard<1>(s, "protocol/FirmwareModeGuard")[0];
  c.FirmwareEraseGuard = guard<1>(s, "protocol/FirmwareEraseGuard")[0];
  c.FirmwareEraseAck = guard<1>(s, "protocol/FirmwareEraseAck")[0];
  const std::string prefix = s.text("protocol/SerialPrefix");
  // Exactly one character is accepted; otherwise SerialPrefix stays '\0'.
  if (prefix.size() == 1)
    c.SerialPrefix = prefix[0];
  else
    complain("protocol/SerialPrefix");
  return c;
}

const ControllerSettings& ControllerSettings::current() {
  // A function-local static: read() runs on the first call only, so later changes to the settings
  // are not seen.
  static const ControllerSettings c = read();
  return c;
}

}  // namespace trimvane
