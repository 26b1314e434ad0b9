#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include "ui/WindowBase.h"

#include <chrono>
#include <string>
#include <string_view>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

namespace trimvane {

// Where and how the update window asks. The application uses fromSettings();
// tests point it at a local server with their own certificate authority.
struct UpdateCheckOptions {
  // GET of this address; anything but https is refused before a request.
  QUrl endpoint;
  // Trusted certificates and the like; peer verification is always forced on.
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  // A request with no traffic for this long counts as unreachable.
  std::chrono::milliseconds transferTimeout{30000};
  // Our own version as the application states it.
  std::string ownVersion = TRIMVANE_VERSION;
  // Download links are followed only on this host.
  std::string linkHost;

  // https://<web/UpdateHost>/update.php on the default port, with the
  // system's certificate authorities; links only on that same host.
  static UpdateCheckOptions fromSettings();
};

// Update: asks the maker's update host for the newest version of this
// application, compares it with our own and offers the download address.
// The request lives and dies with the window: destroying the window, or
// trying again, cancels a pending one. A failure is stated once, in the
// status, naming the host; the line below it only gives the advice.
class WinUpdateSoftware : public WindowBase {
  Q_OBJECT

 public:
  WinUpdateSoftware();
  explicit WinUpdateSoftware(UpdateCheckOptions options);
  ~WinUpdateSoftware() override;

  QPushButton* BtnTryAgain;
  QPushButton* BtnUpdate;
  QLabel* TxtStatus;
  QProgressBar* PrBStatus;  // indeterminate while the check runs
  QLabel* TxtCurrentVersion;
  QLabel* TxtNoInternet;

  // Our own version as a number; stays 1000.0 (nothing counts as newer) when
  // the version string does not read as one.
  double currentVersionDouble = 1000.0;
  // The download address of the last reply, as the reply wrote it.
  std::string updateLink;

  void ResetControls();
  void StartCheck();
  void ReadCurrentVersion();
  void ParseReply(std::string_view body);
  void BtnTryAgainClick();
  void BtnUpdateClick();

 private:
  void Request();
  void ReplyData();
  void ReplyFinished();
  // Forgets the pending request, if any, and closes its connection; its
  // signals no longer reach this window.
  void CancelPending();
  // Ends a check that produced no result: the busy indicator stops, the
  // status says why, and the user may try again.
  void ShowFailure(const QString& status, bool unreachable);
  void StopProgress();
  QString HostName() const;

  UpdateCheckOptions options_;
  QNetworkAccessManager* network_;
  QNetworkReply* reply_ = nullptr;
  QByteArray body_;
};

}  // namespace trimvane
