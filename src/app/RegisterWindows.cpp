// Every window kind a device page can open. Each window of the application
// adds its registration here.
#include "app/WinHelp.h"
#include "app/WindowRegistry.h"
#include "dialogs/WinMisc.h"
// EQ, jog and shuttle, encoders and LED rings, pedals
#include "dialogs/WinEQ.h"
#include "dialogs/WinEncoderLED.h"
#include "dialogs/WinJog.h"
#include "dialogs/WinPedals.h"

namespace trimvane {

void RegisterWindowKinds() {
  WindowRegistry::Register("WinConnectionHelp", [](DevicePageBase&) { return std::make_unique<WinConnectionHelp>(); });
  WindowRegistry::Register("WinMiscKelm", [](DevicePageBase&) { return std::make_unique<WinMiscKelm>(); });
  WindowRegistry::Register("WinMiscVorn", [](DevicePageBase&) { return std::make_unique<WinMiscVorn>(); });
  // EQ, jog and shuttle, encoders and LED rings, pedals
  WindowRegistry::Register("WinEQ", [](DevicePageBase&) { return std::make_unique<WinEQ>(); });
  WindowRegistry::Register("WinJog", [](DevicePageBase&) { return std::make_unique<WinJog>(); });
  WindowRegistry::Register("WinEncoderLED", [](DevicePageBase&) { return std::make_unique<WinEncoderLED>(); });
  WindowRegistry::Register("WinEncoderLEDVorn", [](DevicePageBase&) { return std::make_unique<WinEncoderLEDVorn>(); });
  WindowRegistry::Register("WinPedals", [](DevicePageBase&) { return std::make_unique<WinPedals>(); });
}

}  // namespace trimvane
