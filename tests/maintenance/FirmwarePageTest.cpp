// The firmware page on a device page, against the simulated controller on
// the virtual clock: the log, the frames and their timing, from the file to
// the controller's return to normal mode, and a failure at each step.
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>
#include <mutex>

#include "FirmwareMaker.h"
#include "app/PageFixture.h"
#include "link/ControllerSettings.h"
#include "maintenance/WinFirmwareUpdate.h"
#include "platform/Localisation.h"
#include "ui/Texts.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using State = CurrentFirmwareUpdateState;

std::string T(const char* key) { return platform::text(key); }

class FirmwarePageTest : public PageFixture {
 protected:
  FirmwarePageTest() { QLocale::setDefault(QLocale::c()); }
  ~FirmwarePageTest() override {
    // A closed page is deleted later; it holds its device, which must go
    // before the simulated controllers do.
    settle();
    for (auto* ctl : {&kelmCtl, &vornCtl}) ctl->afterFrame = std::function<void(SimController&, const Frame&)>();
    FirmwarePageBase::ActivePage = nullptr;
  }

  // The device page's menu opens the firmware page.
  WinFirmwareUpdate* openFirmwarePage(DevicePageBase* page) {
    page->BtnMore->click();
    page->BtnUpdate->click();
    settle();
    return qobject_cast<WinFirmwareUpdate*>(FirmwarePageBase::ActivePage.data());
  }

  std::filesystem::path writeFile(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::path(dir.path().toStdString()) / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The user picks the file (none: cancels) in the open dialog.
  void choose(WinFirmwareUpdate* fw, std::optional<std::filesystem::path> file) {
    const std::size_t before = fakeDialogs.files.size();
    fw->BtnOpenFwUpdate->click();
    ASSERT_EQ(fakeDialogs.files.size(), before + 1);
    EXPECT_FALSE(fakeDialogs.files.back().save);
    fakeDialogs.files.back().done(std::move(file));
    settle();
  }

  // The log's lines from `from` on, each without its time stamp.
  std::vector<std::string> logLines(WinFirmwareUpdate* fw, std::size_t from = 0) {
    settle();
    const QStringList lines = fw->TxBOutputFwUpdate->toPlainText().split(QLatin1Char('\n'));
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
    std::vector<std::string> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QString line = lines[i];
      if (!line.isEmpty()) {
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
        line.remove(stamp);
      }
      if (static_cast<std::size_t>(i) >= from) out.push_back(line.toStdString());
    }
    if (!out.empty() && out.back().empty()) out.pop_back();  // after the last line end
    return out;
  }
  std::size_t logSize(WinFirmwareUpdate* fw) { return logLines(fw).size(); }
  // What a refused Close logs: it names the service button that leaves
  // update mode.
  static std::string closeRefusedLine() {
    return Text("sFirmUpCloseInUpdMode").arg(Text("sFirmUpModeOff")).toStdString();
  }

