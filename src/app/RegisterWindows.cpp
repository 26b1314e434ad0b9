// Every window kind a device page can open. Each window of the application
// adds its registration here.
#include "app/WinHelp.h"
#include "app/WindowRegistry.h"
#include "dialogs/WinMultiDAW.h"
#include "dialogs/WinOptions.h"

namespace trimvane {

void RegisterWindowKinds() {
  WindowRegistry::Register("WinConnectionHelp", [](DevicePageBase&) { return std::make_unique<WinConnectionHelp>(); });
  WindowRegistry::Register("WinOptionsKelm", [](DevicePageBase&) { return std::make_unique<WinOptionsKelm>(); });
  WindowRegistry::Register("WinOptionsVorn", [](DevicePageBase&) { return std::make_unique<WinOptionsVorn>(); });
  WindowRegistry::Register("WinMultiDAW", [](DevicePageBase&) { return std::make_unique<WinMultiDAW>(); });
}

}  // namespace trimvane
