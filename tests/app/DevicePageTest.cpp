// The device pages' connection reactions and the windows they open.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "PageFixture.h"
#include "link/PresetElement.h"
#include "panel/ViewExtensionsDraw.h"
#include "vocabulary/KeyIndices.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// A settings window that counts how often its close hook ran.
class FakeWindow final : public WindowBase {
 public:
  explicit FakeWindow(int* closings) : WindowBase("FakeWindow", QStringLiteral("Fake")), closings_(closings) {
    resize(320, 180);
  }

 protected:
  void WindowClosing() override { ++*closings_; }

 private:
  int* closings_;
};

// A firmware page that refuses to close while told to.
class FakeFirmwarePage final : public FirmwarePageBase {
 public:
  using FirmwarePageBase::FirmwarePageBase;
  bool refuse = false;
  bool TryClose() override {
    if (refuse) return false;
    if (OverlayUpdateOutside) OverlayUpdateOutside->hide();
    setParent(nullptr);
    deleteLater();
    ActivePage = nullptr;
    return true;
  }
};

class DevicePageTest : public PageFixture {
 protected:
  ~DevicePageTest() override { FirmwarePageBase::ActivePage = nullptr; }

  // Registers a fake window under each kind; made[kind] counts the windows.
  void registerFakes(std::initializer_list<const char*> kinds) {
    for (const char* kind : kinds)
      WindowRegistry::Register(kind, [this, k = std::string(kind)](DevicePageBase&) {
        ++made[k];
        return std::make_unique<FakeWindow>(&closings);
      });
  }
  static std::vector<Frame> withPrefix(const std::vector<Frame>& frames, std::initializer_list<Frame> prefixes) {
    std::vector<Frame> out;
    for (const Frame& f : frames)
      for (const Frame& p : prefixes)
        if (f.size() >= p.size() && std::equal(p.begin(), p.end(), f.begin())) out.push_back(f);
    return out;
  }
  void plugOut(sim::SimController& ctl) {
    backend.detach(ctl);
    settle();
  }
  void plugIn(sim::SimController& ctl) {
    backend.attach(ctl);
    settle(3.0);
  }

  std::map<std::string, int> made;
  int closings = 0;
};

TEST_F(DevicePageTest, TheFirstPageIsCoveredUntilConnectedThenAsksItsThreeQuestionsInOrder) {
  auto* page = openKelm(/*plugIn=*/false);
  ASSERT_NE(page, nullptr);
  // Loaded: covered, busy sign only.
  EXPECT_FALSE(page->OverlayCon->isHidden());
  EXPECT_TRUE(page->LblDeviceNotFound->isHidden());
  EXPECT_TRUE(page->LblMakeSureConnected->isHidden());
  EXPECT_EQ(page->PrBRingDisconnected->maximum(), 0);  // spinning

  kelmCtl.buttons1To8Disabled = 1;
  kelmCtl.extensionDisplay = 3;
  kelmCtl.eqShiftDisabled = 1;
  plugIn(kelmCtl);
  EXPECT_TRUE(page->OverlayCon->isHidden());
  EXPECT_EQ(withPrefix(commandsTo(kelmCtl), {{0x08, 0x2A, 0x0A, 0xB3},
                                             {0x08, 0x2A, 0x0A, 0xA1},
                                             {0x08, 0x2A, 0x0A, 0xA2},
                                             {0x08, 0x2A, 0x0A, 0xA3},
                                             {0x08, 0x2A, 0x2F}}),
            // Test mode off (what the page queued at loading, with no
            // controller there, was dropped when the connection began).
            (std::vector<Frame>{{0x08, 0x2A, 0x0A, 0xB3},
                                {0x08, 0x2A, 0x2F, 0x00},
                                {0x08, 0x2A, 0x0A, 0xA1},
                                {0x08, 0x2A, 0x0A, 0xA2},
                                {0x08, 0x2A, 0x0A, 0xA3}}));
  // The answers.
  EXPECT_TRUE(page->Btn1To8Disabled);
  EXPECT_TRUE(page->BtnEQShiftDisabled);
  EXPECT_EQ(ViewExtensionsDraw::ExtensionDisplayValue, 3);
  EXPECT_TRUE(page->BtnCodes->isEnabled());

  // Loss: covered with both texts, buttons off, the current preset gone.
  plugOut(kelmCtl);
  EXPECT_FALSE(page->OverlayCon->isHidden());
  EXPECT_FALSE(page->LblDeviceNotFound->isHidden());
  EXPECT_FALSE(page->LblMakeSureConnected->isHidden());
  EXPECT_FALSE(page->BtnCodes->isEnabled());
  EXPECT_EQ(Shared::CurrentDevice->CurrentPreset(), nullptr);

  // Back again: the next report of the active preset brings the buttons back.
  kelmCtl.buttons1To8Disabled = 0;
  plugIn(kelmCtl);
  EXPECT_TRUE(page->OverlayCon->isHidden());
  EXPECT_FALSE(page->Btn1To8Disabled);
  EXPECT_TRUE(page->BtnCodes->isEnabled());
}