  // Every frame the controller receives, with the virtual time it came at.
  struct Timed {
    double at;
    Frame frame;
  };
  void recordTimes(SimController& ctl) {
    ctl.afterFrame = [this](SimController&, const Frame& f) {
      std::lock_guard lk(timedMutex);
      timed.push_back({loop.now(), f});
    };
  }
  std::vector<Timed> timedStartingWith(const Frame& prefix) {
    std::lock_guard lk(timedMutex);
    std::vector<Timed> out;
    for (const auto& t : timed)
      if (t.frame.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), t.frame.begin())) out.push_back(t);
    return out;
  }

  // Runs the clock in small steps until the page reaches the state.
  bool runUntil(QPointer<WinFirmwareUpdate> fw, State state, double limit = 30.0) {
    for (double t = 0; t < limit && fw && fw->CurrentState() != state; t += 0.01) loop.advance(0.01);
    settle();
    return fw && fw->CurrentState() == state;
  }

  // The controller stays in update mode when asked to leave it, so that
  // the page's last steps can be looked at before the device page lets it
  // go; restartInNormalMode() then does what the controller would.
  static void holdInUpdateMode(SimController& ctl) { ctl.setAnswering(SimController::Answer::UpdateModeSwitch, false); }
  void restartInNormalMode(SimController& ctl) {
    ctl.connectAnswer = SimController::ConnectAnswer::Normal;
    backend.detach(ctl);
    backend.attach(ctl);
    settle(3.0);
  }

  static std::vector<std::uint8_t> bankImage(const SimController& ctl, int n) {
    return FirmwareTestBank(n, ctl.model().bankSize);
  }
  std::string fileWithBanks(const SimController& ctl, const std::vector<int>& present, const std::string& version = "1.23") {
    std::vector<std::optional<std::vector<std::uint8_t>>> banks;
    for (int n : present) {
      if (banks.size() <= static_cast<std::size_t>(n)) banks.resize(static_cast<std::size_t>(n) + 1);
      banks[static_cast<std::size_t>(n)] = bankImage(ctl, n);
    }
    return MakeFirmwareFile(FirmwarePlaintext(ctl.model().name, version, banks));
  }

  // The bank numbers of the chunk-0 frames of the bank writes, in order.
  std::vector<int> banksWritten(const SimController& ctl) {
    std::vector<int> out;
    for (const auto& f : ctl.receivedStartingWith({0x20, 0x2A, 0x2A}))
      if (f[4] == 0) out.push_back(f[3]);
    return out;
  }
  // The banks of the raw read requests, each once, in the order first asked.
  std::vector<int> banksReadBack(const SimController& ctl) {
    std::vector<int> out;
    for (const auto& f : ctl.receivedStartingWith({0x08, 0x2A, 0x22, 0x3A}))
      if (out.empty() || out.back() != f[4]) out.push_back(f[4]);
    return out;
  }

  static Frame modeOn() { return {0x08, 0x2A, 0x20, 0x06, ControllerSettings::current().FirmwareModeGuard}; }
  static Frame modeOff() { return {0x08, 0x2A, 0x20, 0x07, ControllerSettings::current().FirmwareModeGuard}; }
  static Frame erase(std::uint8_t first, std::uint8_t last) {
    return {0x08, 0x2A, 0x20, 0x39, ControllerSettings::current().FirmwareEraseGuard, first, last};
  }
  static std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
  }

  TestFirmwareKeysInSettings keys;
  QTemporaryDir dir;
  std::mutex timedMutex;
  std::vector<Timed> timed;
};

// ----- the page -----

TEST_F(FirmwarePageTest, OpeningLogsTheWarningThenTheControllersFirmwareAndClosingRemovesThePage) {
  auto* page = openKelm();
  kelmCtl.clearReceived();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  EXPECT_EQ(fw->parentWidget(), page->ViewWinUpdate);
  EXPECT_FALSE(page->OverlayUpdate->isHidden());
  EXPECT_EQ(commandsTo(kelmCtl), (std::vector<Frame>{{0x08, 0x2A, 0x20, 0x09}, {0x08, 0x2A, 0x20, 0x0A}}));
  EXPECT_EQ(logLines(fw), (std::vector<std::string>{T("sFirmUpWarning"), "", "", "Firmware OK", "Firmware version: 1.01"}));
  EXPECT_FALSE(fw->BtnUpdateFwUpdate->isEnabled());
  EXPECT_TRUE(fw->TxBFileFwUpdate->text().isEmpty());
  EXPECT_FALSE(fw->BtnUpdateModeOn->isHidden());
  EXPECT_FALSE(fw->BtnUpdateModeOff->isHidden());

  // Normal mode, nothing asked: the close button closes.
  QPointer<WinFirmwareUpdate> gone(fw);
  fw->BtnFwUpdateClose->click();
  settle();
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(FirmwarePageBase::ActivePage, nullptr);
  EXPECT_TRUE(page->OverlayUpdate->isHidden());
  EXPECT_TRUE(page->ViewWinUpdate->isHidden());

  // A new page starts afresh; a click beside its panel closes it too.
  fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  EXPECT_EQ(logLines(fw).front(), T("sFirmUpWarning"));
  gone = fw;
  QTest::mouseClick(fw, Qt::LeftButton, {}, QPoint(2, 2));
  settle();
  EXPECT_TRUE(gone.isNull());
}

