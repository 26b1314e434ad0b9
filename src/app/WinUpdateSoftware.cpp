/*
 * Asks the update host whether a newer release exists and offers its download link. The
 * constructor builds the window, starts the check and then reads the program's own version.
 * Request sends one https GET; ReplyData gathers the body up to kUpdateReplyCap, and ReplyFinished
 * checks the status, error, size, media type and UTF-8 before ParseReply turns the body into one
 * of three outcomes. reply_ holds the single pending reply; the handlers act only while their
 * reply is still reply_, and CancelPending clears it. Each result or failure stops the progress
 * bar and shows Try Again.
 */
#include "app/WinUpdateSoftware.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSslSocket>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

#include "app/UpdateCheck.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"
#include "ui/DesktopActions.h"
#include "ui/Texts.h"

namespace trimvane {

// The endpoint is https, then the UpdateHost setting, then /update.php. The host is set in strict
// mode, so a host that QUrl rejects leaves the URL invalid, and Request reports that instead of
// sending. The same host is what download links are checked against.
UpdateCheckOptions UpdateCheckOptions::fromSettings() {
  UpdateCheckOptions options;
  options.linkHost = platform::settings().text("web/UpdateHost");
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(QString::fromStdString(options.linkHost), QUrl::StrictMode);
  url.setPath(QStringLiteral("/update.php"));
  options.endpoint = url;
  return options;
}

WinUpdateSoftware::WinUpdateSoftware() : WinUpdateSoftware(UpdateCheckOptions::fromSettings()) {}

WinUpdateSoftware::WinUpdateSoftware(UpdateCheckOptions options)
    : WindowBase("WinUpdateSoftware", QStringLiteral("Update")),
      options_(std::move(options)),
      network_(new QNetworkAccessManager(this)) {
  TxtCurrentVersion = MakeLabel(this, "TxtCurrentVersion");
  TxtStatus = MakeLabel(this, "TxtStatus");
  TxtStatus->setWordWrap(true);
  PrBStatus = new QProgressBar(this);
  PrBStatus->setObjectName(QStringLiteral("PrBStatus"));
  PrBStatus->setTextVisible(false);
  TxtNoInternet = MakeLabel(this, "TxtNoInternet", Text("sSoftwareUpdateDlgNoInternet"));
  TxtNoInternet->setWordWrap(true);
  BtnTryAgain = MakeButton(this, "BtnTryAgain", Text("sSoftwareUpdateDlgCheckagain"));
  BtnUpdate = MakeButton(this, "BtnUpdate", QStringLiteral("Download"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BtnTryAgain);
  buttons->addWidget(BtnUpdate);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TxtCurrentVersion);
  layout->addWidget(TxtStatus);
  layout->addWidget(PrBStatus);
  layout->addWidget(TxtNoInternet);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setMinimumWidth(400);

  connect(BtnTryAgain, &QPushButton::clicked, this, [this] { BtnTryAgainClick(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });

  ResetControls();
  StartCheck();
  // The reply arrives through the event loop, so our own version is known
  // before any reply is read.
  ReadCurrentVersion();
}

// Disconnects and aborts any pending reply, so none of its signals reach a destroyed window.
WinUpdateSoftware::~WinUpdateSoftware() { CancelPending(); }

// Hides everything except the version line and disables Download until a check allows it.
void WinUpdateSoftware::ResetControls() {
  StopProgress();
  BtnTryAgain->hide();
  TxtNoInternet->hide();
  TxtStatus->hide();
  BtnUpdate->setEnabled(false);
}

// The earlier reply is cancelled first so its signals are dropped. The link is cleared so Download
// cannot open a link from a previous check.
void WinUpdateSoftware::StartCheck() {
  CancelPending();
  ResetControls();
  updateLink.clear();
  TxtStatus->setText(Text("sSoftwareUpdateDlgChecking"));
  TxtStatus->show();
  PrBStatus->setRange(0, 0);  // indeterminate: turns until stopped
  PrBStatus->show();
  Request();
}

// An empty version changes nothing. A version that does not read leaves currentVersionDouble as it
// was, but is still shown in the label.
void WinUpdateSoftware::ReadCurrentVersion() {
  const std::string& version = options_.ownVersion;
  if (version.empty()) return;
  if (const auto number = readVersionNumber(version)) {
    currentVersionDouble = *number;
  } else {
    std::fprintf(stderr, "trimvane: own version \"%s\" is not a number; no update will count as newer\n",
                 version.c_str());
  }
  TxtCurrentVersion->setText(Text("sCurrentVersion") + QStringLiteral(": ") + QString::fromStdString(version));
}

// Download is enabled only for a newer version whose link passes isSafeUpdateLink; otherwise it
// stays disabled from ResetControls. A link on another host is logged and left unusable.
void WinUpdateSoftware::ParseReply(std::string_view body) {
  const UpdateReply reply = parseUpdateReply(body, currentVersionDouble);
  updateLink = reply.updateLink;
  switch (reply.outcome()) {
    case UpdateOutcome::NewVersion: {
      TxtStatus->setText(Text("sSoftwareUpdateDlgNewVersionAvail"));
      const bool safe = isSafeUpdateLink(updateLink, options_.linkHost);
      if (!safe && !updateLink.empty())
        std::fprintf(stderr, "trimvane: update link \"%s\" ignored: not an https address on %s\n",
                     updateLink.c_str(), options_.linkHost.c_str());
      BtnUpdate->setEnabled(safe);
      break;
    }
    case UpdateOutcome::AlreadyNewest:
      TxtStatus->setText(Text("sSoftwareUpdateDlgAlreadyNewest"));
      break;
    case UpdateOutcome::ErrorLater:
      TxtStatus->setText(Text("sSoftwareUpdateDlgErrorLater"));
      break;
  }
  StopProgress();
  // A result replaces whatever an earlier check said.
  TxtNoInternet->hide();
  BtnTryAgain->show();
  TxtStatus->show();
}

void WinUpdateSoftware::BtnTryAgainClick() { StartCheck(); }

// The link is checked again at click time, so a stored link that failed the check is never opened.
void WinUpdateSoftware::BtnUpdateClick() {
  if (!isSafeUpdateLink(updateLink, options_.linkHost)) return;
  OpenWebPage(this, updateLink);
}

// An endpoint that is invalid, not https or without a host is reported without touching the
// network.
void WinUpdateSoftware::Request() {
  const QUrl& url = options_.endpoint;
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
    ShowFailure(Text("sSoftwareUpdateDlgUnreachable")
                    .arg(HostName(), Text("sSoftwareUpdateDlgNotHttps").arg(url.toDisplayString())),
                true);
    return;
  }
  QNetworkRequest request(url);
  QSslConfiguration ssl = options_.ssl;
  // The configured SSL settings are copied, and peer verification is forced whatever mode they
  // carried.
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  request.setSslConfiguration(ssl);
  request.setTransferTimeout(static_cast<int>(options_.transferTimeout.count()));
  // A redirect may not leave the update host nor drop to plain http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

  // Cleared so the new reply's bytes are not appended to an earlier one's.
  body_.clear();
  QNetworkReply* reply = network_->get(request);
  reply_ = reply;
  // A reply that was cancelled is no longer reply_; its late signals are
  // dropped.
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    if (reply == reply_) ReplyData();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    if (reply == reply_) ReplyFinished();
  });
}

