// Every window kind a device page can open. Each window of the application
// adds its registration here.
#include "app/DevicePages.h"
#include "app/WinHelp.h"
#include "app/WindowRegistry.h"
#include "codes/WinCodes.h"
#include "dialogs/WinMisc.h"
#include "dialogs/WinMultiDAW.h"
#include "dialogs/WinOptions.h"
#include "maintenance/WinCalibration.h"
// Display, colours, compatibility
#include "dialogs/WinColors.h"
#include "dialogs/WinCompatibility.h"
#include "dialogs/WinDisplay.h"
// ----- firmware -----
#include "maintenance/WinFirmwareUpdate.h"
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
  WindowRegistry::Register("WinOptionsKelm", [](DevicePageBase&) { return std::make_unique<WinOptionsKelm>(); });
  WindowRegistry::Register("WinOptionsVorn", [](DevicePageBase&) { return std::make_unique<WinOptionsVorn>(); });
  WindowRegistry::Register("WinMultiDAW", [](DevicePageBase&) { return std::make_unique<WinMultiDAW>(); });

  // The calibration window switches its page's test mode on; the page owns
  // the window, which only points back at it.
  WindowRegistry::Register("WinCalibration", [](DevicePageBase& page) {
    auto w = std::make_unique<WinCalibration>();
    if (auto* vorn = dynamic_cast<ViewControllerVorn*>(&page)) w->vornPage = CalibrationHostRef(vorn);
    return w;
  });
  // The key and LED code editors.
  WindowRegistry::Register("WinCodes", [](DevicePageBase&) { return std::make_unique<WinCodes>(); });
  WindowRegistry::Register("WinCodesVorn", [](DevicePageBase&) { return std::make_unique<WinCodesVorn>(); });
  // Display, colours, compatibility
  WindowRegistry::Register("WinDisplay", [](DevicePageBase&) { return std::make_unique<WinDisplay>(); });
  WindowRegistry::Register("WinColors", [](DevicePageBase&) { return std::make_unique<WinColors>(); });
  WindowRegistry::Register("WinCompatibility", [](DevicePageBase&) { return std::make_unique<WinCompatibility>(); });
  // ----- firmware -----
  WindowRegistry::RegisterFirmwarePage(
      [](DevicePageBase&, QWidget* container) { return WinFirmwareUpdate::LoadFromNib(container); });
  // EQ, jog and shuttle, encoders and LED rings, pedals
  WindowRegistry::Register("WinEQ", [](DevicePageBase&) { return std::make_unique<WinEQ>(); });
  WindowRegistry::Register("WinJog", [](DevicePageBase&) { return std::make_unique<WinJog>(); });
  WindowRegistry::Register("WinEncoderLED", [](DevicePageBase&) { return std::make_unique<WinEncoderLED>(); });
  WindowRegistry::Register("WinEncoderLEDVorn", [](DevicePageBase&) { return std::make_unique<WinEncoderLEDVorn>(); });
  WindowRegistry::Register("WinPedals", [](DevicePageBase&) { return std::make_unique<WinPedals>(); });
}

}  // namespace trimvane
