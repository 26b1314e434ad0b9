/*
 * Builds preset file dialogs on the shared dialog service, with a common title, filter and
 * starting folder. Each callback is wrapped so that the folder of a chosen file becomes the start
 * of the next dialog. That folder is kept only in memory for this run. Failed imports and exports
 * end in one warning alert, whose detail is printed and, for some failures, also shown.
 */
#include "ui/PresetFileDialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

#include "ui/Texts.h"
#include "vocabulary/PresetFile.h"

namespace trimvane {

namespace {

// Where the last preset file was opened or saved, for this run of the
// program.
std::filesystem::path g_lastFolder;

std::filesystem::path documentsFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when the platform gives no documents location or the location
  // does not exist.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return std::filesystem::path(QFile::encodeName(folder).toStdString());
}

FileDialogOptions presetDialog(const char* titleKey) {
  FileDialogOptions options;
  options.title = Text(titleKey);
  // One filter, built from the localized kind and the suffix as "kind (*.suffix)".
  options.nameFilters = {PresetFileKind() + QStringLiteral(" (*.") + PresetFileSuffix() + QStringLiteral(")")};
  options.directory = PresetFileFolder();
  return options;
}

FileDone remembering(FileDone done) {
  return [done = std::move(done)](std::optional<std::filesystem::path> chosen) {
    // A cancel or a bare file name leaves the remembered folder as it was.
    if (chosen && chosen->has_parent_path()) g_lastFolder = chosen->parent_path();
    if (done) done(std::move(chosen));
  };
}

}  // namespace

QString PresetFileKind() { return Text("sPresetFileKind"); }

QString PresetFileSuffix() {
  // The explicit size means FileType does not need a terminating zero.
  return QString::fromLatin1(PresetFile::FileType.data(), static_cast<qsizetype>(PresetFile::FileType.size()));
}

std::filesystem::path PresetFileFolder() {
  std::error_code ec;
  // The error_code overload does not throw. A remembered folder that has since gone, or cannot be
  // checked, falls back to documents.
  if (!g_lastFolder.empty() && std::filesystem::is_directory(g_lastFolder, ec)) return g_lastFolder;
  return documentsFolder();
}

void ChoosePresetFileToOpen(QWidget* over, FileDone done) {
  dialogs().ChooseFileToOpen(over, presetDialog("tOptionsPdDlgImport"), remembering(std::move(done)));
}

void ChoosePresetFileToSave(QWidget* over, const QString& suggestedName, FileDone done) {
  FileDialogOptions options = presetDialog("tOptionsPdDlgExport");
  options.defaultSuffix = PresetFileSuffix();
  options.suggestedName = suggestedName;
  dialogs().ChooseFileToSave(over, options, remembering(std::move(done)));
}

void ShowPresetFileError(QWidget* over, const std::string& alertTextKey, const std::string& detail) {
  // The detail is always printed when present, whatever the key.
  if (!detail.empty()) std::fprintf(stderr, "trimvane: %s\n", detail.c_str());
  AlertSpec alert;
  alert.style = AlertSpec::Style::Warning;
  alert.message = Text(PresetFile::ErrorTitleKey);
  alert.informative = Text(alertTextKey.c_str());
  // Only for a refused file or a failed save is the detail added to the alert, after a blank line.
  const bool aboutTheFile = alertTextKey == PresetFile::InvalidFileKey || alertTextKey == PresetFile::SaveFailedKey;
  if (aboutTheFile && !detail.empty()) alert.informative += QStringLiteral("\n\n") + QString::fromStdString(detail);
  dialogs().ShowAlert(over, alert);
}

}  // namespace trimvane
