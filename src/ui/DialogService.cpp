/*
 * Routes every dialog through one replaceable service whose default builds Qt dialogs. Each dialog
 * is made parentless or parented to a visible window, set to delete itself on close and opened
 * without blocking. Its finished signal turns the outcome into a button index or an optional path
 * for the caller's callback.
 */
#include "ui/DialogService.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

#include "ui/WindowBase.h"

namespace trimvane {

namespace {

QtDialogService g_qtDialogs;
// Always points at a service: setDialogService falls back to the built-in Qt one when given
// nullptr.
DialogService* g_dialogs = &g_qtDialogs;

// The window a dialog is modal for: the given widget's window while it is
// shown, else the main window; none (modal for the application) while neither
// exists.
QWidget* modalParent(QWidget* over) {
  // A hidden window cannot host a window-modal dialog, so the main window is used instead; it may
  // be null.
  if (over != nullptr && over->window()->isVisible()) return over->window();
  return ApplicationMainWindow();
}

void makeModalFor(QWidget* dialog, QWidget* parent) {
  // Window modality needs a parent, so without one the dialog blocks the whole application.
  dialog->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  // The dialog deletes itself after closing. This is why the finished connections use the dialog
  // as their context.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
}

QMessageBox::Icon iconOf(AlertSpec::Style style) {
  switch (style) {
    case AlertSpec::Style::Informational: return QMessageBox::Information;
    case AlertSpec::Style::Critical: return QMessageBox::Critical;
    case AlertSpec::Style::Warning: break;
  }
  // Warning, and any value outside the enum, get the warning icon.
  return QMessageBox::Warning;
}

}  // namespace

DialogService& dialogs() { return *g_dialogs; }

void setDialogService(DialogService* service) { g_dialogs = service != nullptr ? service : &g_qtDialogs; }

void QtDialogService::ShowAlert(QWidget* over, const AlertSpec& alert, AlertDone done) {
  QWidget* parent = modalParent(over);
  auto* box = new QMessageBox(iconOf(alert.style), QApplication::applicationName(), alert.message,
                              QMessageBox::NoButton, parent);
  box->setObjectName(QStringLiteral("Alert"));
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(alert.informative);
  // QMessageBox shows its informative text in a label of its own that
  // follows the main text's format only for rich text; keep it plain too.
  for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  // An empty button list still gets one OK, so front() below always exists.
  const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
  // Shared so the finished handler can still reach the buttons after this function returns.
  auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
  for (const QString& title : titles)
    buttons->push_back(box->addButton(title, buttons->empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
  box->setDefaultButton(static_cast<QPushButton*>(buttons->front()));
  const int last = static_cast<int>(buttons->size()) - 1;
  // An unset or out-of-range escapeButton falls back to the last button. With three buttons and
  // escapeButton 5, escape becomes 2.
  const int escape = alert.escapeButton && *alert.escapeButton >= 0 && *alert.escapeButton <= last
                         ? *alert.escapeButton
                         : last;
  box->setEscapeButton((*buttons)[static_cast<std::size_t>(escape)]);
  makeModalFor(box, parent);
  // Because the connection's context is box, the handler goes away when the box is deleted.
  QObject::connect(box, &QMessageBox::finished, box, [box, buttons, escape, done = std::move(done)](int) {
    int index = escape;  // closed without a button: as Esc
    // If no listed button was clicked, index keeps the Esc button.
    for (std::size_t i = 0; i < buttons->size(); ++i)
      if ((*buttons)[i] == box->clickedButton()) index = static_cast<int>(i);
    if (done) done(index);
  });
  // open() returns at once; the answer arrives later through finished.
  box->open();
}

void QtDialogService::ChooseFileToOpen(QWidget* over, const FileDialogOptions& options, FileDone done) {
  chooseFile(over, options, false, std::move(done));
}

void QtDialogService::ChooseFileToSave(QWidget* over, const FileDialogOptions& options, FileDone done) {
  chooseFile(over, options, true, std::move(done));
}

void QtDialogService::chooseFile(QWidget* over, const FileDialogOptions& options, bool save, FileDone done) {
  QWidget* parent = modalParent(over);
  auto* dialog = new QFileDialog(parent, options.title);
  dialog->setObjectName(save ? QStringLiteral("SaveFileDialog") : QStringLiteral("OpenFileDialog"));
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Open accepts only an existing file, while save accepts any name.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!options.nameFilters.isEmpty()) dialog->setNameFilters(options.nameFilters);
  if (!options.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(options.defaultSuffix);
  if (!options.directory.empty()) dialog->setDirectory(QFile::decodeName(options.directory.c_str()));
  // A proposed name applies only when saving.
  if (save && !options.suggestedName.isEmpty()) dialog->selectFile(options.suggestedName);
  makeModalFor(dialog, parent);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    std::optional<std::filesystem::path> chosen;
    const QStringList files = dialog->selectedFiles();
    // A cancel, or an accept with no selection, leaves chosen empty. A chosen name is encoded back
    // to local file-name bytes.
    if (result == QDialog::Accepted && !files.isEmpty())
      chosen = std::filesystem::path(QFile::encodeName(files.front()).toStdString());
    if (done) done(std::move(chosen));
  });
  dialog->open();
}

}  // namespace trimvane
