/*
 * Sets up and runs the Qt application. RunApplication installs the Qt main loop, workspace, text
 * boundaries and the given HID backend before any window exists. It then builds an AppDelegate,
 * which records itself as the instance, creates the main window on the device-selection page and
 * fills its menu bar. Closing that window tells the page first, then emits Closed, which quits the
 * event loop. After exec returns, the delegate and its windows go first, then the shared device
 * objects, and last the platform services, cleared in the reverse order of their setup.
 */
#include "app/AppDelegate.h"
#include "app/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <csignal>
#include <filesystem>

#include "app/ViewControllerDeviceSelection.h"
#include "app/WinHelp.h"
#include "app/WinUpdateSoftware.h"
#include "platform/Settings.h"
#include "platform/Workspace.h"
#include "platform/qt/QtMainLoop.h"
#include "platform/qt/QtTextBoundaries.h"
#include "platform/qt/QtWorkspace.h"
#include "ui/DesktopActions.h"
#include "ui/DialogService.h"
#include "ui/Shared.h"
#include "ui/Texts.h"
#include "ui/WindowBase.h"

namespace trimvane {

namespace {
// Set by the AppDelegate constructor and cleared by its destructor only while it still points at
// that object, so the static instance() can reach the live delegate.
AppDelegate* g_delegate = nullptr;
// Kept at file scope so the static HelpWindow and SetHelpWindow can reach it; the delegate's
// destructor destroys it before the main window.
std::unique_ptr<WinHelp> g_helpWindow;
}  // namespace

MainWindowControllerr::MainWindowControllerr() {
  setWindowTitle(QString::fromUtf8(Title));
  setObjectName(QStringLiteral("MainWindow"));
  // The window takes ownership of the page through the parent pointer.
  setCentralWidget(new ViewControllerDeviceSelection(this));
  // No minimum of its own: each page's minimum keeps its controls whole and
  // apart, and a smaller one set here would override it.
  resize(BoundedToScreen(this, QSize(900, 620)));
}

// Closed is emitted only if the event is still accepted after the base handler, so a close that is
// refused leaves the event loop running.
void MainWindowControllerr::closeEvent(QCloseEvent* event) {
  // The page has the last word with its controller, before anything goes.
  if (auto* page = qobject_cast<PageBase*>(centralWidget())) page->MainWindowWillClose();
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit Closed();
}

// The instance is recorded before anything can ask for the main window, window kinds are
// registered before the window is built, and the menus come last because buildMenus needs the
// window's menu bar.
AppDelegate::AppDelegate() {
  g_delegate = this;
  // The lambda looks the delegate up on every call, so it gives null once the delegate is gone
  // instead of a dangling window.
  SetApplicationMainWindowSource([] {
    AppDelegate* delegate = AppDelegate::instance();
    return delegate != nullptr ? static_cast<QWidget*>(delegate->mainWindowController()) : nullptr;
  });
  RegisterWindowKinds();
  mainWindowController_ = std::make_unique<MainWindowControllerr>();
  buildMenus();
}

// Secondary windows are destroyed before the main window they were centred on.
AppDelegate::~AppDelegate() {
  g_helpWindow.reset();
  winUpdateSoftware_.reset();
  mainWindowController_.reset();
  if (g_delegate == this) g_delegate = nullptr;
}

AppDelegate* AppDelegate::instance() { return g_delegate; }

WinHelp* AppDelegate::HelpWindow() { return g_helpWindow.get(); }

void AppDelegate::SetHelpWindow(std::unique_ptr<WinHelp> window) { g_helpWindow = std::move(window); }

void AppDelegate::ShowWindowCentred(QWidget* window) { ShowWindowCentredOnMain(window); }

void AppDelegate::buildMenus() {
  auto* bar = mainWindowController_->menuBar();
  // Each action gets its localized text from the key, an object name for lookup, and a connection
  // to the given member function of this delegate.
  auto item = [this](QMenu* menu, const char* name, const char* key, void (AppDelegate::*action)()) {
    QAction* a = menu->addAction(Text(key), this, action);
    a->setObjectName(QString::fromUtf8(name));
    return a;
  };
  auto* app = bar->addMenu(Text("tMenuApplication"));
  app->setObjectName(QStringLiteral("MenuApplication"));
  MenuItemAbout = item(app, "MenuItemAbout", "tMenuAbout", &AppDelegate::MenuItemAboutClick);
  // The About and Quit roles let Qt move these actions to where the platform expects them, such as
  // the application menu on macOS.
  MenuItemAbout->setMenuRole(QAction::AboutRole);
  app->addSeparator();
  MenuItemZelvaroWeb = item(app, "MenuItemZelvaroWeb", "tMenuZelvaroWeb", &AppDelegate::MenuItemZelvaroWebClick);
  MenuItemUpdate = item(app, "MenuItemUpdate", "tMenuUpdate", &AppDelegate::MenuItemUpdateClick);
  app->addSeparator();
  MenuItemQuit = item(app, "MenuItemQuit", "tMenuQuit", &AppDelegate::MenuItemQuitClick);
  MenuItemQuit->setShortcut(QKeySequence::Quit);
  MenuItemQuit->setMenuRole(QAction::QuitRole);
  auto* window = bar->addMenu(Text("tMenuWindow"));
  window->setObjectName(QStringLiteral("MenuWindow"));
  MenuItemWindow = item(window, "MenuItemWindow", "tMenuMainWindow", &AppDelegate::MenuItemNewClicked);
  auto* help = bar->addMenu(Text("tMenuHelp"));
  help->setObjectName(QStringLiteral("MenuHelp"));
  MenuItemHelp = item(help, "MenuItemHelp", "tMenuHelpItem", &AppDelegate::MenuItemHelpClick);
  MenuItemHelp->setShortcut(QKeySequence::HelpContents);
  MenuItemManuals = item(help, "MenuItemManuals", "tMenuManuals", &AppDelegate::MenuItemManualsClick);
}

void AppDelegate::MenuItemAboutClick() {
  AlertSpec about;
  about.style = AlertSpec::Style::Informational;
  about.message = QString::fromUtf8(MainWindowControllerr::Title);
  // The version string fills the %1 placeholder of the localized text.
  about.informative = Text("sAboutVersion").arg(QStringLiteral(TRIMVANE_VERSION));
  dialogs().ShowAlert(mainWindowController_.get(), about);
}

void AppDelegate::MenuItemZelvaroWebClick() {
  // The address comes from the settings key web/HomePage.
  OpenWebPage(mainWindowController_.get(), platform::settings().text("web/HomePage"));
}

// Brings the main window back and to the front, even after it was hidden.
void AppDelegate::MenuItemNewClicked() {
  mainWindowController_->show();
  mainWindowController_->raise();
  mainWindowController_->activateWindow();
}

void AppDelegate::MenuItemUpdateClick() {
  // Each click builds a new update window; the assignment destroys the one opened before.
  winUpdateSoftware_ = std::make_unique<WinUpdateSoftware>();
  ShowWindowCentred(winUpdateSoftware_.get());
}

void AppDelegate::MenuItemHelpClick() {
  SetHelpWindow(std::make_unique<WinHelp>());
  ShowWindowCentred(HelpWindow());
}

void AppDelegate::MenuItemManualsClick() { OpenManuals(mainWindowController_.get()); }

// A visible main window is closed, so its page is told and Closed quits the loop; a hidden one
// cannot be closed that way, so the application quits directly.
void AppDelegate::MenuItemQuitClick() {
  if (mainWindowController_->isVisible())
    mainWindowController_->close();
  else
    QApplication::quit();
}

int RunApplication(int argc, char** argv, platform::HidBackend& hid, const QString& name,
                   const std::function<void(AppDelegate&)>& started) {
  // Past a file-size limit (ulimit -f) a write then fails with an error, which
  // an export reports and cleans up after, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  QApplication::setApplicationName(name);
  QApplication::setApplicationVersion(QStringLiteral(TRIMVANE_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("trimvane"));

  // The platform services are installed before the delegate is built, because its windows use them
  // from their constructors on.
  platform::QtMainLoop loop;
  platform::setMainLoop(&loop);
  platform::QtWorkspace workspace;
  platform::setWorkspace(&workspace);
  platform::installQtTextBoundaries();
  platform::setHidBackend(&hid);

  int rc = 0;
  {
    // The inner scope destroys the delegate and all its windows before Shared::Reset runs.
    AppDelegate delegate;
    QObject::connect(delegate.mainWindowController(), &MainWindowControllerr::Closed, &app, &QApplication::quit);
    // The hook runs after the window exists but before it is shown and before the event loop
    // starts.
    if (started) started(delegate);
    delegate.mainWindowController()->show();
    rc = QApplication::exec();
  }
  // The device objects outlive every window; they (and their USB threads)
  // end here, while the loop and the HID backend they use still exist.
  Shared::Reset();
  // Cleared in the reverse order of their setup.
  platform::setHidBackend(nullptr);
  platform::setWorkspace(nullptr);
  platform::setMainLoop(nullptr);
  return rc;
}

void OpenManuals(QWidget* over) {
  const auto folder = platform::resourceDir() / "Manuals";
  // With the error_code overload, a filesystem error counts as a missing folder instead of
  // throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) {
    OpenFolder(over, folder);
    return;
  }
  AlertSpec alert;
  alert.message = Text("sManual");
  alert.informative = Text("sManualsNotFound");
  dialogs().ShowAlert(over, alert);
}

}  // namespace trimvane