TEST_F(DevicePageTest, TheSecondPageShowsNoOverlayBeforeItsFirstConnectionAttempt) {
  auto* page = openVorn(/*plugIn=*/false);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->OverlayCon->isHidden());
  for (QWidget* w : std::initializer_list<QWidget*>{page->BtnCodes, page->BtnEncoderLeds, page->BtnOptions, page->BtnJog,
                                                    page->BtnPedals, page->BtnEQ, page->BtnMore, page->BtnMisc,
                                                    page->ChkTestMode, page->BtnHamburger})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(page->BtnUpdate->isEnabled());
  // Loading forces test mode off, which sends nothing on this model.
  EXPECT_TRUE(withPrefix(commandsTo(vornCtl), {{0x08, 0x2A, 0x2F}}).empty());

  // No controller answers: the attempt fails and the overlay shows.
  settle(3.0);
  EXPECT_FALSE(page->OverlayCon->isHidden());

  plugIn(vornCtl);
  EXPECT_TRUE(page->OverlayCon->isHidden());
  EXPECT_FALSE(page->firstTimeConnecting);
  EXPECT_TRUE(page->BtnCodes->isEnabled());
  EXPECT_TRUE(page->ChkTestMode->isEnabled());
}

TEST_F(DevicePageTest, TheSecondPageComesBackAfterALossWithoutRemoval) {
  auto* page = openVorn();
  ASSERT_TRUE(page->BtnCodes->isEnabled());
  // The controller falls silent without being unplugged: the link counts it
  // as lost and reconnects; the active preset stays the same.
  vornCtl.silent = true;
  settle(8.0);
  EXPECT_FALSE(page->OverlayCon->isHidden());
  EXPECT_FALSE(page->BtnCodes->isEnabled());
  ASSERT_NE(Shared::CurrentDevice->CurrentPreset(), nullptr);
  vornCtl.silent = false;
  settle(8.0);  // the unanswered connect request times out first
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  EXPECT_TRUE(page->OverlayCon->isHidden());
  EXPECT_TRUE(page->BtnCodes->isEnabled());
  EXPECT_TRUE(page->BtnHamburger->isEnabled());
}

TEST_F(DevicePageTest, TheOldFirmwareWarningShowsOncePerConnectWhileNoneIsOpen) {
  struct Case {
    int version;
    bool warned;
  };
  for (const Case c : {Case{100, false}, Case{101, true}, Case{107, true}, Case{108, false}}) {
    SCOPED_TRACE(c.version);
    fakeDialogs.alerts.clear();
    vornCtl.transport = sim::SimUnit{true, c.version, {}};
    auto* page = dynamic_cast<ViewControllerVorn*>(mainWindow()->centralWidget());
    if (page == nullptr) {
      page = openVorn();
    } else {
      plugOut(vornCtl);
      plugIn(vornCtl);
    }
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(alerts().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(alerts()[0].alert.message, QStringLiteral("Attention!"));
      EXPECT_EQ(alerts()[0].alert.informative,
                QStringLiteral("Please use firmware v1.08 or later, or use an older version of this app."));
      // A reconnect while the warning is still up does not stack a second.
      plugOut(vornCtl);
      plugIn(vornCtl);
      EXPECT_EQ(alerts().size(), 1u);
      alerts()[0].done(0);
    }
  }
  // A fader unit's old version is no reason to warn.
  fakeDialogs.alerts.clear();
  vornCtl.faders[0] = sim::SimUnit{true, 101, "ZVF000000001"};
  plugOut(vornCtl);
  plugIn(vornCtl);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(DevicePageTest, ThePageFitsASmallScreenAndWorksFromTheKeyboard) {
  auto* page = openKelm();
  EXPECT_LE(mainWindow()->frameGeometry().width(), 1280);
  EXPECT_LE(mainWindow()->frameGeometry().height(), 800);
  // The bar's controls are reached by Tab in the order they stand.
  std::vector<QWidget*> order;
  QWidget* w = page->CoBPresets;
  for (int i = 0; i < 12 && w != nullptr; ++i, w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], page->CoBPresets);
  EXPECT_EQ(order[1], page->ChkTestMode);
  EXPECT_NE(std::find(order.begin(), order.end(), page->BtnJog), order.end());
  // Return on the focused button presses it.
  page->BtnMore->setFocus();
  QTest::keyClick(page->BtnMore, Qt::Key_Return);
  EXPECT_FALSE(page->ViewMenuMore->isHidden());
}

