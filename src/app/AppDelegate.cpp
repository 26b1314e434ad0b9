#include "app/AppDelegate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <filesystem>

#include "app/Shared.h"
#include "app/Texts.h"
#include "app/ViewControllerDeviceSelection.h"
#include "app/WinHelp.h"
#include "app/WinUpdateSoftware.h"
#include "platform/Settings.h"
#include "platform/qt/QtMainLoop.h"
#include "platform/qt/QtTextBoundaries.h"
#include "platform/qt/QtWorkspace.h"
#include "platform/Workspace.h"

namespace trimvane {

namespace {
AppDelegate* g_delegate = nullptr;
std::unique_ptr<WinHelp> g_helpWindow;

void modalAlert(const Alert& a) {
  QMessageBox box(QMessageBox::Warning, a.message, a.message, QMessageBox::Ok);
  box.setInformativeText(a.informative);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  box.exec();
}
AlertPresenter g_presenter = &modalAlert;
}  // namespace

void SetAlertPresenter(AlertPresenter presenter) { g_presenter = presenter != nullptr ? presenter : &modalAlert; }
void ShowAlert(const Alert& alert) { g_presenter(alert); }

MainWindowControllerr::MainWindowControllerr() {
  setWindowTitle(QString::fromUtf8(Title));
  setObjectName(QStringLiteral("MainWindow"));
  resize(900, 620);
  setCentralWidget(new ViewControllerDeviceSelection(this));
}

void MainWindowControllerr::closeEvent(QCloseEvent* event) {
  // Without a menu bar that outlives its window, closing the main window
  // ends the application.
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) QApplication::quit();
}

AppDelegate::AppDelegate() {
  g_delegate = this;
  mainWindowController_ = std::make_unique<MainWindowControllerr>();
  buildMenus();
}

AppDelegate::~AppDelegate() {
  g_helpWindow.reset();
  winUpdateSoftware_.reset();
  mainWindowController_.reset();
  if (g_delegate == this) g_delegate = nullptr;
}

AppDelegate* AppDelegate::instance() { return g_delegate; }

WinHelp* AppDelegate::HelpWindow() { return g_helpWindow.get(); }

void AppDelegate::SetHelpWindow(std::unique_ptr<WinHelp> window) { g_helpWindow = std::move(window); }

void AppDelegate::ShowWindowCentred(QWidget* window) {
  if (auto* d = instance(); d != nullptr && d->mainWindowController() != nullptr) {
    const QRect m = d->mainWindowController()->frameGeometry();
    const QSize w = window->frameGeometry().size();
    window->move(static_cast<int>(m.x() + m.width() * 0.5 - w.width() * 0.5),
                 static_cast<int>(m.y() + m.height() * 0.5 - w.height() * 0.5));
  }
  window->show();
  window->raise();
  window->activateWindow();
}

void AppDelegate::buildMenus() {
  auto* bar = mainWindowController_->menuBar();
  auto* app = bar->addMenu(Text("tMenuApplication"));
  app->addAction(Text("tMenuZelvaroWeb"), this, [this] { MenuItemZelvaroWebClick(); });
  app->addAction(Text("tMenuUpdate"), this, [this] { MenuItemUpdateClick(); });
  app->addSeparator();
  auto* quit = app->addAction(Text("tMenuQuit"), qApp, &QApplication::quit);
  quit->setShortcut(QKeySequence::Quit);
  auto* window = bar->addMenu(Text("tMenuWindow"));
  window->addAction(Text("tMenuMainWindow"), this, [this] { MenuItemNewClicked(); });
  auto* help = bar->addMenu(Text("sHelp"));
  auto* helpItem = help->addAction(Text("sHelp"), this, [this] { MenuItemHelpClick(); });
  helpItem->setShortcut(QKeySequence::HelpContents);
  help->addAction(Text("sManual"), this, [this] { MenuItemManualsClick(); });
}

void AppDelegate::MenuItemZelvaroWebClick() {
  platform::workspace().openUrl(platform::settings().text("web/HomePage"));
}

void AppDelegate::MenuItemNewClicked() {
  mainWindowController_->show();
  mainWindowController_->raise();
  mainWindowController_->activateWindow();
}

void AppDelegate::MenuItemUpdateClick() {
  winUpdateSoftware_ = std::make_unique<WinUpdateSoftware>();
  ShowWindowCentred(winUpdateSoftware_.get());
}

void AppDelegate::MenuItemHelpClick() {
  SetHelpWindow(std::make_unique<WinHelp>());
  ShowWindowCentred(HelpWindow());
}

void AppDelegate::MenuItemManualsClick() { OpenManuals(); }

int RunApplication(int argc, char** argv, platform::HidBackend& hid, const QString& name,
                   const std::function<void(AppDelegate&)>& started) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(name);
  QApplication::setApplicationVersion(QStringLiteral(TRIMVANE_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("trimvane"));

  platform::QtMainLoop loop;
  platform::setMainLoop(&loop);
  platform::QtWorkspace workspace;
  platform::setWorkspace(&workspace);
  platform::installQtTextBoundaries();
  platform::setHidBackend(&hid);

  int rc = 0;
  {
    AppDelegate delegate;
    if (started) started(delegate);
    delegate.mainWindowController()->show();
    rc = QApplication::exec();
  }
  // The device objects outlive every window; they (and their USB threads)
  // end here, while the loop and the HID backend they use still exist.
  Shared::Reset();
  platform::setHidBackend(nullptr);
  platform::setWorkspace(nullptr);
  platform::setMainLoop(nullptr);
  return rc;
}

void OpenManuals() {
  const auto folder = platform::resourceDir() / "Manuals";
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) {
    platform::workspace().openFolder(folder);
    return;
  }
  ShowAlert({Text("sManual"), Text("sManualsNotFound")});
}

}  // namespace trimvane