// A refused Close says why and what to do, one line per click (also when the
// controller came up in update mode, below); the device page's own attempts
// to close the page add nothing to the log.
TEST_F(FirmwarePageTest, CloseRefusedInUpdateModeTellsHowToLeaveIt) {
  const std::string hint = closeRefusedLine();
  EXPECT_NE(hint.find(T("sFirmUpModeOff")), std::string::npos) << hint;
  kelmCtl.setAnswering(SimController::Answer::UpdateModeSwitch, false);
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  fw->BtnUpdateModeOn->click();
  settle(3.0);
  ASSERT_TRUE(fw->adminWantsUpdateMode);
  ASSERT_FALSE(Shared::CurrentDevice->IsInUpdateMode());
  const std::size_t at = logSize(fw);
  fw->BtnFwUpdateClose->click();
  fw->BtnFwUpdateClose->click();
  page->BtnFwUpdateBackgroundClick();
  page->CloseDialog();
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);
  EXPECT_FALSE(page->OverlayUpdate->isHidden());
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{hint, hint}));

  // Update mode off: Close closes, without the line.
  fw->BtnUpdateModeOff->click();
  QPointer<WinFirmwareUpdate> gone(fw);
  fw->BtnFwUpdateClose->click();
  settle();
  EXPECT_TRUE(gone.isNull());
  EXPECT_TRUE(page->OverlayUpdate->isHidden());
}

TEST_F(FirmwarePageTest, StatusAndVersionRepliesAreLoggedOnlyWhileIdle) {
  struct Case {
    std::uint8_t status, version;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1, 108, {"Firmware OK", "Firmware version: 1.08"}},
      {1, 95, {"Firmware OK", "Firmware version: 9.5"}},
      {2, 100, {T("sFirmUpNoFirmFound"), "Firmware version: 1.00"}},
      {1, 89, {"Firmware OK", "Firmware version: 8.9"}},
      {1, 88, {"Firmware OK"}},
      {3, 120, {"Firmware version: 1.20"}},
  };
  auto* page = openKelm();
  for (const Case& c : cases) {
    kelmCtl.firmwareStatus = c.status;
    kelmCtl.firmwareVersion = c.version;
    auto* fw = openFirmwarePage(page);
    ASSERT_NE(fw, nullptr);
    EXPECT_EQ(logLines(fw, 3), c.lines) << int(c.version);
    ASSERT_TRUE(fw->TryClose());
    settle();
  }
  // With a file chosen the replies are not logged, and an erase
  // acknowledgement outside update mode is none.
  auto* fw = openFirmwarePage(page);
  choose(fw, writeFile("a.zFirm", fileWithBanks(kelmCtl, {0})));
  const std::size_t before = logSize(fw);
  kelmCtl.send({0x05, 0x2A, 0x20, 0x09, 0x01});
  kelmCtl.send({0x05, 0x2A, 0x20, 0x0A, 0x70});
  kelmCtl.send({0x05, 0x2A, 0x20, 0x39, ControllerSettings::current().FirmwareEraseAck});
  kelmCtl.send({0x04, 0x2A, 0x20, 0x09});  // too short to hold a value
  EXPECT_EQ(logSize(fw), before);
}

TEST_F(FirmwarePageTest, FileChoicesDriveTheUpdateButton) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  const auto good = writeFile("good.zFirm", fileWithBanks(kelmCtl, {1, 2}, "2.04"));
  const auto vorn = writeFile("vorn.zFirm", fileWithBanks(vornCtl, {1}));

  std::size_t at = logSize(fw);
  choose(fw, good);
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpFirmFileLoaded") + " (v2.04)"}));
  EXPECT_TRUE(fw->BtnUpdateFwUpdate->isEnabled());
  EXPECT_EQ(fw->CurrentState(), State::waitingForUpdatePress);
  // A path, not a file:// address.
  EXPECT_EQ(fw->TxBFileFwUpdate->text(), QString::fromStdString(good.string()));
  EXPECT_EQ(fw->firmwareToWriteRaw[2], bankImage(kelmCtl, 2));
  // With a valid file, none is stored as waiting for the press.
  fw->setCurrentState(State::none);
  EXPECT_EQ(fw->CurrentState(), State::waitingForUpdatePress);

  // Cancelled: no line, the box keeps the file, the button goes off.
  at = logSize(fw);
  choose(fw, std::nullopt);
  EXPECT_EQ(logSize(fw), at);
  EXPECT_FALSE(fw->BtnUpdateFwUpdate->isEnabled());
  EXPECT_EQ(fw->CurrentState(), State::none);
  EXPECT_TRUE(fw->TxBFileFwUpdate->text().endsWith(QStringLiteral("good.zFirm")));

  // The other model's file.
  choose(fw, vorn);
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpFileNotValid")}));
  EXPECT_FALSE(fw->BtnUpdateFwUpdate->isEnabled());
  EXPECT_TRUE(fw->TxBFileFwUpdate->text().endsWith(QStringLiteral("vorn.zFirm")));

  // Without the key pair in the settings every file is damaged.
  {
    platform::Settings s = platform::settings();
    s.set("firmware/FileKey", "");
    platform::setSettings(s);
  }
  at = logSize(fw);
  choose(fw, good);
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpFileCorrupt")}));
  EXPECT_FALSE(fw->BtnUpdateFwUpdate->isEnabled());
}

