#pragma once

// The base of every window and page of the application.
//
// A new window (settings window, code editor, calibration, help...):
//   class WinFoo : public WindowBase {
//     Q_OBJECT
//    public:
//     WinFoo() : WindowBase("WinFoo", Text("sFoo")) {
//       auto* layout = new QVBoxLayout(this);
//       LblName = MakeLabel(this, "LblName");  // plain text: safe for controller and file text
//       BtnSave = MakeButton(this, "BtnSave", Text("sSave"));
//       platform::Observe(this, EventKeys::BankRead, [this](const platform::UserInfo& i) { ... });
//     }
//    protected:
//     void WindowClosing() override { /* e.g. the discard command unless saved */ }
//   };
// Its owner keeps it (a std::unique_ptr) and calls ShowCentred(): the window is
// laid out and sized, gets the main window as transient parent, is centred on
// it and shown. The title-bar button, Esc, Ctrl+W and close() from code (the
// page closing its settings window) all end in WindowClosing(), once per
// showing, and then in the Closed() signal, by which the owner learns that
// the window has gone. An owner closes a shown window before releasing it:
// destroying it runs no hook. Alerts and file dialogs go through dialogs()
// (app/DialogService.h) with the window as `over`; notifications through
// platform::Observe (platform/qt/QtObserver.h) with the window as receiver.
//
// A page (the content of the main window) derives from PageBase and overrides
// MainWindowWillClose() for what it must do before the main window closes.

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QRadioButton;

namespace trimvane {

class InfoButton;

// A label for text from outside (a controller, a file) or from the
// localisation table: always plain text, so markup in a product string or a
// file name is shown as the characters it is and never loads anything.
QLabel* MakeLabel(QWidget* parent, const char* objectName, const QString& text = {});
// The heading at the top of a window that shows one (its `LblTitle`): one
// style for every window, plain text like MakeLabel.
QLabel* MakeHeading(QWidget* parent, const char* objectName, const QString& text = {});
// A push button named after its outlet.
QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& title = {});
// A check box and a radio button named after their outlets.
QCheckBox* MakeCheck(QWidget* parent, const char* objectName, const QString& text = {});
QRadioButton* MakeRadio(QWidget* parent, const char* objectName, const QString& text = {});
// A help button named after its outlet, with its help text.
InfoButton* MakeInfoButton(QWidget* parent, const char* objectName, const QString& content = {});

// The application's main window, or none (before the application has one).
QWidget* ApplicationMainWindow();
// The application tells the toolkit where its main window is (the toolkit
// sits below the application and cannot ask it); until then, and after a
// reset to none, there is no main window.
void SetApplicationMainWindowSource(std::function<QWidget*()> source);

// Lays the window out and sizes it to its size hint (unless it was sized or
// shown before), makes the main window its transient parent, centres its
// frame on the main window's frame (where it is when there is no main
// window), moves it no further than needed to lie inside the screen's
// available area and shows it in front. No window is made larger than that
// area.
void ShowWindowCentredOnMain(QWidget* window);

// `wanted`, made small enough for the window with its frame to fit the
// available area of the screen it is shown on (never below its minimum size).
QSize BoundedToScreen(const QWidget* window, QSize wanted);
// Moves a top-level window as little as needed for its frame to lie inside
// its screen's available area (its top-left corner stays inside when it is
// larger). A window not yet framed is given room for the title bar and
// borders the window system will add around its client area.
void MoveOntoScreen(QWidget* window);

class WindowBase : public QWidget {
  Q_OBJECT

 public:
  // An auxiliary window with its outlet-style object name and its title.
  WindowBase(const char* objectName, const QString& title);

  void ShowCentred();

 signals:
  // After WindowClosing(), whatever closed the window.
  void Closed();

 protected:
  // The one hook of every close path: the title-bar button, Esc, Ctrl+W and
  // close() from code. Runs once per showing of the window.
  virtual void WindowClosing() {}

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;  // shown and not yet closed
};

class PageBase : public QWidget {
  Q_OBJECT

 public:
  explicit PageBase(const char* objectName, QWidget* parent = nullptr);

  // The main window is about to close (and the application to quit): the
  // page's last word to its controller. Runs before anything else goes.
  virtual void MainWindowWillClose() {}
};

}  // namespace trimvane