TEST_F(DevicePageTest, OneSettingsWindowAtATimeAndOnlyOfRegisteredKinds) {
  registerFakes({"WinOptionsKelm", "WinMiscKelm", "WinDisplay"});
  auto* page = openKelm();
  page->BtnOptions->click();
  ASSERT_NE(page->currentDialog, nullptr);
  auto* first = page->currentDialog.get();
  EXPECT_FALSE(first->isHidden());
  const QPoint offCentre = first->frameGeometry().center() - mainWindow()->frameGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 1);
  EXPECT_EQ(page->windowsByKind["WinOptionsKelm"], first);

  // Ignored while one is open.
  page->BtnMisc->click();
  EXPECT_EQ(page->currentDialog.get(), first);
  EXPECT_EQ(made["WinMiscKelm"], 0);

  // The window closing itself (a Save, Esc) lets the page go of it at once.
  first->close();
  settle();
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(page->currentDialog, nullptr);
  page->BtnMisc->click();
  EXPECT_EQ(made["WinMiscKelm"], 1);

  // The display button replaces an open window.
  page->BtnDisplay->click();
  EXPECT_EQ(closings, 2);
  EXPECT_EQ(made["WinDisplay"], 1);
  ASSERT_NE(page->currentDialog, nullptr);

  // A kind nobody registered opens nothing, and leaves the open one.
  page->CloseDialog();
  settle();
  EXPECT_EQ(closings, 3);
  page->OpenDialog("WinNotRegistered");
  EXPECT_EQ(page->currentDialog, nullptr);
}

TEST_F(DevicePageTest, TheOpenWindowClosesOnLossPresetChangeAndTheMainWindowBecomingKey) {
  registerFakes({"WinOptionsVorn"});
  auto* page = openVorn();
  auto reopen = [&] {
    page->BtnOptions->click();
    ASSERT_NE(page->currentDialog, nullptr);
  };

  reopen();
  mainWindow()->activateWindow();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(mainWindow(), &activate);
  settle();
  EXPECT_EQ(page->currentDialog, nullptr);
  EXPECT_EQ(closings, 1);
  // The click that brought the main window back raises no test-mode hint.
  EXPECT_TRUE(page->blockHintEnableTestMode);
  settle(0.25);
  EXPECT_FALSE(page->blockHintEnableTestMode);

  // A dialog becoming key is no reason to close anything.
  reopen();
  page->winBecameKey(page->currentDialog.get());
  EXPECT_NE(page->currentDialog, nullptr);

  // The controller announces another active preset.
  vornCtl.activePreset = 3;
  vornCtl.sendStatus();
  settle();
  EXPECT_EQ(page->currentDialog, nullptr);
  EXPECT_EQ(closings, 2);

  // The connection ends.
  reopen();
  plugOut(vornCtl);
  EXPECT_EQ(page->currentDialog, nullptr);
  EXPECT_EQ(closings, 3);
}

