#include "platform/qt/QtWorkspace.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace trimvane::platform {

bool QtWorkspace::openUrl(const std::string& url) {
  if (url.empty()) return false;
  const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
  // Without a scheme the desktop cannot tell what to open it with.
  if (!target.isValid() || target.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(target);
}

bool QtWorkspace::openFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  // File names are bytes in the local encoding, not necessarily UTF-8.
  const QString local = QFile::decodeName(QByteArray::fromStdString(folder.native()));
  return QDesktopServices::openUrl(QUrl::fromLocalFile(local));
}

bool QtWorkspace::launchProgram(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  QStringList args;
  args.reserve(static_cast<qsizetype>(arguments.size()));
  for (const auto& a : arguments) args.push_back(QString::fromStdString(a));
  return QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(program)), args);
}

}  // namespace trimvane::platform
