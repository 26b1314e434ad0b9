#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace trimvane {

// What an alert says. Its texts are shown as plain text, since they may name
// files or presets.
struct AlertSpec {
  enum class Style { Warning, Informational, Critical };
  QString message;      // the first, prominent line
  QString informative;  // the explanation below it
  Style style = Style::Warning;
  QStringList buttons{QStringLiteral("OK")};  // the first is the default; the last answers Esc
  // The button that Esc (and closing the alert) answers, when not the last:
  // for an alert whose last button starts something.
  std::optional<int> escapeButton;
};

// What an open or save dialog asks for.
struct FileDialogOptions {
  QString title;
  QStringList nameFilters;  // "Trimvane preset (*.zPres)"; empty: every file
  QString defaultSuffix;    // save: added to a name typed without one ("zPres")
  QString suggestedName;    // save: the file name proposed
  std::filesystem::path directory;  // empty: the dialog's own choice
};

// The index of the button the user chose.
using AlertDone = std::function<void(int button)>;
// The chosen file, or nothing when the user cancelled.
using FileDone = std::function<void(std::optional<std::filesystem::path>)>;

// Every alert and file dialog of the application goes through this service.
// Each one is modal for the window it is shown over (the main window when
// none is given) and never blocks: the call returns at once and the callback
// runs later from the event loop, once, so it is safe to open one from inside
// a notification handler. A dialog goes with the window it is modal for: when
// that window is destroyed first, the callback never runs. Tests install
// their own service and answer for the user.
class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual void ShowAlert(QWidget* over, const AlertSpec& alert, AlertDone done = {}) = 0;
  virtual void ChooseFileToOpen(QWidget* over, const FileDialogOptions& options, FileDone done) = 0;
  virtual void ChooseFileToSave(QWidget* over, const FileDialogOptions& options, FileDone done) = 0;
};

// The service in use: the application's own (Qt dialogs) unless replaced.
DialogService& dialogs();
// Replaces the service (tests); nullptr restores the application's own.
void setDialogService(DialogService* service);

// The application's own service: QMessageBox and QFileDialog, window-modal,
// opened with open(), deleted when they close.
class QtDialogService final : public DialogService {
 public:
  void ShowAlert(QWidget* over, const AlertSpec& alert, AlertDone done = {}) override;
  void ChooseFileToOpen(QWidget* over, const FileDialogOptions& options, FileDone done) override;
  void ChooseFileToSave(QWidget* over, const FileDialogOptions& options, FileDone done) override;

 private:
  void chooseFile(QWidget* over, const FileDialogOptions& options, bool save, FileDone done);
};

}  // namespace trimvane