TEST_F(FirmwarePageTest, AFileWithoutBanksIsRefusedAtTheUpdatePressBeforeAnythingIsSent) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  choose(fw, writeFile("empty.zFirm", MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", {std::nullopt, std::nullopt}))));
  ASSERT_TRUE(fw->BtnUpdateFwUpdate->isEnabled());
  kelmCtl.clearReceived();
  const std::size_t at = logSize(fw);
  fw->BtnUpdateFwUpdate->click();
  settle(3.0);
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpNoBanks")}));
  EXPECT_TRUE(commandsTo(kelmCtl).empty());
  EXPECT_FALSE(fw->adminWantsUpdateMode);
  EXPECT_TRUE(fw->TryClose());
}

TEST_F(FirmwarePageTest, ShownBecauseTheControllerCameInUpdateModeThePageSendsNothingOfItsOwn) {
  kelmCtl.connectAnswer = SimController::ConnectAnswer::UpdateMode;
  kelmCtl.firmwareStatus = 2;
  kelmCtl.firmwareVersion = 95;
  openKelm();
  auto* fw = qobject_cast<WinFirmwareUpdate*>(FirmwarePageBase::ActivePage.data());
  ASSERT_NE(fw, nullptr);
  EXPECT_FALSE(Shared::ConnectedInUpdateMode);
  // Only the link asked for status and version, once.
  EXPECT_EQ(kelmCtl.receivedStartingWith({0x08, 0x2A, 0x20, 0x09}).size(), 1u);
  // The page came with the link's report, so only the replies are logged.
  EXPECT_EQ(logLines(fw, 3), (std::vector<std::string>{T("sFirmUpNoFirmFound"), "Firmware version: 9.5"}));
  EXPECT_FALSE(fw->TryClose());  // in update mode
  const std::size_t refused = logSize(fw);
  fw->BtnFwUpdateClose->click();
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);
  EXPECT_EQ(logLines(fw, refused), std::vector<std::string>{closeRefusedLine()});

  // Firmware in order while in an update mode the page did not ask for:
  // back to normal mode, after which the page may go.
  std::size_t at = logSize(fw);
  kelmCtl.send({0x05, 0x2A, 0x20, 0x09, 0x01});
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpFirmOkSwitchToNormal"), T("sFirmUpReconnecting")}));
  EXPECT_EQ(kelmCtl.receivedStartingWith(modeOff()).size(), 1u);
  settle(3.0);
  EXPECT_FALSE(Shared::CurrentDevice->IsInUpdateMode());
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  EXPECT_EQ(FirmwarePageBase::ActivePage, nullptr);  // the device page closed it on the connection loss
}

TEST_F(FirmwarePageTest, UpdateModeAskedForByThePageIsNotLeftWhenTheFirmwareIsInOrder) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  const std::size_t at = logSize(fw);
  fw->BtnUpdateModeOn->click();
  settle(3.0);
  EXPECT_TRUE(Shared::CurrentDevice->IsInUpdateMode());
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpReconnectInUpdMode"), T("sFirmUpDevInUpdMode"),
                                                        "Firmware OK", "Firmware version: 1.01"}));
  EXPECT_TRUE(kelmCtl.receivedStartingWith(modeOff()).empty());
  // Asked to leave, the controller restarts; with nothing outstanding the
  // device page lets the page go on the connection loss.
  fw->BtnUpdateModeOff->click();
  settle(3.0);
  EXPECT_EQ(FirmwarePageBase::ActivePage, nullptr);
  EXPECT_FALSE(Shared::CurrentDevice->IsInUpdateMode());
}

// ----- the update -----

