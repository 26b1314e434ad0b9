/*
 * Tests the update check at two levels: first the pure functions that read a version number, parse
 * a reply body, vet a download link, normalise a media type and check UTF-8, then the update
 * window itself against a real HTTPS exchange. TestServer listens on a free loopback port with the
 * test certificate, records each request head and answers with one canned HTTP response, or stays
 * silent. UpdateWindowTest points the window's options at that server, trusting the test
 * authority, and installs a RecordingWorkspace so links are collected instead of opened. Each
 * window test opens the window, spins the event loop until "Try again" shows, then checks the
 * status text, busy bar, no-internet line and download button.
 */
#include "app/UpdateCheck.h"
#include "app/WinUpdateSoftware.h"

#include <gtest/gtest.h>

#include "QtTestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Localisation.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"
#include "platform/Workspace.h"

// Readable failure messages for texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace trimvane {
namespace {

using namespace std::chrono_literals;
using test::QtApplicationEnvironment;
using test::spinUntil;

// ---------------------------------------------------------------------------
// Reading a reply

TEST(UpdateVersionNumber, OnlyPlainDecimalsRead) {
  // An empty value means the text must be rejected rather than read as some number.
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  // Only digits with at most one dot between two digit runs are accepted, and leading zeros are
  // allowed ("007.50" reads 7.5). Signs, any whitespace, exponents, hex, inf or nan, a bare
  // leading or trailing dot, a comma and non-ASCII digits all reject. The last case is 10^400,
  // above the largest double (about 1.8e308), so it must fail rather than become infinity.
  const std::vector<Case> cases = {
      {"1", 1.0},
      {"1.23", 1.23},
      {"0.1", 0.1},
      {"007.50", 7.5},
      {"1.40", 1.4},
      {"", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1.5", std::nullopt},
      {"\t1.5", std::nullopt},
      {"1.5 ", std::nullopt},
      {"1.5\r", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"INFINITY", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {"1.", std::nullopt},
      {".5", std::nullopt},
      {"1,5", std::nullopt},
      {"\xD9\xA1", std::nullopt},              // ARABIC-INDIC DIGIT ONE
      {"1" + std::string(400, '0'), std::nullopt},  // beyond a double
  };
  // The quoted text is streamed with a failure so the failing case can be told apart.
  for (const auto& c : cases) {
    EXPECT_EQ(readVersionNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

// The parse must not depend on the C locale, where a decimal comma would otherwise make "1,5"
// readable and "1.5" not.
TEST(UpdateVersionNumber, TheUsersLocaleDoesNotChangeTheDecimalPoint) {
  // The name is copied into a std::string because the pointer setlocale returns may be overwritten
  // by the next setlocale call.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const char* commaLocale = nullptr;
  // The first of these comma locales that the system accepts is used; names vary between systems,
  // so several spellings are tried.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      commaLocale = name;
      break;
    }
  }
  // When every attempt failed, the locale was never changed, so skipping needs no restore.
  if (commaLocale == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const auto point = readVersionNumber("1.5");
  const auto comma = readVersionNumber("1,5");
  // The locale is restored before any expectation, so later tests run in the original locale
  // whether or not these pass.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(point, 1.5) << commaLocale;
  EXPECT_EQ(comma, std::nullopt) << commaLocale;
}

// The cases show the reply rules. Lines end only at CRLF, and empty lines are dropped. A line is
// found by its key without regard to case, but only exact-case keys are removed. So
// "newestversionmac:2.0" keeps its key and its value cannot be read. "1.NewestVersionMac:5" loses
// the inner key too and reads 1.5. Versions compare as decimals, so 1.4 beats 1.35. Any single
// newer line makes the outcome NewVersion, and the last link line wins.
TEST(UpdateReplyParsing, LinesKeysAndVersionsFollowTheReplyRules) {
  const std::string link = "https://zelvaro.example/get/trimvane";
  struct Case {
    const char* name;
    std::string body;
    double current;
    UpdateOutcome outcome;
    std::string link;
  };
  const std::vector<Case> cases = {
      {"newer with link", "NewestVersionMac:1.40\r\nUpdateLink:" + link + "\r\n", 1.35, UpdateOutcome::NewVersion,
       link},
      {"same version", "NewestVersionMac:1.40\r\nUpdateLink:" + link + "\r\n", 1.40, UpdateOutcome::AlreadyNewest,
       link},
      {"older version", "NewestVersionMac:0.9\r\n", 1.0, UpdateOutcome::AlreadyNewest, ""},
      {"no link line", "NewestVersionMac:2.0\r\n", 1.0, UpdateOutcome::NewVersion, ""},
      {"decimal, not dotted: 1.4 beats 1.35", "NewestVersionMac:1.4", 1.35, UpdateOutcome::NewVersion, ""},
      {"any newer line decides", "NewestVersionMac:1.0\r\nNewestVersionMac:9.0\r\n", 2.0,
       UpdateOutcome::NewVersion, ""},
      {"LF alone does not end a line", "NewestVersionMac:1.40\nUpdateLink:" + link + "\n", 1.35,
       UpdateOutcome::ErrorLater, ""},
      {"lower-case key passes the test but stays", "newestversionmac:2.0\r\n", 1.0, UpdateOutcome::ErrorLater, ""},
      {"every exact-case key is removed", "NewestVersionMac:1.NewestVersionMac:5\r\n", 1.0,
       UpdateOutcome::NewVersion, ""},
      {"empty lines dropped", "\r\n\r\nNewestVersionMac:1.0\r\n\r\n", 1.0, UpdateOutcome::AlreadyNewest, ""},
      {"no version line", "UpdateLink:" + link + "\r\n", 1.0, UpdateOutcome::ErrorLater, link},
      {"dotted version", "NewestVersionMac:1.2.3\r\n", 1.0, UpdateOutcome::ErrorLater, ""},
      {"leading space", "NewestVersionMac: 1.5\r\n", 1.0, UpdateOutcome::ErrorLater, ""},
      {"inf", "NewestVersionMac:inf\r\n", 1.0, UpdateOutcome::ErrorLater, ""},
      {"hex", "NewestVersionMac:0x10\r\n", 1.0, UpdateOutcome::ErrorLater, ""},
      {"exponent", "NewestVersionMac:1e3\r\n", 1.0, UpdateOutcome::ErrorLater, ""},
      {"later link line wins", "UpdateLink:https://a\r\nUpdateLink:https://b\r\n", 1.0, UpdateOutcome::ErrorLater,
       "https://b"},
      {"link key in another case stays in the link", "updatelink:" + link + "\r\n", 1.0, UpdateOutcome::ErrorLater,
       "updatelink:" + link},
      {"empty body", "", 1.0, UpdateOutcome::ErrorLater, ""},
  };
  // Outcome and link are checked separately: a link is still returned when the outcome is
  // ErrorLater, as in the "no version line" case.
  for (const auto& c : cases) {
    const UpdateReply r = parseUpdateReply(c.body, c.current);
    EXPECT_EQ(r.outcome(), c.outcome) << c.name;
    EXPECT_EQ(r.updateLink, c.link) << c.name;
  }
}

// A link passes only with an https scheme in any case, a host equal to the given one ignoring
// case, no user part, and no whitespace or control characters anywhere. With an empty expected
// host, every link fails.
TEST(UpdateLink, OnlyHttpsOnTheUpdateHostIsFollowed) {
  const std::string host = "zelvaro.example";
  struct Case {
    const char* link;
    bool safe;
  };
  const std::vector<Case> cases = {
      {"https://zelvaro.example/get/trimvane-1.4.tar.gz", true},
      {"HTTPS://Zelvaro.Example/get", true},
      {"https://zelvaro.example", true},
      {"http://zelvaro.example/get", false},
      {"ftp://zelvaro.example/get", false},
      {"https://other.example/get", false},
      {"https://zelvaro.example.other.example/get", false},
      {"https://zelvaro.example@other.example/get", false},
      {"https://user@zelvaro.example/get", false},
      {"https:///get", false},
      {"//zelvaro.example/get", false},
      {"zelvaro.example/get", false},
      {" https://zelvaro.example/get", false},
      {"https://zelvaro.example/get me", false},
      {"https://zelvaro.example/get\n", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  // Each link is quoted in the failure output, so one with leading or trailing whitespace can be
  // seen.
  for (const auto& c : cases) EXPECT_EQ(isSafeUpdateLink(c.link, host), c.safe) << '"' << c.link << '"';
  EXPECT_FALSE(isSafeUpdateLink("https://zelvaro.example/get", "")) << "no host set: nothing is safe";
}

// The media type is cut at the first ';', trimmed and lower-cased; "text/htmlx" stays distinct, so
// a prefix match would fail this test.
TEST(UpdateReplyChecks, MediaTypeIgnoresParametersAndCase) {
  EXPECT_EQ(mediaTypeOf("text/html"), "text/html");
  EXPECT_EQ(mediaTypeOf("text/html; charset=UTF-8"), "text/html");
  EXPECT_EQ(mediaTypeOf(" Text/HTML ;charset=utf-8"), "text/html");
  EXPECT_EQ(mediaTypeOf("text/plain"), "text/plain");
  EXPECT_EQ(mediaTypeOf("text/htmlx"), "text/htmlx");
  EXPECT_EQ(mediaTypeOf(""), "");
}

// A reply body is read only when it is strict UTF-8.
TEST(UpdateReplyChecks, Utf8MustBeWellFormed) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // Overlong forms, surrogates, code points above U+10FFFF, truncated sequences and stray
  // continuation bytes must all be refused; a byte-order mark is accepted as ordinary UTF-8.
  const std::vector<Case> cases = {
      {"NewestVersionMac:1.0", true},
      {"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9D\x84\x9E", true},  // two-, three- and four-byte forms
      {"\xEF\xBB\xBFNewestVersionMac:1.0", true},               // a byte-order mark is still UTF-8
      {"\xFF", false},
      {"caf\xE9", false},             // Latin-1
      {"\xC0\xAF", false},            // overlong "/"
      {"\xE0\x80\xAF", false},        // overlong "/"
      {"\xED\xA0\x80", false},        // a surrogate
      {"\xF4\x90\x80\x80", false},    // above U+10FFFF
      {"\xE2\x82", false},            // cut short
      {"\x80", false},                // a lone continuation byte
  };
  // PrintToString escapes the raw bytes, so an invalid sequence is readable in the failure output.
  for (const auto& c : cases) EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

// ---------------------------------------------------------------------------
// The window against an HTTPS server on loopback

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);

// Files come from the directory named by TRIMVANE_UPDATE_TEST_DATA; a file that cannot be opened
// yields an empty array, not a failure here.
QByteArray readData(const char* name) {
  QFile file(QStringLiteral(TRIMVANE_UPDATE_TEST_DATA "/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The default trust store plus the test authority, so the loopback server's certificate verifies;
// the "untrusted" case drops back to the default store alone.
QSslConfiguration trustingTestAuthority() {
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.addCaCertificates(QSslCertificate::fromData(readData("test-ca.pem"), QSsl::Pem));
  return ssl;
}

QByteArray httpResponse(int status, const QByteArray& contentType, const QByteArray& body) {
  // The reason phrase is "OK" for 200 and "Not Found" for every other status; the tests only send
  // 200 and 404.
  QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") + "\r\n";
  // An empty type omits the header entirely, which is how the "no media type" case is built.
  if (!contentType.isEmpty()) r += "Content-Type: " + contentType + "\r\n";
  r += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  return r;
}

// An HTTPS server on 127.0.0.1 with the test certificate. It answers every
// request with one canned response, or keeps silent while `response` is
// empty, and counts the connections the client gave up on.
class TestServer {
 public:
  // The key is loaded as EC, and VerifyNone asks the client for no certificate. Port 0 lets the
  // system pick a free port, which url() reads back afterwards.
  TestServer() {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate(readData("server.pem"), QSsl::Pem));
    ssl.setPrivateKey(QSslKey(readData("server.key"), QSsl::Ec, QSsl::Pem));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(ssl);
    // accept runs in the server's own context each time the server reports that a connection is
    // waiting.
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] { accept(); });
    listening_ = server_.listen(QHostAddress::LocalHost, 0);
  }

  bool listening() const { return listening_; }
  QUrl url() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1/update.php").arg(server_.serverPort()));
  }
  void close() { server_.close(); }

  // The response is read only when a request head completes, so a test may change it after an
  // earlier request has arrived and leave that one unanswered.
  QByteArray response;           // empty: never answer
  std::vector<QByteArray> heads;  // request lines and headers received
  int abandoned = 0;             // connections the client closed before an answer

 private:
  // Drains every pending connection. The buffer and the answered flag sit in shared pointers
  // because both lambdas on the socket hold them.
  void accept() {
    while (QTcpSocket* next = server_.nextPendingConnection()) {
      auto* socket = qobject_cast<QSslSocket*>(next);
      auto received = std::make_shared<QByteArray>();
      auto answered = std::make_shared<bool>(false);
      // Bytes are gathered until the blank line that ends the head; only then is the head recorded
      // and, if a response is set, sent once.
      auto read = [this, socket, received, answered] {
        *received += socket->readAll();
        const auto end = received->indexOf("\r\n\r\n");
        if (end < 0 || *answered) return;
        heads.push_back(received->left(end));
        if (response.isEmpty()) return;
        *answered = true;
        socket->write(response);
        // disconnectFromHost closes only after the written response has gone out, matching the
        // Connection: close header.
        socket->disconnectFromHost();
      };
      QObject::connect(socket, &QSslSocket::readyRead, socket, read);
      // A disconnect before any answer means the client gave up, which the try-again and closing
      // tests count. deleteLater defers the deletion to the event loop, since the socket is still
      // emitting this signal.
      QObject::connect(socket, &QSslSocket::disconnected, socket, [this, socket, answered] {
        if (!*answered) ++abandoned;
        socket->deleteLater();
      });
      // Bytes that arrived before readyRead was connected are read at once rather than waiting for
      // more data.
      read();
    }
  }

  QSslServer server_;
  bool listening_ = false;
};

// Remembers what the window asked the desktop to open.
class RecordingWorkspace : public platform::Workspace {
 public:
  // Every URL is kept in order and reported as opened; folders and programs always fail, since the
  // update window needs neither.
  bool openUrl(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  bool openFolder(const std::filesystem::path&) override { return false; }
  bool launchProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  std::vector<std::string> urls;
};

// The same localised lookup the window uses, so expected texts follow the active language.
QString text(const char* key) { return QString::fromStdString(platform::text(key)); }

class UpdateWindowTest : public ::testing::Test {
 protected:
  // The fixture's members already exist here, so the workspace pointer is valid; the destructor
  // clears it before the member is destroyed.
  UpdateWindowTest() { platform::setWorkspace(&workspace); }
  ~UpdateWindowTest() override { platform::setWorkspace(nullptr); }

  // linkHost matches the host in kLink, so that link is accepted while others are refused.
  UpdateCheckOptions options(const std::string& ownVersion = "1.35") const {
    UpdateCheckOptions o;
    o.endpoint = server.url();
    o.ssl = trustingTestAuthority();
    o.transferTimeout = 5s;
    o.ownVersion = ownVersion;
    o.linkHost = "zelvaro.example";
    return o;
  }

  // A check has ended, with a result or a failure, once "Try again" shows.
  static bool ended(const WinUpdateSoftware& w) { return w.BtnTryAgain->isVisible(); }

  // Showing the window starts the check; tests expect the "checking" state right after this
  // returns.
  std::unique_ptr<WinUpdateSoftware> open(UpdateCheckOptions o) {
    auto w = std::make_unique<WinUpdateSoftware>(std::move(o));
    w->show();
    return w;
  }

  TestServer server;
  RecordingWorkspace workspace;
};

const QByteArray kLink = "https://zelvaro.example/get/trimvane";
// Version 9.0 is newer than any own version used, so this body produces NewVersion whenever it is
// read at all.
const QByteArray kNewerReply = "NewestVersionMac:9.0\r\nUpdateLink:" + kLink + "\r\n";

// Each case reuses the one server and only swaps its response, so the loop also shows that
// consecutive windows do not interfere.
TEST_F(UpdateWindowTest, EveryReplyEndsInAResultOrAFailureWithTryAgain) {
  ASSERT_TRUE(server.listening());
  enum class Server { Answers, Silent, Untrusted, Refuses };
  struct Case {
    const char* name;
    Server behaviour;
    QByteArray response;
    std::string ownVersion;
    QString status;  // TxtStatus exactly, or empty to check `statusHas`
    QString statusHas;
    bool noInternet;
    bool download;
  };
  // Cases reading the oversized body, plain text, a missing type or bad UTF-8 end in ErrorLater
  // even though the body announces a newer version. Links on http or on another host still report
  // a new version but leave download disabled.
  const QByteArray html = "text/html";
  const std::vector<Case> cases = {
      {"newer", Server::Answers, httpResponse(200, html, "NewestVersionMac:1.40\r\nUpdateLink:" + kLink + "\r\n"),
       "1.35", text("sSoftwareUpdateDlgNewVersionAvail"), {}, false, true},
      {"same", Server::Answers, httpResponse(200, html, "NewestVersionMac:1.40\r\nUpdateLink:" + kLink + "\r\n"),
       "1.40", text("sSoftwareUpdateDlgAlreadyNewest"), {}, false, false},
      {"older", Server::Answers, httpResponse(200, html, "NewestVersionMac:1.2\r\n"), "1.35",
       text("sSoftwareUpdateDlgAlreadyNewest"), {}, false, false},
      {"no version line", Server::Answers, httpResponse(200, html, "UpdateLink:" + kLink + "\r\n"), "1.35",
       text("sSoftwareUpdateDlgErrorLater"), {}, false, false},
      {"bad number", Server::Answers, httpResponse(200, html, "NewestVersionMac:1e3\r\n"), "1.35",
       text("sSoftwareUpdateDlgErrorLater"), {}, false, false},
      {"media type with parameters", Server::Answers, httpResponse(200, "text/html; charset=UTF-8", kNewerReply),
       "1.35", text("sSoftwareUpdateDlgNewVersionAvail"), {}, false, true},
      {"plain text", Server::Answers, httpResponse(200, "text/plain", kNewerReply), "1.35",
       text("sSoftwareUpdateDlgErrorLater"), {}, false, false},
      {"no media type", Server::Answers, httpResponse(200, {}, kNewerReply), "1.35",
       text("sSoftwareUpdateDlgErrorLater"), {}, false, false},
      {"not UTF-8", Server::Answers, httpResponse(200, html, kNewerReply + "caf\xE9\r\n"), "1.35",
       text("sSoftwareUpdateDlgErrorLater"), {}, false, false},
      {"oversized", Server::Answers,
       httpResponse(200, html, kNewerReply + QByteArray(static_cast<qsizetype>(kUpdateReplyCap), 'x') + "\r\n"),
       "1.35", text("sSoftwareUpdateDlgErrorLater"), {}, false, false},
      {"http link", Server::Answers,
       httpResponse(200, html, "NewestVersionMac:9.0\r\nUpdateLink:http://zelvaro.example/get\r\n"), "1.35",
       text("sSoftwareUpdateDlgNewVersionAvail"), {}, false, false},
      {"link on another host", Server::Answers,
       httpResponse(200, html, "NewestVersionMac:9.0\r\nUpdateLink:https://other.example/get\r\n"), "1.35",
       text("sSoftwareUpdateDlgNewVersionAvail"), {}, false, false},
      {"404", Server::Answers, httpResponse(404, html, kNewerReply), "1.35", {}, "404", true, false},
      {"time-out", Server::Silent, {}, "1.35", {}, "127.0.0.1", true, false},
      {"untrusted certificate", Server::Untrusted, httpResponse(200, html, kNewerReply), "1.35", {}, "127.0.0.1",
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.response = c.response;
    UpdateCheckOptions o = options(c.ownVersion);
    // A silent server would otherwise hold the case for the full five seconds, so 300 ms makes the
    // time-out arrive quickly.
    if (c.behaviour == Server::Silent) o.transferTimeout = 300ms;
    if (c.behaviour == Server::Untrusted) o.ssl = QSslConfiguration::defaultConfiguration();
    auto w = open(std::move(o));
    // These checks run before the loop spins, so they see the state set synchronously when the
    // window opens.
    EXPECT_EQ(w->TxtStatus->text(), text("sSoftwareUpdateDlgChecking"));
    EXPECT_TRUE(w->PrBStatus->isVisible());
    EXPECT_FALSE(w->BtnTryAgain->isVisible());

    // Try again shows only when the check has ended, whether with a result or a failure.
    ASSERT_TRUE(spinUntil([&] { return ended(*w); }));
    if (c.status.isEmpty())
      EXPECT_TRUE(w->TxtStatus->text().contains(c.statusHas)) << w->TxtStatus->text().toStdString();
    else
      EXPECT_EQ(w->TxtStatus->text(), c.status);
    EXPECT_TRUE(w->TxtStatus->isVisible());
    EXPECT_FALSE(w->PrBStatus->isVisible());
    // A progress bar whose range is 0 to 0 shows Qt's busy animation; a maximum of 1 means it has
    // stopped.
    EXPECT_EQ(w->PrBStatus->maximum(), 1) << "the busy indicator has stopped turning";
    EXPECT_EQ(w->TxtNoInternet->isVisible(), c.noInternet);
    EXPECT_EQ(w->BtnUpdate->isEnabled(), c.download);
    // The host should appear once across both texts, so the failure is not repeated between the
    // status and the advice line.
    if (c.noInternet) {
      // The failure is said once, naming the host; the line below only advises.
      const QString shown = w->TxtStatus->text() + "\n" + w->TxtNoInternet->text();
      EXPECT_EQ(shown.count("127.0.0.1"), 1) << shown.toStdString();
      EXPECT_LE(shown.count("reach"), 1) << shown.toStdString();
    }
  }
}

TEST_F(UpdateWindowTest, ARefusedConnectionCountsAsUnreachable) {
  const UpdateCheckOptions o = options();
  // Closing the listener before the window opens makes the connection be refused, which must read
  // as unreachable, not as ErrorLater.
  server.close();
  auto w = open(o);
  ASSERT_TRUE(spinUntil([&] { return ended(*w); }));
  EXPECT_TRUE(w->TxtNoInternet->isVisible());
  EXPECT_TRUE(w->TxtStatus->text().contains("127.0.0.1")) << w->TxtStatus->text().toStdString();
}

TEST_F(UpdateWindowTest, DownloadAsksForTheEndpointAndOpensOnlyASafeLink) {
  server.response = httpResponse(200, "text/html", kNewerReply);
  auto w = open(options());
  ASSERT_TRUE(spinUntil([&] { return ended(*w); }));
  ASSERT_EQ(server.heads.size(), 1u);
  // The request line must carry the endpoint's path and HTTP/1.1 exactly.
  EXPECT_TRUE(server.heads[0].startsWith("GET /update.php HTTP/1.1\r\n")) << server.heads[0].toStdString();

  ASSERT_TRUE(w->BtnUpdate->isEnabled());
  w->BtnUpdate->click();
  EXPECT_EQ(workspace.urls, std::vector<std::string>{kLink.toStdString()});

  // A link that is not safe is never opened, even when asked directly.
  w->updateLink = "http://zelvaro.example/get";
  // Calling the handler directly skips any button state, so this shows the link check sits inside
  // the handler itself.
  w->BtnUpdateClick();
  w->updateLink = "https://other.example/get";
  w->BtnUpdateClick();
  EXPECT_EQ(workspace.urls.size(), 1u);
}

TEST_F(UpdateWindowTest, TryAgainCancelsThePendingRequestAndStartsAFreshOne) {
  // The first request hangs; trying again must close it at once, long before
  // its time-out could.
  UpdateCheckOptions o = options();
  o.transferTimeout = 60s;
  auto w = open(std::move(o));
  // Waiting for the recorded head ensures the first request reached the server while its response
  // was still empty.
  ASSERT_TRUE(spinUntil([&] { return server.heads.size() == 1; }));
  // Set only now, so the first request stays unanswered and only the second gets this answer.
  server.response = httpResponse(200, "text/html", kNewerReply);
  w->BtnTryAgainClick();
  EXPECT_EQ(w->TxtStatus->text(), text("sSoftwareUpdateDlgChecking"));
  EXPECT_FALSE(w->BtnUpdate->isEnabled());
  // abandoned == 1 shows the client closed the first connection itself, well within 5 s against
  // the 60 s time-out.
  ASSERT_TRUE(spinUntil([&] { return ended(*w) && server.abandoned == 1; }, 5s));
  EXPECT_EQ(server.heads.size(), 2u);
  EXPECT_EQ(w->TxtStatus->text(), text("sSoftwareUpdateDlgNewVersionAvail"));

  // After a result the button starts a complete new check.
  server.response = httpResponse(200, "text/html", "NewestVersionMac:1.0\r\n");
  // A click after a finished check must reset the window: Try again hidden, busy bar shown, old
  // link cleared.
  w->BtnTryAgain->click();
  EXPECT_FALSE(w->BtnTryAgain->isVisible());
  EXPECT_TRUE(w->PrBStatus->isVisible());
  EXPECT_TRUE(w->updateLink.empty());
  ASSERT_TRUE(spinUntil([&] { return ended(*w); }));
  EXPECT_EQ(w->TxtStatus->text(), text("sSoftwareUpdateDlgAlreadyNewest"));
  EXPECT_FALSE(w->BtnUpdate->isEnabled());
}

TEST_F(UpdateWindowTest, ClosingTheWindowEndsItsRequest) {
  UpdateCheckOptions o = options();
  o.transferTimeout = 60s;
  auto w = open(std::move(o));
  ASSERT_TRUE(spinUntil([&] { return server.heads.size() == 1; }));
  // Destroying the window must close its connection, which the server counts as abandoned.
  w.reset();
  // The connection goes with the window; a late answer has nowhere to land.
  EXPECT_TRUE(spinUntil([&] { return server.abandoned == 1; }, 5s));
}

TEST_F(UpdateWindowTest, OnlyHttpsEndpointsAreAsked) {
  UpdateCheckOptions o = options();
  o.endpoint.setScheme(QStringLiteral("http"));
  // No spinning is needed: an http endpoint is refused synchronously while the window opens.
  auto w = open(std::move(o));
  EXPECT_TRUE(ended(*w)) << "refused before any request";
  EXPECT_TRUE(w->TxtNoInternet->isVisible());
  EXPECT_FALSE(w->PrBStatus->isVisible());
}

TEST_F(UpdateWindowTest, OwnVersionComesFromTheApplicationAndStaysHighWhenUnreadable) {
  server.response = httpResponse(200, "text/html", "NewestVersionMac:999\r\n");
  {
    UpdateCheckOptions o = options();
    // A default-constructed options object supplies the application's own version.
    o.ownVersion = UpdateCheckOptions{}.ownVersion;
    EXPECT_EQ(o.ownVersion, TRIMVANE_VERSION);
    auto w = open(std::move(o));
    EXPECT_EQ(w->currentVersionDouble, readVersionNumber(TRIMVANE_VERSION));
    EXPECT_EQ(w->TxtCurrentVersion->text(), text("sCurrentVersion") + ": " + TRIMVANE_VERSION);
  }
  // "1.2.3" cannot be read, so the own version is taken as 1000.0; a reply of 999 then reports
  // AlreadyNewest rather than offering a download.
  auto w = open(options("1.2.3"));
  EXPECT_EQ(w->currentVersionDouble, 1000.0);
  EXPECT_EQ(w->TxtCurrentVersion->text(), text("sCurrentVersion") + ": 1.2.3");
  ASSERT_TRUE(spinUntil([&] { return ended(*w); }));
  EXPECT_EQ(w->TxtStatus->text(), text("sSoftwareUpdateDlgAlreadyNewest")) << "999 is not above 1000";
}

TEST_F(UpdateWindowTest, TheApplicationAsksTheSettingsHostOverHttpsWithTheLongTimeOut) {
  // The settings are restored straight after fromSettings, so no later test sees the changed host.
  const platform::Settings saved = platform::settings();
  platform::Settings s = saved;
  s.set("web/UpdateHost", "updates.zelvaro.example");
  platform::setSettings(s);
  const UpdateCheckOptions o = UpdateCheckOptions::fromSettings();
  platform::setSettings(saved);
  EXPECT_EQ(o.endpoint, QUrl(QStringLiteral("https://updates.zelvaro.example/update.php")));
  // -1 means no explicit port, so the default HTTPS port applies; the host doubles as the only
  // host for accepted links.
  EXPECT_EQ(o.endpoint.port(), -1);
  EXPECT_EQ(o.linkHost, "updates.zelvaro.example");
  EXPECT_EQ(o.transferTimeout, 30s);
}

}  // namespace
}  // namespace trimvane
