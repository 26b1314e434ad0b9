#pragma once

#include <QLabel>

#include "app/WindowBase.h"
#include "link/Brix.h"

namespace trimvane {

// A device page: the chosen controller's name, serial number and connection
// state. Loading it activates the device, which starts talking to its
// controller.
class DevicePageBase : public PageBase {
  Q_OBJECT

 public:
  ~DevicePageBase() override;
  Brix& CurrentDevice;

  QLabel* LblDeviceName;
  QLabel* LblSerial;
  QLabel* LblConnectionState;

  void Refresh();

 protected:
  DevicePageBase(Brix& device, const char* objectName);
};

// The first model's page.
class ViewController final : public DevicePageBase {
  Q_OBJECT

 public:
  ViewController();
};

// The second model's page. When the main window closes while the controller
// is connected and has a current preset, the page tells the controller that
// the application is going, and writes that out before the window goes.
class ViewControllerVorn final : public DevicePageBase {
  Q_OBJECT

 public:
  ViewControllerVorn();
  void MainWindowWillClose() override;
};

}  // namespace trimvane
