// Every window kind a device page can open. Each window of the application
// adds its registration here.
#include "app/WinHelp.h"
#include "app/WindowRegistry.h"
// ----- firmware -----
#include "maintenance/WinFirmwareUpdate.h"

namespace trimvane {

void RegisterWindowKinds() {
  WindowRegistry::Register("WinConnectionHelp", [](DevicePageBase&) { return std::make_unique<WinConnectionHelp>(); });
  // ----- firmware -----
  WindowRegistry::RegisterFirmwarePage(
      [](DevicePageBase&, QWidget* container) { return WinFirmwareUpdate::LoadFromNib(container); });
}

}  // namespace trimvane
