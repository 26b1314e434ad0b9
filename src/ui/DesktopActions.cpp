/*
 * Turns the desktop requests into calls on the workspace and the MIDI setup launcher. Each outcome
 * other than success becomes a warning alert through the dialog service, with a message and a help
 * text that name what failed and where to change it.
 */
#include "ui/DesktopActions.h"

#include <QFile>
#include <QString>

#include "link/Funcs.h"
#include "platform/Settings.h"
#include "platform/Workspace.h"
#include "ui/DialogService.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

// Path bytes are decoded with the local file-name encoding, not as UTF-8.
QString localPath(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

void tell(QWidget* over, const QString& message, const QString& informative) {
  AlertSpec alert;
  alert.style = AlertSpec::Style::Warning;
  alert.message = message;
  alert.informative = informative;
  dialogs().ShowAlert(over, alert);
}

}  // namespace

void OpenMidiSetup(QWidget* over) {
  // Worked out before the switch so that both failure alerts can name the settings file.
  const QString settingsFile = localPath(platform::userSettingsFile());
  switch (Zeugs::OpenAudioMidiSetup()) {
    case Zeugs::MidiSetup::Started: return;
    case Zeugs::MidiSetup::NotConfigured:
      tell(over, Text("sMidiSetupNotSet"), Text("sMidiSetupNotSetHelp").arg(settingsFile));
      return;
    case Zeugs::MidiSetup::Failed:
      tell(over,
           Text("sMidiSetupFailed")
               .arg(QString::fromStdString(platform::settings().text(Zeugs::MidiSetupSetting))),
           Text("sMidiSetupFailedHelp").arg(settingsFile));
      return;
  }
}

void OpenWebPage(QWidget* over, const std::string& url) {
  // Any false result from the workspace, including an empty or scheme-less address, ends in the
  // alert below.
  if (platform::workspace().openUrl(url)) return;
  tell(over, Text("sWebPageFailed").arg(QString::fromStdString(url)), Text("sWebPageFailedHelp"));
}

void OpenFolder(QWidget* over, const std::filesystem::path& folder) {
  if (platform::workspace().openFolder(folder)) return;
  tell(over, Text("sFolderFailed").arg(localPath(folder)), Text("sFolderFailedHelp"));
}

}  // namespace trimvane