TEST_F(FirmwarePageTest, AnUpdateOfManyBanksWritesReadsBackComparesAndReturnsToNormalMode) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  const std::vector<int> banks = range(13, 87);
  choose(fw, writeFile("kelm.zFirm", fileWithBanks(kelmCtl, banks)));
  std::size_t at = logSize(fw);
  kelmCtl.clearReceived();
  recordTimes(kelmCtl);

  fw->BtnUpdateFwUpdate->click();
  settle();
  EXPECT_EQ(fw->CurrentState(), State::waitingForUpdateMode);
  EXPECT_EQ(commandsTo(kelmCtl), (std::vector<Frame>{modeOn()}));
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpReconnectInUpdMode")}));
  EXPECT_FALSE(fw->BtnUpdateFwUpdate->isEnabled());
  EXPECT_FALSE(fw->TryClose());  // asked for update mode

  // The controller restarts in update mode; the page erases 13 to 87 and
  // writes once the erase is acknowledged.
  ASSERT_TRUE(runUntil(fw, State::waitingForWrite, 5.0));
  EXPECT_TRUE(Shared::CurrentDevice->IsInUpdateMode());
  holdInUpdateMode(kelmCtl);
  EXPECT_FALSE(fw->TryClose());
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);  // the device page added no second page
  const auto erases = timedStartingWith({0x08, 0x2A, 0x20, 0x39});
  ASSERT_EQ(erases.size(), 1u);
  EXPECT_EQ(erases[0].frame, erase(13, 87));

  // One bank per 0.1 s from the acknowledgement on; keep-alives answered
  // all the while. The read-back and the check follow at once.
  ASSERT_TRUE(runUntil(fw, State::waitingForNormalMode, 10.0));
  const auto writes = timedStartingWith({0x20, 0x2A, 0x2A});
  ASSERT_EQ(writes.size(), banks.size() * 43u);
  for (std::size_t i = 0; i < banks.size(); ++i) {
    const auto& first = writes[i * 43];
    EXPECT_EQ(first.frame[3], banks[i]);
    EXPECT_NEAR(first.at - erases[0].at, 0.1 * static_cast<double>(i + 1), 1e-9) << banks[i];
    EXPECT_EQ(writes[i * 43 + 42].frame[4], 42);
  }
  EXPECT_EQ(banksWritten(kelmCtl), banks);

  // Read back in order, one at a time, then compared; then normal mode.
  EXPECT_EQ(banksReadBack(kelmCtl), banks);
  for (int n : banks) EXPECT_EQ(kelmCtl.firmwareBank(static_cast<std::uint8_t>(n)), bankImage(kelmCtl, n)) << n;
  EXPECT_EQ(kelmCtl.receivedStartingWith(modeOff()).size(), 1u);
  EXPECT_EQ(logLines(fw, at),
            (std::vector<std::string>{T("sFirmUpReconnectInUpdMode"), T("sFirmUpDevInUpdMode"), T("sFirmUpDeletingOld"),
                                      T("sFirmUpFirmDeleted"), T("sFirmUpWritingNew"), T("sFirmUpWritingFinished"),
                                      T("sFirmUpCheckingFirm"), T("sFirmUpChechOk"), T("sFirmUpReconnecting")}));
  EXPECT_FALSE(fw->adminWantsUpdateMode);
  EXPECT_FALSE(fw->BtnUpdateFwUpdate->isEnabled());
  EXPECT_TRUE(fw->dt == nullptr || !fw->dt->isValid());

  // The controller restarts in normal mode; with nothing outstanding the
  // device page lets the firmware page go on the connection loss.
  QPointer<WinFirmwareUpdate> page_(fw);
  restartInNormalMode(kelmCtl);
  EXPECT_TRUE(page_.isNull());
  EXPECT_EQ(FirmwarePageBase::ActivePage, nullptr);
  EXPECT_TRUE(page->OverlayUpdate->isHidden());
  EXPECT_FALSE(Shared::CurrentDevice->IsInUpdateMode());
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
}

