#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trimvane {

// One HUI zone and port with its function name. The HUI code packs both into
// one byte, zone times 8 plus port; code 254 is the "?" row (an assignment
// that matches nothing) and 255 the "-" row (no assignment).
class HUIKey {
 public:
  static constexpr std::uint8_t UnknownCode = 254;
  static constexpr std::uint8_t NoneCode = 255;

  // The display name is the zone, the port in hexadecimal and the name,
  // separated by tabs ("0\t0x01\tSelect 1").
  HUIKey(std::uint8_t zone, std::uint8_t port, std::string_view name);

  std::string DisplayName;
  std::uint8_t Zone;
  std::uint8_t No;  // the port within the zone, 0 to 7
  int Index = 0;    // the row's position in KeyShared::HUIKeys()

  std::uint8_t Code() const { return static_cast<std::uint8_t>((Zone << 3) | No); }

  friend bool operator==(const HUIKey&, const HUIKey&) = default;
};

}  // namespace trimvane
