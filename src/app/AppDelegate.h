#pragma once

#include <QMainWindow>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/Hid.h"

class QAction;

namespace trimvane {

class WinHelp;
class WinUpdateSoftware;

// The main window: first the device-selection page, then the chosen model's
// page for the rest of the process.
class MainWindowControllerr : public QMainWindow {
  Q_OBJECT

 public:
  MainWindowControllerr();
  static constexpr const char* Title = "Zelvaro Trimvane";

 signals:
  // The window has closed; its page was told first.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The application: its main window, its menu actions and the windows they
// open.
class AppDelegate : public QObject {
  Q_OBJECT

 public:
  AppDelegate();
  ~AppDelegate() override;

  static AppDelegate* instance();

  MainWindowControllerr* mainWindowController() const { return mainWindowController_.get(); }
  WinUpdateSoftware* winUpdateSoftware() const { return winUpdateSoftware_.get(); }
  // The help window opened last; replaced on every open.
  static WinHelp* HelpWindow();
  static void SetHelpWindow(std::unique_ptr<WinHelp> window);

  // Lays out, sizes and shows a window centred on the main window (unclamped).
  static void ShowWindowCentred(QWidget* window);

  QAction* MenuItemAbout = nullptr;
  QAction* MenuItemZelvaroWeb = nullptr;
  QAction* MenuItemUpdate = nullptr;
  QAction* MenuItemQuit = nullptr;
  QAction* MenuItemWindow = nullptr;
  QAction* MenuItemHelp = nullptr;
  QAction* MenuItemManuals = nullptr;

  void MenuItemAboutClick();
  void MenuItemZelvaroWebClick();
  void MenuItemNewClicked();
  void MenuItemUpdateClick();
  void MenuItemHelpClick();
  void MenuItemManualsClick();
  // Quitting closes the main window first, so that its page is told.
  void MenuItemQuitClick();

 private:
  void buildMenus();

  std::unique_ptr<MainWindowControllerr> mainWindowController_;
  std::unique_ptr<WinUpdateSoftware> winUpdateSoftware_;
};

// Runs the application on the Qt event loop with the given HID backend until
// it quits (when its main window closes): the main loop and workspace are
// Qt's, and a write past a file-size limit fails with an error instead of
// ending the process; `started` runs once the main window exists. The device objects end
// before the loop and backend do.
int RunApplication(int argc, char** argv, platform::HidBackend& hid, const QString& name,
                   const std::function<void(AppDelegate&)>& started = {});

// Opens the manuals folder in the file browser, or says it is missing in an
// alert over `over` (the main window when none is given).
void OpenManuals(QWidget* over = nullptr);

}  // namespace trimvane