TEST_F(FirmwarePageTest, TheReadBackPausesBetweenBanksOnTheClockNotByBlocking) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  choose(fw, writeFile("kelm.zFirm", fileWithBanks(kelmCtl, {4, 5})));
  recordTimes(kelmCtl);
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForWrite, 5.0));
  // Two ticks write the banks, the third starts the read-back: bank 4
  // arrives without the clock moving; bank 5 is asked for only once the
  // pause has passed.
  const double acknowledged = timedStartingWith({0x08, 0x2A, 0x20, 0x39}).at(0).at;
  loop.advance(acknowledged + 3 * WinFirmwareUpdate::kWriteInterval + 1e-7 - loop.now());
  EXPECT_EQ(fw->CurrentState(), State::waitingForRead);
  EXPECT_EQ(banksReadBack(kelmCtl), (std::vector<int>{4}));
  // Results of banks not asked for last count for nothing.
  auto post = [](std::uint8_t bank, bool error) {
    platform::NotificationCenter::defaultCenter().post(
        EventKeys::SpecialBankRead, {{"Result", BankReadResult{bank, error ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(1024, 0), error}}});
  };
  post(4, true);
  post(5, false);
  post(50, true);
  loop.advance(WinFirmwareUpdate::kReadBackPause * 0.9);
  EXPECT_EQ(fw->CurrentState(), State::waitingForRead);
  EXPECT_EQ(banksReadBack(kelmCtl), (std::vector<int>{4}));
  loop.advance(WinFirmwareUpdate::kReadBackPause * 0.2);
  EXPECT_EQ(banksReadBack(kelmCtl), (std::vector<int>{4, 5}));
  EXPECT_EQ(fw->CurrentState(), State::waitingForNormalMode);
}

TEST_F(FirmwarePageTest, GapBanksAreErasedAndReadBackButNotWrittenNorCompared) {
  auto* page = openVorn();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  choose(fw, writeFile("vorn.zFirm", fileWithBanks(vornCtl, {2, 5, 6})));
  ASSERT_TRUE(fw->BtnUpdateFwUpdate->isEnabled());
  vornCtl.clearReceived();
  recordTimes(vornCtl);
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForWrite, 5.0));
  holdInUpdateMode(vornCtl);
  ASSERT_TRUE(runUntil(fw, State::waitingForNormalMode, 5.0));
  EXPECT_EQ(timedStartingWith({0x08, 0x2A, 0x20, 0x39}).at(0).frame, erase(2, 6));
  const auto writes = timedStartingWith({0x20, 0x2A, 0x2A});
  ASSERT_EQ(writes.size(), 3u * 86u);  // 2048-byte banks: chunks 0 to 85
  // Absent banks cost no time: bank 5 follows bank 2 one tick later.
  EXPECT_NEAR(writes[86].at - writes[0].at, 0.1, 1e-9);
  EXPECT_EQ(banksWritten(vornCtl), (std::vector<int>{2, 5, 6}));
  EXPECT_EQ(banksReadBack(vornCtl), range(2, 6));
  for (std::uint8_t gap : {3, 4}) EXPECT_EQ(vornCtl.firmwareBank(gap), std::vector<std::uint8_t>(2048, 0xFF));
  for (std::uint8_t n : {2, 5, 6}) EXPECT_EQ(vornCtl.firmwareBank(n), bankImage(vornCtl, n));
  const auto log = logLines(fw);
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{T("sFirmUpChechOk"), T("sFirmUpReconnecting")}));
  restartInNormalMode(vornCtl);
  EXPECT_EQ(FirmwarePageBase::ActivePage, nullptr);
  EXPECT_FALSE(Shared::CurrentDevice->IsInUpdateMode());
}

TEST_F(FirmwarePageTest, TheComparisonSkipsBanksOnlyTheReadBackHoldsButNotBanksItLacks) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  FirmwareSlots written, read;
  written[3] = read[3] = bankImage(kelmCtl, 3);
  read[4] = std::vector<std::uint8_t>(1024, 0xFF);  // an erased gap
  const std::size_t at = logSize(fw);
  EXPECT_TRUE(fw->CompareFirmware(read, written));
  written[5] = bankImage(kelmCtl, 5);  // the file's bank that did not come back
  EXPECT_FALSE(fw->CompareFirmware(read, written));
  read[5] = bankImage(kelmCtl, 5);
  read[5][1023] ^= 0x01;
  EXPECT_FALSE(fw->CompareFirmware(read, written));
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpChechOk"), T("sFirmUpCheckFailedTryAgain"),
                                                        T("sFirmUpCheckFailedTryAgain")}));
}

// ----- failures -----

