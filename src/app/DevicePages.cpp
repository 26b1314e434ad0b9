#include "app/DevicePages.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/Shared.h"
#include "app/Texts.h"
#include "app/ViewControllerDeviceSelection.h"
#include "link/EventKeys.h"
#include "platform/MainLoop.h"

namespace trimvane {

namespace {
const char* stateKey(ConnectionState s) {
  switch (s) {
    case ConnectionState::connected: return "sStateConnected";
    case ConnectionState::waitingForDevice:
    case ConnectionState::connecting:
    case ConnectionState::potentiallyConnected: return "sStateConnecting";
    default: return "sStateDisconnected";
  }
}
}  // namespace

DevicePageBase::DevicePageBase(Brix& device, const char* objectName) : CurrentDevice(device) {
  setObjectName(QString::fromUtf8(objectName));
  auto* layout = new QVBoxLayout(this);
  auto addLabel = [&](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromUtf8(name));
    layout->addWidget(l);
    return l;
  };
  LblDeviceName = addLabel("LblDeviceName");
  LblSerial = addLabel("LblSerial");
  LblConnectionState = addLabel("LblConnectionState");
  layout->addStretch(1);
  // The state may change on the USB thread (a removal): the page follows on
  // the main queue.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, EventKeys::ConnectionStateChanged,
      [this](const platform::UserInfo&) {
        platform::mainLoop().async([page = QPointer<DevicePageBase>(this)] {
          if (page) page->Refresh();
        });
      });
  Refresh();
  CurrentDevice.Activate();
}

DevicePageBase::~DevicePageBase() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void DevicePageBase::Refresh() {
  LblDeviceName->setText(QString::fromStdString(CurrentDevice.DeviceName()));
  LblSerial->setText(QString::fromStdString(CurrentDevice.SerialNumberText()));
  LblConnectionState->setText(Text(stateKey(CurrentDevice.connectionState())));
}

ViewController::ViewController() : DevicePageBase(*Shared::CurrentDevice, "ViewControllerKelmID") {}

ViewControllerVorn::ViewControllerVorn() : DevicePageBase(*Shared::CurrentDevice, "ViewControllerVornID") {}

QWidget* InstantiatePage(const char* identifier) {
  if (std::string_view(identifier) == "ViewControllerKelmID") return new ViewController();
  return new ViewControllerVorn();
}

}  // namespace trimvane