TEST_F(DevicePageTest, AnUpdateModeConnectShowsTheFirmwarePageOverTheOpenWindow) {
  registerFakes({"WinOptionsKelm"});
  FakeFirmwarePage* fw = nullptr;
  int pagesMade = 0;
  WindowRegistry::RegisterFirmwarePage([&](DevicePageBase&, QWidget* container) {
    ++pagesMade;
    fw = new FakeFirmwarePage(container);
    fw->refuse = true;  // as while the controller is in update mode
    return fw;
  });
  auto* page = openKelm();
  page->BtnOptions->click();
  ASSERT_NE(page->currentDialog, nullptr);

  platform::NotificationCenter::defaultCenter().post(EventKeys::ConnectedInUpdateMode, {});
  settle();
  EXPECT_EQ(page->currentDialog, nullptr);
  EXPECT_TRUE(Shared::ConnectedInUpdateMode);
  ASSERT_EQ(pagesMade, 1);
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);
  EXPECT_EQ(fw->OverlayUpdateOutside, page->OverlayUpdate);
  EXPECT_FALSE(page->OverlayUpdate->isHidden());
  EXPECT_EQ(fw->geometry(), page->rect());

  // Again while in update mode: the page stays, no second one.
  platform::NotificationCenter::defaultCenter().post(EventKeys::ConnectedInUpdateMode, {});
  page->BtnFwUpdateBackgroundClick();
  settle();
  EXPECT_EQ(pagesMade, 1);
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);
  // While the firmware page is shown the main window becoming key changes
  // nothing.
  page->winBecameKey(mainWindow());
  EXPECT_EQ(FirmwarePageBase::ActivePage, fw);

  // Once the update has ended, a click on the background closes it.
  fw->refuse = false;
  page->BtnFwUpdateBackgroundClick();
  settle();
  EXPECT_EQ(FirmwarePageBase::ActivePage, nullptr);
  EXPECT_TRUE(page->OverlayUpdate->isHidden());
  EXPECT_TRUE(page->ViewWinUpdate->isHidden());

  // The Update button opens it without the update-mode flag.
  page->BtnMore->click();
  EXPECT_FALSE(page->ViewMenuMore->isHidden());
  page->BtnUpdate->click();
  EXPECT_TRUE(page->ViewMenuMore->isHidden());
  EXPECT_FALSE(Shared::ConnectedInUpdateMode);
  EXPECT_EQ(pagesMade, 2);
}

}  // namespace
}  // namespace trimvane::test

namespace trimvane::test {
namespace {

// Each page as a user sees it, for review: connected with keys lit and a
// fader moved, and covered while the controller is away.
TEST_F(DevicePageTest, Screenshots) {
  const QDir dir(QStringLiteral(TRIMVANE_SCREENSHOT_DIR));
  ASSERT_TRUE(QDir().mkpath(dir.path()));
  auto shoot = [&](const char* name) {
    settle();
    const QImage image = mainWindow()->grab().toImage();
    EXPECT_TRUE(image.save(dir.filePath(QString::fromUtf8(name) + ".png")));
    return image;
  };
  mainWindow()->resize(1240, 760);
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  page->ChkTestMode->click();
  for (std::uint8_t key : {KelmConsts::KeyPlay, KelmConsts::KeyLoop, KelmConsts::KeyButton3})
    kelmCtl.pressKey(key);
  kelmCtl.pressKey(KelmConsts::KeyMute1);
  kelmCtl.pressKey(KelmConsts::KeySelect4);
  kelmCtl.moveFader(2, 3600);
  kelmCtl.moveFader(6, 900);
  kelmCtl.touchFader(2, true);
  shoot("device-page-kelm-live");
  EXPECT_TRUE(KelmPanel::IDKnobTranspPlay);
  EXPECT_TRUE(KelmPanel::FaderTouch2);

  plugOut(kelmCtl);
  shoot("device-page-kelm-overlay");
}

TEST_F(DevicePageTest, ScreenshotOfTheSecondPage) {
  const QDir dir(QStringLiteral(TRIMVANE_SCREENSHOT_DIR));
  mainWindow()->resize(1240, 760);
  vornCtl.layer = 2;
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  page->ChkTestMode->click();
  for (std::uint8_t key : {VornConsts::KeyPlay, VornConsts::KeyModeEQ, VornConsts::KeySolo2}) vornCtl.pressKey(key);
  vornCtl.moveFader(1, 3000);
  vornCtl.moveFader(5, 1200);
  settle();
  EXPECT_TRUE(mainWindow()->grab().toImage().save(dir.filePath("device-page-vorn-live.png")));
  EXPECT_TRUE(VornPanel::IDKnobTranspPlay);
}

}  // namespace
}  // namespace trimvane::test
