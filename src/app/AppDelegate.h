#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/Hid.h"

namespace trimvane {

class WinHelp;
class WinUpdateSoftware;

// The main window: first the device-selection page, then the chosen model's
// page for the rest of the process.
class MainWindowControllerr : public QMainWindow {
 public:
  MainWindowControllerr();
  static constexpr const char* Title = "Zelvaro Trimvane";

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The application: its main window, its menu actions and the windows they
// open.
class AppDelegate : public QObject {
 public:
  AppDelegate();
  ~AppDelegate() override;

  static AppDelegate* instance();

  MainWindowControllerr* mainWindowController() const { return mainWindowController_.get(); }
  WinUpdateSoftware* winUpdateSoftware() const { return winUpdateSoftware_.get(); }
  // The help window opened last; replaced on every open.
  static WinHelp* HelpWindow();
  static void SetHelpWindow(std::unique_ptr<WinHelp> window);

  // Shows a window centred on the main window (unclamped).
  static void ShowWindowCentred(QWidget* window);

  void MenuItemZelvaroWebClick();
  void MenuItemNewClicked();
  void MenuItemUpdateClick();
  void MenuItemHelpClick();
  void MenuItemManualsClick();

 private:
  void buildMenus();

  std::unique_ptr<MainWindowControllerr> mainWindowController_;
  std::unique_ptr<WinUpdateSoftware> winUpdateSoftware_;
};

// Runs the application on the Qt event loop with the given HID backend until
// it quits: the main loop and workspace are Qt's; `started` runs once the main
// window exists. The device objects end before the loop and backend do.
int RunApplication(int argc, char** argv, platform::HidBackend& hid, const QString& name,
                   const std::function<void(AppDelegate&)>& started = {});

// Opens the manuals folder in the file browser, or says it is missing.
void OpenManuals();

// How the application shows an alert; tests replace it so that nothing
// modal blocks them.
struct Alert {
  QString message;
  QString informative;
};
using AlertPresenter = void (*)(const Alert&);
void SetAlertPresenter(AlertPresenter presenter);
void ShowAlert(const Alert& alert);

}  // namespace trimvane
