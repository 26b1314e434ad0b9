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

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/WindowBase.h"

namespace trimvane {

class DevicePageBase;

// The firmware page, inserted into a device page over everything else.
class FirmwarePageBase : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // The one firmware page inserted into a device page, or none.
  static inline QPointer<FirmwarePageBase> ActivePage;
  // The inserting page's overlay behind the firmware page; hidden on close.
  QPointer<QWidget> OverlayUpdateOutside;

  // Closes the page unless the controller is in update mode or a switch to it
  // is pending: stops observing, hides OverlayUpdateOutside, removes the page
  // from its container and clears ActivePage. Returns whether it closed.
  virtual bool TryClose() = 0;
};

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
