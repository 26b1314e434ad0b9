#pragma once

// The kinds of window a device page opens: settings windows, code editors,
// the calibration window and the firmware page. Each kind is registered once
// under its class name ("WinOptionsKelm", "WinCodes", ...) with a factory;
// the page asks the registry for a new window of a kind and opens nothing for
// a kind that nobody has registered.
//
//   WindowRegistry::Register("WinPedals", [](DevicePageBase&) { return std::make_unique<WinPedals>(); });
//
// Registrations happen in RegisterWindowKinds(), which the application calls
// once at start, before any page exists.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ui/FirmwarePageBase.h"
#include "ui/WindowBase.h"

namespace trimvane {

class DevicePageBase;

class WindowRegistry {
 public:
  using WindowFactory = std::function<std::unique_ptr<WindowBase>(DevicePageBase& page)>;
  using FirmwarePageFactory = std::function<FirmwarePageBase*(DevicePageBase& page, QWidget* container)>;

  static void Register(const std::string& kind, WindowFactory factory);
  static void RegisterFirmwarePage(FirmwarePageFactory factory);
  // Forgets every registration (tests).
  static void Clear();

  static bool IsRegistered(const std::string& kind);
  // A new window of the kind, not yet shown; none for an unknown kind.
  static std::unique_ptr<WindowBase> Make(const std::string& kind, DevicePageBase& page);
  // A new firmware page made a child of `container`; none while no firmware
  // page is registered.
  static FirmwarePageBase* MakeFirmwarePage(DevicePageBase& page, QWidget* container);
};

// Registers every window kind the application has.
void RegisterWindowKinds();

}  // namespace trimvane