TEST_F(FirmwarePageTest, AControllerThatNeverEntersUpdateModeCanBeLeftWithTheServiceButton) {
  kelmCtl.setAnswering(SimController::Answer::UpdateModeSwitch, false);
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  choose(fw, writeFile("kelm.zFirm", fileWithBanks(kelmCtl, {1})));
  kelmCtl.clearReceived();
  fw->BtnUpdateFwUpdate->click();
  settle(10.0);
  EXPECT_EQ(fw->CurrentState(), State::waitingForUpdateMode);
  EXPECT_EQ(commandsTo(kelmCtl), (std::vector<Frame>{modeOn()}));
  // Refused while the request stands, from the page and from the device page.
  EXPECT_FALSE(fw->TryClose());
  page->BtnFwUpdateBackgroundClick();
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);

  const std::size_t at = logSize(fw);
  ASSERT_TRUE(fw->BtnUpdateModeOff->isVisible());
  fw->BtnUpdateModeOff->click();
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpReconnecting")}));
  EXPECT_EQ(commandsTo(kelmCtl).back(), modeOff());
  EXPECT_TRUE(fw->TryClose());
}

TEST_F(FirmwarePageTest, WithoutAnEraseAcknowledgementNothingIsWrittenAndANewFileChoiceEndsTheWait) {
  kelmCtl.setAnswering(SimController::Answer::FirmwareErase, false);
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  const auto file = writeFile("kelm.zFirm", fileWithBanks(kelmCtl, {1, 2}));
  choose(fw, file);
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForDelete, 5.0));
  settle(10.0);
  EXPECT_EQ(fw->CurrentState(), State::waitingForDelete);
  EXPECT_TRUE(banksWritten(kelmCtl).empty());
  // A late acknowledgement, after a new file choice, is only logged.
  choose(fw, file);
  EXPECT_EQ(fw->CurrentState(), State::waitingForUpdatePress);
  const std::size_t at = logSize(fw);
  kelmCtl.send({0x05, 0x2A, 0x20, 0x39, ControllerSettings::current().FirmwareEraseAck});
  settle(1.0);
  EXPECT_EQ(logLines(fw, at), (std::vector<std::string>{T("sFirmUpFirmDeleted")}));
  EXPECT_TRUE(banksWritten(kelmCtl).empty());
  EXPECT_FALSE(fw->TryClose());  // still in update mode
}

TEST_F(FirmwarePageTest, ACorruptedBankFailsTheCheckAndARepeatedStartErasesAtOnce) {
  kelmCtl.corruptFirmwareBank = 20;
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  choose(fw, writeFile("kelm.zFirm", fileWithBanks(kelmCtl, range(18, 22))));
  const std::size_t at = logSize(fw);
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForWrite, 5.0));
  ASSERT_TRUE(runUntil(fw, State::waitingForUpdatePress, 5.0));
  const auto log = logLines(fw, at);
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{T("sFirmUpCheckingFirm"), T("sFirmUpCheckFailedTryAgain")}));
  EXPECT_TRUE(fw->BtnUpdateFwUpdate->isEnabled());
  EXPECT_TRUE(kelmCtl.receivedStartingWith(modeOff()).empty());
  EXPECT_TRUE(Shared::CurrentDevice->IsInUpdateMode());
  EXPECT_FALSE(fw->TryClose());

  // Again, the controller mended: no mode command, the erase goes at once.
  kelmCtl.corruptFirmwareBank = -1;
  holdInUpdateMode(kelmCtl);
  kelmCtl.clearReceived();
  const std::size_t again = logSize(fw);
  fw->BtnUpdateFwUpdate->click();
  settle();
  EXPECT_EQ(commandsTo(kelmCtl).front(), erase(18, 22));
  EXPECT_TRUE(kelmCtl.receivedStartingWith(modeOn()).empty());
  EXPECT_EQ(logLines(fw, again).front(), T("sFirmUpDevInUpdMode"));
  ASSERT_TRUE(runUntil(fw, State::waitingForNormalMode, 10.0));
  const auto done = logLines(fw, again);
  EXPECT_EQ(std::vector<std::string>(done.end() - 2, done.end()),
            (std::vector<std::string>{T("sFirmUpChechOk"), T("sFirmUpReconnecting")}));
}

