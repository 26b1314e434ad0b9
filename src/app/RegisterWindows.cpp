// Every window kind a device page can open. Each window of the application
// adds its registration here.
#include "app/WinHelp.h"
#include "app/WindowRegistry.h"
#include "dialogs/WinMisc.h"
#include "dialogs/WinMultiDAW.h"
#include "dialogs/WinOptions.h"

namespace trimvane {

void RegisterWindowKinds() {
  WindowRegistry::Register("WinConnectionHelp", [](DevicePageBase&) { return std::make_unique<WinConnectionHelp>(); });
  WindowRegistry::Register("WinMiscKelm", [](DevicePageBase&) { return std::make_unique<WinMiscKelm>(); });
  WindowRegistry::Register("WinMiscVorn", [](DevicePageBase&) { return std::make_unique<WinMiscVorn>(); });
  WindowRegistry::Register("WinOptionsKelm", [](DevicePageBase&) { return std::make_unique<WinOptionsKelm>(); });
  WindowRegistry::Register("WinOptionsVorn", [](DevicePageBase&) { return std::make_unique<WinOptionsVorn>(); });
  WindowRegistry::Register("WinMultiDAW", [](DevicePageBase&) { return std::make_unique<WinMultiDAW>(); });
}

}  // namespace trimvane
