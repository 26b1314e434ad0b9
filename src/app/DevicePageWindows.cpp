// The device page's settings windows, the firmware page and the window
// events that close them.
#include <QApplication>
#include <QPushButton>

#include "app/DevicePages.h"
#include "app/WindowRegistry.h"
#include "link/Brix.h"
#include "ui/SettingsWindowBase.h"
#include "ui/Shared.h"

namespace trimvane {

namespace {

struct Registry {
  std::map<std::string, WindowRegistry::WindowFactory> windows;
  WindowRegistry::FirmwarePageFactory firmwarePage;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void WindowRegistry::Register(const std::string& kind, WindowFactory factory) {
  registry().windows[kind] = std::move(factory);
}

void WindowRegistry::RegisterFirmwarePage(FirmwarePageFactory factory) {
  registry().firmwarePage = std::move(factory);
}

void WindowRegistry::Clear() {
  registry().windows.clear();
  registry().firmwarePage = {};
}

bool WindowRegistry::IsRegistered(const std::string& kind) { return registry().windows.contains(kind); }

std::unique_ptr<WindowBase> WindowRegistry::Make(const std::string& kind, DevicePageBase& page) {
  auto it = registry().windows.find(kind);
  if (it == registry().windows.end() || !it->second) return nullptr;
  return it->second(page);
}

FirmwarePageBase* WindowRegistry::MakeFirmwarePage(DevicePageBase& page, QWidget* container) {
  if (!registry().firmwarePage) return nullptr;
  return registry().firmwarePage(page, container);
}

// ----- the page -----

namespace {

constexpr WindowOpener kKelmOpeners[] = {
    {"BtnOptions", "WinOptionsKelm", OpenerKind::Dialog, "tTipOptions"},
    {"BtnMisc", "WinMiscKelm", OpenerKind::Dialog, "tTipMisc"},
    {"BtnCodes", "WinCodes", OpenerKind::Dialog, "tTipCodes"},
    {"BtnEncoderLeds", "WinEncoderLED", OpenerKind::Dialog, "tTipEncoders"},
    {"BtnPedals", "WinPedals", OpenerKind::Dialog, "tTipPedals"},
    {"BtnEQ", "WinEQ", OpenerKind::Dialog, "tTipEQ"},
    {"BtnJog", "WinJog", OpenerKind::Dialog, "tTipJogShuttle"},
    {"BtnDisplay", "WinDisplay", OpenerKind::Replacing, "tTipDisplay"},
    {"BtnConnectionHelp", "WinConnectionHelp", OpenerKind::DialogFromMenu, "tTipConnectionHelp"},
    {"BtnCompatibility", "WinCompatibility", OpenerKind::DialogFromMenu, "tTipCompatibility"},
};

constexpr WindowOpener kVornOpeners[] = {
    {"BtnOptions", "WinOptionsVorn", OpenerKind::Dialog, "tTipOptions"},
    {"BtnMisc", "WinMiscVorn", OpenerKind::Dialog, "tTipMisc"},
    {"BtnCodes", "WinCodesVorn", OpenerKind::Dialog, "tTipCodes"},
    {"BtnEncoderLeds", "WinEncoderLEDVorn", OpenerKind::Dialog, "tTipEncoders"},
    {"BtnPedals", "WinPedals", OpenerKind::Dialog, "tTipPedals"},
    {"BtnEQ", "WinColors", OpenerKind::Dialog, "tTipColours"},
    {"BtnJog", "WinDisplay", OpenerKind::Dialog, "tTipDisplay"},
    {"BtnCalibration", "WinCalibration", OpenerKind::Calibration, "tTipCalibration"},
    {"BtnMultiDAW", "WinMultiDAW", OpenerKind::Dialog, "tTipMultiDAW"},
};

}  // namespace

std::span<const WindowOpener> ViewController::Openers() const { return kKelmOpeners; }
std::span<const WindowOpener> ViewControllerVorn::Openers() const { return kVornOpeners; }

void DevicePageBase::ConnectOpeners() {
  for (const WindowOpener& opener : Openers()) {
    auto* button = findChild<QPushButton*>(QString::fromLatin1(opener.Button));
    if (button == nullptr) continue;
    connect(button, &QPushButton::clicked, this, [this, &opener] { Open(opener); });
  }
}

void DevicePageBase::Open(const WindowOpener& opener) {
  switch (opener.How) {
    case OpenerKind::Dialog:
    case OpenerKind::Calibration:  // the window reaches the page through its factory
      OpenDialog(opener.Kind);
      break;
    case OpenerKind::DialogFromMenu:
      if (currentDialog) return;
      ViewMenuMore->hide();
      OpenDialog(opener.Kind);
      break;
    case OpenerKind::Replacing: {
      ViewMenuMore->hide();
      if (KeepEditedDialog()) return;
      auto window = WindowRegistry::Make(opener.Kind, *this);
      if (!window) return;
      windowsByKind[opener.Kind] = window.get();
      ShowDialog(std::move(window));
      break;
    }
  }
}

void DevicePageBase::OpenDialog(const char* kind) {
  if (currentDialog) return;
  auto window = WindowRegistry::Make(kind, *this);
  if (!window) return;
  windowsByKind[kind] = window.get();
  ShowDialog(std::move(window));
}

void DevicePageBase::ShowDialog(std::unique_ptr<WindowBase> window) {
  CloseDialog();
  ViewMenuMore->hide();
  WindowBase* w = window.get();
  currentDialog = std::move(window);
  // The page lets go of a window as soon as it has closed, whatever closed
  // it, so that the openers never stay dead. The window may be inside its own
  // close handling: it is deleted later, from the event loop.
  QPointer<DevicePageBase> self(this);
  connect(w, &WindowBase::Closed, this, [self, w] {
    if (!self || self->currentDialog.get() != w) return;
    self->currentDialog.release()->deleteLater();
  });
  w->ShowCentred();
  w->raise();
  w->activateWindow();
}

void DevicePageBase::CloseDialog() {
  if (!platform::mainLoop().isMainThread()) {
    QPointer<DevicePageBase> self(this);
    platform::mainLoop().async([self] {
      if (self) self->CloseDialog();
    });
    return;
  }
  if (FirmwarePageBase::ActivePage) FirmwarePageBase::ActivePage->TryClose();
  if (currentDialog) {
    // Closing runs the window's close hook; the Closed signal lets go of it.
    std::unique_ptr<WindowBase> window = std::move(currentDialog);
    window->close();
    window.release()->deleteLater();
  }
  currentDialog.reset();
}

void DevicePageBase::BtnMoreClick() { ViewMenuMore->setVisible(ViewMenuMore->isHidden()); }

void DevicePageBase::BtnUpdateClick() {
  ViewMenuMore->hide();
  Shared::ConnectedInUpdateMode = false;
  ShowFirmwareUpdatePage();
}

void DevicePageBase::CurrentDevice_ConnectedInUpdateMode() {
  Shared::ConnectedInUpdateMode = true;
  ShowFirmwareUpdatePage();
}

void DevicePageBase::BtnFwUpdateBackgroundClick() {
  if (FirmwarePageBase::ActivePage) FirmwarePageBase::ActivePage->TryClose();
}

void DevicePageBase::winBecameKey(QWidget* window) {
  if (window == nullptr || window->windowTitle() != QStringLiteral("Zelvaro Trimvane")) return;
  if (FirmwarePageBase::ActivePage) return;
  if (currentDialog) BlockHintEnableTestModeFor(0.2);
  // A click on the main window closes the settings window only when
  // closing loses nothing; an unsaved edit keeps it open, in front.
  if (KeepEditedDialog()) return;
  CloseDialog();
}

bool DevicePageBase::KeepEditedDialog() {
  const auto* settings = dynamic_cast<const SettingsWindowBase*>(currentDialog.get());
  if (settings == nullptr || !settings->HasUnsavedEdit()) return false;
  currentDialog->raise();
  currentDialog->activateWindow();
  return true;
}

void DevicePageBase::BlockHintEnableTestModeFor(double seconds) {
  blockHintEnableTestMode = true;
  // An earlier pending timer is left to run: it ends the block a little
  // early at worst.
  QPointer<DevicePageBase> self(this);
  dtUnblockHintEnableTestMode =
      platform::mainLoop().scheduleTimer(seconds, false, platform::RunLoopMode::Default, [self] {
        if (self) self->dtUnblockHintEnableTestMode_Tick();
      });
}

void DevicePageBase::ShownFromSelectionList() {
  // A habitual double-click on the list opens the page with its first
  // click; the second lands on the back overlay and is no request for help.
  BlockHintEnableTestModeFor(QApplication::doubleClickInterval() / 1000.0);
}

void DevicePageBase::dtUnblockHintEnableTestMode_Tick() { blockHintEnableTestMode = false; }

void DevicePageBase::ShowFirmwareUpdatePage() {
  CloseDialog();
  if (!OverlayUpdate->isHidden()) return;
  auto* page = WindowRegistry::MakeFirmwarePage(*this, ViewWinUpdate);
  if (page == nullptr) return;  // no firmware page in this build
  OverlayUpdate->show();
  FirmwarePageBase::ActivePage = page;
  page->OverlayUpdateOutside = OverlayUpdate;
  page->setParent(ViewWinUpdate);
  page->setGeometry(ViewWinUpdate->rect());
  page->show();
  ViewWinUpdate->show();
  OverlayUpdate->raise();
  ViewWinUpdate->raise();
  OverlayCon->raise();
}

}  // namespace trimvane