TEST_F(FirmwarePageTest, ABankThatCannotBeReadBackFailsTheCheck) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  choose(fw, writeFile("kelm.zFirm", fileWithBanks(kelmCtl, {6, 7, 8})));
  // One chunk of bank 7 never comes: the link gives the bank up.
  kelmCtl.dropChunkReply = [](std::uint8_t bank, std::uint8_t chunk, int) { return bank == 7 && chunk == 5; };
  const std::size_t at = logSize(fw);
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForRead, 5.0));
  ASSERT_TRUE(runUntil(fw, State::waitingForUpdatePress, 10.0));
  const auto log = logLines(fw, at);
  EXPECT_EQ(log.back(), T("sFirmUpCheckFailedTryAgain"));
  EXPECT_EQ(std::count(log.begin(), log.end(), T("sFirmUpChechOk")), 0);
  EXPECT_EQ(banksReadBack(kelmCtl), (std::vector<int>{6, 7}));
  EXPECT_TRUE(kelmCtl.receivedStartingWith(modeOff()).empty());
}

TEST_F(FirmwarePageTest, RemovalDuringTheWriteStopsTheUpdateWithoutReportingSuccess) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  choose(fw, writeFile("kelm.zFirm", fileWithBanks(kelmCtl, range(10, 40))));
  const std::size_t at = logSize(fw);
  kelmCtl.afterFrame = [this](SimController& ctl, const Frame& f) {
    if (f.size() > 4 && f[0] == 0x20 && f[2] == 0x2A && f[3] == 20 && f[4] == 0) backend.detach(ctl);
  };
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForWrite, 5.0));
  ASSERT_TRUE(runUntil(fw, State::waitingForUpdatePress, 5.0));
  settle(5.0);
  const auto log = logLines(fw, at);
  EXPECT_EQ(log.back(), T("sFirmUpTryAgain"));
  for (const char* key : {"sFirmUpChechOk", "sFirmUpFirmUpFinished", "sFirmUpWritingFinished"})
    EXPECT_EQ(std::count(log.begin(), log.end(), T(key)), 0) << key;
  EXPECT_EQ(banksWritten(kelmCtl).back(), 20);
  EXPECT_TRUE(fw->dt == nullptr || !fw->dt->isValid());
  // The page asked for update mode and never for its end: it stays until
  // the user switches update mode off.
  EXPECT_FALSE(fw->TryClose());
  fw->BtnUpdateModeOff->click();
  EXPECT_TRUE(fw->TryClose());
}

TEST_F(FirmwarePageTest, AFileChosenDuringTheWriteStopsItAtTheNextTick) {
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  const auto file = writeFile("kelm.zFirm", fileWithBanks(kelmCtl, range(0, 9)));
  choose(fw, file);
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForWrite, 5.0));
  loop.advance(0.35);
  settle();
  const auto before = banksWritten(kelmCtl);
  EXPECT_EQ(before, (std::vector<int>{0, 1, 2}));
  choose(fw, file);
  settle(2.0);
  EXPECT_EQ(banksWritten(kelmCtl), before);
  EXPECT_TRUE(banksReadBack(kelmCtl).empty());
  EXPECT_EQ(fw->CurrentState(), State::waitingForUpdatePress);
}

// ----- for review -----

TEST_F(FirmwarePageTest, ScreenshotAfterASuccessfulUpdate) {
  mainWindow()->resize(1240, 760);
  auto* page = openKelm();
  auto* fw = openFirmwarePage(page);
  ASSERT_NE(fw, nullptr);
  choose(fw, writeFile("Kelm-1.23.zFirm", fileWithBanks(kelmCtl, range(13, 20))));
  fw->BtnUpdateFwUpdate->click();
  ASSERT_TRUE(runUntil(fw, State::waitingForWrite, 5.0));
  holdInUpdateMode(kelmCtl);
  ASSERT_TRUE(runUntil(fw, State::waitingForNormalMode, 10.0));
  settle();
  const QDir shots(QStringLiteral(TRIMVANE_SCREENSHOT_DIR));
  ASSERT_TRUE(QDir().mkpath(shots.path()));
  EXPECT_TRUE(mainWindow()->grab().toImage().save(shots.filePath(QStringLiteral("firmware-page-updated.png"))));
  // At the device page's smallest size every control still shows whole.
  mainWindow()->resize(mainWindow()->minimumSize());
  settle();
  for (QWidget* w : std::initializer_list<QWidget*>{fw->BtnUpdateModeOn, fw->BtnUpdateModeOff, fw->BtnUpdateFwUpdate,
                                                    fw->BtnFwUpdateClose, fw->BtnOpenFwUpdate, fw->TxBFileFwUpdate}) {
    const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
    EXPECT_TRUE(page->rect().contains(inPage)) << w->objectName().toStdString();
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
  }
}

}  // namespace
}  // namespace trimvane::test
