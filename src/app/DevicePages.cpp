#include "app/DevicePages.h"

#include <QVBoxLayout>

#include "app/Shared.h"
#include "app/Texts.h"
#include "app/ViewControllerDeviceSelection.h"
#include "link/EventKeys.h"
#include "model/Models.h"
#include "platform/qt/QtObserver.h"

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

DevicePageBase::DevicePageBase(Brix& device, const char* objectName)
    : PageBase(objectName), CurrentDevice(device) {
  auto* layout = new QVBoxLayout(this);
  auto addLabel = [&](const char* name) {
    auto* l = MakeLabel(this, name);
    layout->addWidget(l);
    return l;
  };
  LblDeviceName = addLabel("LblDeviceName");
  LblSerial = addLabel("LblSerial");
  LblConnectionState = addLabel("LblConnectionState");
  layout->addStretch(1);
  // The state may change on the USB thread (a removal): the page follows on
  // the main thread.
  platform::Observe(this, EventKeys::ConnectionStateChanged, [this](const platform::UserInfo&) { Refresh(); });
  Refresh();
  CurrentDevice.Activate();
}

DevicePageBase::~DevicePageBase() = default;

void DevicePageBase::Refresh() {
  LblDeviceName->setText(QString::fromStdString(CurrentDevice.DeviceName()));
  LblSerial->setText(QString::fromStdString(CurrentDevice.SerialNumberText()));
  LblConnectionState->setText(Text(stateKey(CurrentDevice.connectionState())));
}

ViewController::ViewController() : DevicePageBase(*Shared::CurrentDevice, "ViewControllerKelmID") {}

ViewControllerVorn::ViewControllerVorn() : DevicePageBase(*Shared::CurrentDevice, "ViewControllerVornID") {}

void ViewControllerVorn::MainWindowWillClose() {
  auto* vorn = dynamic_cast<Vorn*>(&CurrentDevice);
  if (vorn == nullptr || CurrentDevice.connectionState() != ConnectionState::connected ||
      CurrentDevice.CurrentPreset() == nullptr)
    return;
  vorn->SendCloseCommand();
  // Written now: the process may end as soon as the window has closed.
  CurrentDevice.ProcessSendBuffer();
  CurrentDevice.ProcessSendBuffer();
}

QWidget* InstantiatePage(const char* identifier) {
  if (std::string_view(identifier) == "ViewControllerKelmID") return new ViewController();
  return new ViewControllerVorn();
}

}  // namespace trimvane
