#pragma once

#include <memory>
#include <vector>

#include "link/Brix.h"
#include "model/LedRingElement.h"

namespace trimvane {

class Kelm;
class Vorn;

// Process-wide state that every window shares; main thread only.
struct Shared {
  // The controller the user chose on the selection page; set once.
  static std::shared_ptr<Brix> CurrentDevice;
  // The rings the second model's encoder window publishes for its rows.
  static std::vector<std::shared_ptr<LedRingElement>> lsRings;
  // The controller answered the connect request in firmware-update mode.
  static bool ConnectedInUpdateMode;

  // The two device objects live as long as the process; the selection page
  // makes them, this keeps them.
  static std::shared_ptr<Kelm> DeviceKelm;
  static std::shared_ptr<Vorn> DeviceVorn;

  // Forgets everything (tests only: a process has one application).
  static void Reset();
};

}  // namespace trimvane
