#pragma once

#include <QLabel>
#include <QWidget>

#include "link/Brix.h"

namespace trimvane {

// A device page: the chosen controller's name, serial number and connection
// state. Loading it activates the device, which starts talking to its
// controller.
class DevicePageBase : public QWidget {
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
 public:
  ViewController();
};

// The second model's page.
class ViewControllerVorn final : public DevicePageBase {
 public:
  ViewControllerVorn();
};

}  // namespace trimvane