// Checked after each chunk, so a reply is dropped as soon as it passes the cap. For example, 65
// 537 bytes in total cancel it and show ErrorLater without the no-internet hint.
void WinUpdateSoftware::ReplyData() {
  body_ += reply_->readAll();
  if (static_cast<std::size_t>(body_.size()) <= kUpdateReplyCap) return;
  std::fprintf(stderr, "trimvane: update reply from %s is larger than %zu bytes; ignored\n",
               qPrintable(HostName()), kUpdateReplyCap);
  CancelPending();
  body_.clear();
  ShowFailure(Text("sSoftwareUpdateDlgErrorLater"), false);
}

void WinUpdateSoftware::ReplyFinished() {
  // reply_ is cleared first, so the reply is no longer current. deleteLater keeps the object valid
  // until control returns to the event loop, so it can still be read below.
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  reply->deleteLater();
  if (reply->isOpen()) body_ += reply->readAll();
  const QByteArray body = std::exchange(body_, QByteArray());

  // A status outside 200 to 299 is reported with its number. A missing status, meaning no HTTP
  // answer, falls through to the error branch.
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
    ShowFailure(Text("sSoftwareUpdateDlgServerStatus").arg(HostName(), QString::number(status.toInt())), true);
    return;
  }
  if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
    // Our own cancellations never get here, so a cancelled reply is one the
    // transfer time-out ended.
    const QString reason =
        reply->error() == QNetworkReply::OperationCanceledError
            ? Text("sSoftwareUpdateDlgNoAnswer").arg(options_.transferTimeout.count() / 1000.0)
            : reply->errorString();
    ShowFailure(Text("sSoftwareUpdateDlgUnreachable").arg(HostName(), reason), true);
    return;
  }

  // The size is checked again because the final readAll may have pushed the body past the cap.
  // mediaTypeOf drops parameters and case, so "Text/HTML; charset=UTF-8" passes.
  const QByteArray contentType = reply->rawHeader("Content-Type");
  const char* wrong = nullptr;
  if (static_cast<std::size_t>(body.size()) > kUpdateReplyCap)
    wrong = "it is too large";
  else if (mediaTypeOf(std::string_view(contentType.constData(), static_cast<std::size_t>(contentType.size()))) !=
           "text/html")
    wrong = "its media type is not text/html";
  else if (!platform::IsValidUtf8(std::string_view(body.constData(), static_cast<std::size_t>(body.size()))))
    wrong = "it is not UTF-8 text";
  if (wrong != nullptr) {
    std::fprintf(stderr, "trimvane: update reply from %s ignored: %s (Content-Type \"%s\")\n",
                 qPrintable(HostName()), wrong, contentType.constData());
    ShowFailure(Text("sSoftwareUpdateDlgErrorLater"), false);
    return;
  }
  ParseReply(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

// reply_ is cleared and the handlers are disconnected before the abort, so no signal from the
// aborted reply is acted on.
void WinUpdateSoftware::CancelPending() {
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  if (reply == nullptr) return;
  QObject::disconnect(reply, nullptr, this, nullptr);
  reply->abort();
  reply->deleteLater();
}

// unreachable chooses whether the no-internet hint shows: true for network and status failures,
// false for replies that arrived but were rejected.
void WinUpdateSoftware::ShowFailure(const QString& status, bool unreachable) {
  StopProgress();
  updateLink.clear();
  BtnUpdate->setEnabled(false);
  TxtStatus->setText(status);
  TxtStatus->show();
  TxtNoInternet->setVisible(unreachable);
  BtnTryAgain->show();
}

// Setting the range back from busy (0 to 0) to 0 to 1 stops the animation.
void WinUpdateSoftware::StopProgress() {
  PrBStatus->setRange(0, 1);
  PrBStatus->setValue(0);
  PrBStatus->hide();
}

// Falls back to the configured host when the endpoint has none, so messages still name a host.
QString WinUpdateSoftware::HostName() const {
  const QString host = options_.endpoint.host();
  return host.isEmpty() ? QString::fromStdString(options_.linkHost) : host;
}

}  // namespace trimvane
