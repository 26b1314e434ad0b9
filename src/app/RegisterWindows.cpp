// Every window kind a device page can open. Each window of the application
// adds its registration here.
#include "app/WinHelp.h"
#include "app/WindowRegistry.h"
#include "codes/WinCodes.h"
#include "dialogs/WinMisc.h"

namespace trimvane {

void RegisterWindowKinds() {
  WindowRegistry::Register("WinConnectionHelp", [](DevicePageBase&) { return std::make_unique<WinConnectionHelp>(); });
  WindowRegistry::Register("WinMiscKelm", [](DevicePageBase&) { return std::make_unique<WinMiscKelm>(); });
  WindowRegistry::Register("WinMiscVorn", [](DevicePageBase&) { return std::make_unique<WinMiscVorn>(); });
  // The key and LED code editors.
  WindowRegistry::Register("WinCodes", [](DevicePageBase&) { return std::make_unique<WinCodes>(); });
  WindowRegistry::Register("WinCodesVorn", [](DevicePageBase&) { return std::make_unique<WinCodesVorn>(); });
}

}  // namespace trimvane
