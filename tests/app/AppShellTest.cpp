/*
 * Drives the whole application shell on the virtual clock: simulated controllers attach and detach
 * through the backend, and the tests check the device-selection list, the page a chosen row opens,
 * the help and connection-help windows, the menus, the order of closing and the info button's
 * popover. Most tests show the main window, attach controllers, run the loop until idle so
 * discovery reaches the selection page, then act through mouse, keys or direct calls. Choosing a
 * device replaces the central widget, so tests flush deferred deletions before inspecting the new
 * page. Alerts are read back from the recording dialog service instead of being shown, and the
 * screenshot test writes images and checks visible texts against the localisation table.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <set>

#include "AppFixture.h"
#include "app/DevicePages.h"
#include "app/ViewControllerDeviceSelection.h"
#include "app/WinHelp.h"
#include "app/WinUpdateSoftware.h"
#include "platform/Localisation.h"
#include "platform/Settings.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class AppShellTest : public AppFixture {
 protected:
  // The cast yields null once a device page has replaced the selection page, so the helpers below
  // only work while the selection page is the central widget.
  ViewControllerDeviceSelection* page() const {
    return dynamic_cast<ViewControllerDeviceSelection*>(delegate->mainWindowController()->centralWidget());
  }
  // Each row's first column holds a CellViewDevice; a row is rendered as "title / serial label",
  // which the tests compare with "<name> / SN: <serial>".
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    auto* table = page()->tableMain;
    for (int r = 0; r < table->rowCount(); ++r) {
      auto* cell = static_cast<CellViewDevice*>(table->cellWidget(r, 0));
      out.push_back(cell->LblTitle->text().toStdString() + " / " + cell->LblSerial->text().toStdString());
    }
    return out;
  }
  // Clicks the centre of the row's visual rectangle on the viewport, so the choice goes through
  // the table's own mouse handling rather than setting the selection directly.
  void clickRow(int row) {
    auto* table = page()->tableMain;
    const QRect rect = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
  }
};

TEST_F(AppShellTest, TheSelectionListFollowsAttachAndRemoval) {
  delegate->mainWindowController()->show();
  EXPECT_EQ(delegate->mainWindowController()->windowTitle(), "Zelvaro Trimvane");
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(page()->StackViewNoDevFound->isVisible());

  // Attaching only queues work on the virtual loop; runUntilIdle lets discovery reach the table
  // before the rows are read.
  backend.attach(vornCtl);
  loop.runUntilIdle();
  EXPECT_EQ(rows(), std::vector<std::string>{"Vorn / SN: " + vornCtl.model().serial});
  EXPECT_FALSE(page()->StackViewNoDevFound->isVisible());

  backend.attach(kelmCtl);  // attached later, listed first
  loop.runUntilIdle();
  // Listing order is not attachment order: the first model's row comes before the second model's.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Kelm / SN: " + kelmCtl.model().serial,
                                              "Vorn / SN: " + vornCtl.model().serial}));
  // Both controllers are removed before the loop runs once; both rows must go and the no-device
  // stack must be visible again.
  backend.detach(kelmCtl);
  backend.detach(vornCtl);
  loop.runUntilIdle();
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(page()->StackViewNoDevFound->isVisible());
}

// Waiting is shown as a ring going round at a steady pace, never as a bar
// that fills; it steps only while shown, and what it paints in a second
// costs well under 5 ms.
TEST_F(AppShellTest, TheWaitingRingGoesRoundWhileShownAndCostsLittle) {
  delegate->mainWindowController()->show();
  BusyRing* ring = page()->PrBRingDisconnected;
  ASSERT_TRUE(ring->isVisible());
  // Steps are counted over one virtual second, so the ring's timer runs on the virtual clock and
  // the count of eight does not depend on how fast the machine is.
  long before = ring->Steps();
  loop.advance(1.0);
  const long stepsPerSecond = ring->Steps() - before;
  EXPECT_EQ(stepsPerSecond, 8);

  // Each step paints the ring once, with the ground behind it; the best of
  // a few seconds' worth of paints, so that a busy machine does not count.
  QImage image(ring->size() * ring->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ring->devicePixelRatio());
  // Starts far above any real time so the first round always replaces it; each round renders one
  // second's worth of steps, for example 8 renders of 0.2 ms each give 1.6 ms, and nanoseconds are
  // divided by 1e6 to get milliseconds.
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer clock;
    clock.start();
    for (long i = 0; i < stepsPerSecond; ++i) ring->render(&image);
    best = std::min(best, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  // Printed only for the log; the limit is checked by the expectation after it.
  std::printf("waiting ring: %ld steps per second, %.3f ms of painting per second\n", stepsPerSecond, best);
  EXPECT_LT(best, 5.0);

  // A controller found: the ring is hidden and stands still.
  backend.attach(kelmCtl);
  loop.runUntilIdle();
  ASSERT_FALSE(ring->isVisible());
  before = ring->Steps();
  // Two virtual seconds would add 16 steps if the hidden ring still ran; the count must not change
  // at all.
  loop.advance(2.0);
  EXPECT_EQ(ring->Steps(), before);
}

TEST_F(AppShellTest, ChoosingARowStopsTheOtherModelAndOpensTheChosenPage) {
  delegate->mainWindowController()->show();
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  loop.runUntilIdle();
  // Taken while both models are listed, so the model that gets stopped can still be inspected
  // after the other one is chosen.
  Vorn& vorn = *Shared::DeviceVorn;
  // Row 0 is the first model, since it is listed first.
  clickRow(0);
  loop.runUntilIdle();
  // Opening a page posts the deletion of the old one; flushing DeferredDelete events completes the
  // swap before the central widget is read.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Both model objects are compared through their common Brix pointer, the type CurrentDevice
  // holds.
  ASSERT_EQ(Shared::CurrentDevice.get(), static_cast<Brix*>(Shared::DeviceKelm.get()));
  auto* central = delegate->mainWindowController()->centralWidget();
  ASSERT_NE(central, nullptr);
  EXPECT_EQ(central->objectName(), "ViewControllerKelmID");
  EXPECT_TRUE(Shared::CurrentDevice->IsActivated());

  // The other model reacts to nothing any more: not to its own controller,
  // not to the chosen one's reports or removal.
  const auto vornState = vorn.connectionState();
  backend.detach(vornCtl);
  backend.attach(vornCtl);
  loop.advance(3.0);
  EXPECT_TRUE(vorn.IsAttached());  // as it was when it was stopped
  EXPECT_EQ(vorn.connectionState(), vornState);
  // Not a single frame may reach the stopped model's controller.
  EXPECT_TRUE(vornCtl.received().empty());
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  // Removing the chosen controller must move only the chosen device to connectionLost; the stopped
  // model keeps its snapshot state.
  backend.detach(kelmCtl);
  loop.runUntilIdle();
  EXPECT_EQ(vorn.connectionState(), vornState);
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connectionLost);

  // The lost connection is shown on the device page by its overlay widget, found by object name.
  auto* overlay = central->findChild<QWidget*>("OverlayCon");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->isHidden());
}

// A row opens its page on the first click of a double-click; the second
// lands on the page's back overlay and raises no test-mode hint. A click
// there after the double-click interval does. Both models' rows.
class DoubleClickOnARowTest : public AppShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(DoubleClickOnARowTest, TheRestOfTheDoubleClickRaisesNoHint) {
  // The interval comes in milliseconds and the virtual clock counts seconds, so 500 ms becomes
  // 0.5.
  const double interval = QApplication::doubleClickInterval() / 1000.0;
  delegate->mainWindowController()->show();
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  loop.runUntilIdle();
  // Parameter 0 picks the first model's row and 1 the second's, matching the listing order.
  clickRow(GetParam());
  loop.runUntilIdle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* devicePage = dynamic_cast<DevicePageBase*>(delegate->mainWindowController()->centralWidget());
  ASSERT_NE(devicePage, nullptr);
  EXPECT_EQ(devicePage->objectName(), GetParam() == 0 ? "ViewControllerKelmID" : "ViewControllerVornID");
  QPushButton* overlay = devicePage->BtnBackOverlay;
  ASSERT_FALSE(overlay->isHidden());
  const QPoint centre = overlay->rect().center();

  // Pressed within the interval, released only after it: still the rest of
  // the double-click.
  loop.advance(interval * 0.75);
  QTest::mousePress(overlay, Qt::LeftButton, {}, centre);
  loop.advance(interval * 0.5);
  QTest::mouseRelease(overlay, Qt::LeftButton, {}, centre);
  EXPECT_TRUE(alerts().empty());

  // By now one and a quarter intervals have passed since the row click, so this click is a fresh
  // one and must raise exactly one alert with the test-mode hint.
  QTest::mouseClick(overlay, Qt::LeftButton, {}, centre);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].alert.informative, Text("sHintEnableTestMode"));
}

// The two values cover both models' rows.
INSTANTIATE_TEST_SUITE_P(BothModels, DoubleClickOnARowTest, ::testing::Values(0, 1));

// The window is never shown here; TableDoubleClick is called directly, also with -1 for no row.
TEST_F(AppShellTest, ADoubleClickOnlyPrintsTheRow) {
  backend.attach(vornCtl);
  loop.runUntilIdle();
  // Capture must start before the calls; the output must be each argument on its own line, and no
  // device may be chosen.
  testing::internal::CaptureStdout();
  page()->TableDoubleClick(0);
  page()->TableDoubleClick(-1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0\n-1\n");
  EXPECT_EQ(Shared::CurrentDevice, nullptr);
}

TEST_F(AppShellTest, ConnectionHelpButtonsSimulateKeyPresses) {
  backend.attach(kelmCtl);
  loop.runUntilIdle();
  page()->OpenKelmPage();
  // One virtual second lets the device connect before any key press is simulated.
  loop.advance(1.0);
  ASSERT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  WinConnectionHelp help;
  EXPECT_EQ(help.windowTitle().toStdString(), platform::text("sConnectionHelp"));
  // Buttons are found by object name Btn1 to Btn8; each sends one frame whose last byte is its
  // number minus one, so Btn1 sends 0 and Btn8 sends 7.
  for (int k = 1; k <= 8; ++k) {
    // Cleared in every round so that exactly one frame is expected per click.
    kelmCtl.clearReceived();
    auto* button = help.findChild<QPushButton*>(QString("Btn%1").arg(k));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(kelmCtl.received(), (std::vector<Frame>{{0x08, 0x2A, 0x0A, 0x72, static_cast<std::uint8_t>(k - 1)}}));
  }
  kelmCtl.clearReceived();
  // Clicking the same button twice sends two frames: repeated presses are not merged.
  QTest::mouseClick(help.Btn[2], Qt::LeftButton);
  QTest::mouseClick(help.Btn[2], Qt::LeftButton);
  EXPECT_EQ(kelmCtl.received().size(), 2u);
}

TEST_F(AppShellTest, WindowsAreCentredOnTheMainWindow) {
  auto* main = delegate->mainWindowController();
  main->show();
  // Frames, decorations included: the main window at (100, 100), 800 x 600,
  // the help window 400 x 300.
  const QRect f = main->frameGeometry(), g = main->geometry();
  // Decoration sizes are the differences between frame and client geometry; removing them from the
  // wanted frame rectangle gives a frame of exactly 100, 100, 800 x 600.
  const QMargins frame(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  main->setGeometry(QRect(100, 100, 800, 600).marginsRemoved(frame));
  ASSERT_EQ(main->frameGeometry(), QRect(100, 100, 800, 600));
  QWidget help;
  help.setFixedSize(QSize(400, 300).shrunkBy(frame));
  help.show();
  ASSERT_EQ(help.frameGeometry().size(), QSize(400, 300));
  AppDelegate::ShowWindowCentred(&help);
  // Centred frame: x = 100 + (800 - 400) / 2 = 300, y = 100 + (600 - 300) / 2 = 250.
  EXPECT_EQ(help.frameGeometry().topLeft(), QPoint(300, 250));
  EXPECT_TRUE(help.isVisible());

  // A second click on the help menu item builds a new help window instead of raising the first
  // one.
  delegate->MenuItemHelpClick();
  WinHelp* first = AppDelegate::HelpWindow();
  delegate->MenuItemHelpClick();
  EXPECT_NE(AppDelegate::HelpWindow(), first);  // a new window each time
  EXPECT_TRUE(AppDelegate::HelpWindow()->isVisible());
}

TEST_F(AppShellTest, ManualsOpenTheFolderOrSayItIsMissing) {
  // With the default resource directory the manuals folder is found, so it goes to the workspace
  // and no alert appears.
  OpenManuals();
  ASSERT_EQ(workspace.folders.size(), 1u);
  EXPECT_EQ(workspace.folders[0], platform::resourceDir() / "Manuals");
  EXPECT_TRUE(alerts().empty());

  // An empty directory without a manuals folder, so the button must warn instead of asking the
  // workspace.
  const auto elsewhere = std::filesystem::temp_directory_path() / "trimvane-no-manuals";
  std::filesystem::create_directories(elsewhere);
  platform::setResourceDir(elsewhere);
  WinHelp help;
  QTest::mouseClick(help.BtnManual, Qt::LeftButton);
  // Cleared before the assertions, so an ASSERT that returns early does not leave the temporary
  // directory set for later tests.
  platform::setResourceDir({});
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].alert.message.toStdString(), platform::text("sManual"));
  EXPECT_EQ(alerts()[0].alert.informative.toStdString(), platform::text("sManualsNotFound"));
  EXPECT_EQ(alerts()[0].alert.style, AlertSpec::Style::Warning);
  EXPECT_EQ(alerts()[0].alert.buttons, QStringList{"OK"});
  EXPECT_EQ(alerts()[0].over, &help) << "modal for the window whose button asked";
  // Still one folder: the missing folder is never passed to the workspace.
  EXPECT_EQ(workspace.folders.size(), 1u);

  QTest::mouseClick(help.BtnContactUs, Qt::LeftButton);
  QTest::mouseClick(help.BtnZelvaroWeb, Qt::LeftButton);
  // Both links take their addresses from the settings, recorded in click order.
  EXPECT_EQ(workspace.urls, (std::vector<std::string>{platform::settings().text("web/ContactPage"),
                                                      platform::settings().text("web/HomePage")}));
}

// Parameterised over a key and its modifiers: Return with none, keypad Enter with KeypadModifier.
class SelectionKeysTest : public AppShellTest, public ::testing::WithParamInterface<std::pair<Qt::Key, Qt::KeyboardModifiers>> {};

TEST_P(SelectionKeysTest, ReturnAndEnterOpenTheCurrentRow) {
  delegate->mainWindowController()->show();
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  loop.runUntilIdle();
  auto* table = page()->tableMain;
  QTest::keyClick(table, GetParam().first, GetParam().second);  // no current row yet: nothing
  EXPECT_EQ(Shared::CurrentDevice, nullptr);
  // Row 1 is the second model's row.
  table->setCurrentCell(1, 0);
  QTest::keyClick(table, GetParam().first, GetParam().second);
  loop.runUntilIdle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Shared::CurrentDevice.get(), static_cast<Brix*>(Shared::DeviceVorn.get()));
  EXPECT_EQ(delegate->mainWindowController()->centralWidget()->objectName(), "ViewControllerVornID");
}

INSTANTIATE_TEST_SUITE_P(Keys, SelectionKeysTest,
                         ::testing::Values(std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                           std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}));

TEST_F(AppShellTest, TheNoControllerHintIsShownWholeAtEverySize) {
  auto* main = delegate->mainWindowController();
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  // The sizes go down to 200 x 200; at each one both hint labels must stay whole and inside the
  // page.
  for (const QSize size : {QSize(900, 620), QSize(1600, 1000), QSize(640, 480), QSize(420, 360), QSize(200, 200)}) {
    main->resize(size);
    // Posted layout requests are delivered first so the label geometry reflects the resize.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    SCOPED_TRACE(testing::Message() << main->width() << " x " << main->height());
    for (QLabel* label : {page()->LblDeviceNotFound, page()->LblMakeSureConnected}) {
      SCOPED_TRACE(label->objectName().toStdString());
      ASSERT_TRUE(label->isVisible());
      // A word-wrapped label needs the height its text takes at the width it was given; any other
      // label needs its size hint's height.
      const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
      EXPECT_GE(label->height(), needed) << "text cut off";
      EXPECT_GE(label->width(), label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width());
      // The label's origin is mapped into page coordinates so the whole label rectangle can be
      // tested against the page's rectangle.
      const QRect inPage(label->mapTo(page(), QPoint(0, 0)), label->size());
      EXPECT_TRUE(page()->rect().contains(inPage)) << "outside the page";
    }
  }
}

TEST_F(AppShellTest, AboutNamesTheApplicationAndItsVersionAndMenusHaveAccessKeys) {
  auto* main = delegate->mainWindowController();
  main->show();
  auto* about = main->findChild<QAction*>("MenuItemAbout");
  ASSERT_NE(about, nullptr);
  about->trigger();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].alert.message, "Zelvaro Trimvane");
  // TRIMVANE_VERSION is a build macro; the text is printed on failure.
  EXPECT_TRUE(alerts()[0].alert.informative.contains(TRIMVANE_VERSION)) << alerts()[0].alert.informative.toStdString();
  EXPECT_EQ(alerts()[0].over, main);

  std::set<QString> keys;
  for (QAction* menu : main->menuBar()->actions()) {
    // mnemonic returns the key marked with '&' in the text, or an empty sequence when none is
    // marked.
    const QKeySequence key = QKeySequence::mnemonic(menu->text());
    EXPECT_FALSE(key.isEmpty()) << menu->text().toStdString();
    keys.insert(key.toString());
    std::set<QString> itemKeys;
    // Separators carry no text and are skipped; keys only have to be unique within one menu.
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) continue;
      const QKeySequence itemKey = QKeySequence::mnemonic(item->text());
      EXPECT_FALSE(itemKey.isEmpty()) << item->text().toStdString();
      // insert returns false in second when the key was already in this menu's set.
      EXPECT_TRUE(itemKeys.insert(itemKey.toString()).second) << "used twice in its menu: " << item->text().toStdString();
    }
  }
  // The set only grows with distinct keys, so a count below the number of menus means two of them
  // share one.
  EXPECT_EQ(keys.size(), main->menuBar()->actions().size()) << "two menus share an access key";
}

TEST_F(AppShellTest, MarkupFromAControllerIsShownAsTheCharactersItIs) {
  sim::SimModel model = sim::SimModel::Kelm();
  // An image from a device that never ends would freeze a rich-text label.
  model.product = "<b>Kelm</b><img src=\"/dev/zero\">";
  // The escaped entity must also come through as its literal characters.
  model.serial = "ZK<i>0</i>&lt;1";
  sim::SimController odd(model);
  auto* main = delegate->mainWindowController();
  main->show();
  backend.attach(odd);
  loop.runUntilIdle();
  // Rows must contain the raw product and serial strings unchanged.
  ASSERT_EQ(rows(), std::vector<std::string>{model.product + " / SN: " + model.serial});
  for (QLabel* label : main->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
  }
  // grab forces a paint; a null result would mean rendering did not complete.
  EXPECT_FALSE(main->grab().isNull());

  clickRow(0);
  // One virtual second lets the chosen device page open and connect.
  loop.advance(1.0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* devicePage = qobject_cast<DevicePageBase*>(main->centralWidget());
  ASSERT_NE(devicePage, nullptr);
  for (QLabel* label : main->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
  }
  EXPECT_FALSE(main->grab().isNull());
  // Removed before the local controller goes out of scope.
  backend.detach(odd);
  loop.runUntilIdle();
}

// A page that records when it is told of the close.
class RecordingPage : public PageBase {
 public:
  // Holds the test's log by reference, so the page must not outlive the test's vector.
  explicit RecordingPage(std::vector<std::string>& log) : PageBase("RecordingPage"), log_(log) {}
  // Called by the main window when it is about to close.
  void MainWindowWillClose() override { log_.push_back("page told"); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(AppShellTest, ClosingTheMainWindowTellsThePageFirst) {
  auto* main = delegate->mainWindowController();
  std::vector<std::string> log;
  // The main window is the receiver context; the lambda appends to the test's log.
  QObject::connect(main, &MainWindowControllerr::Closed, main, [&] { log.push_back("window closed"); });
  main->show();
  // takeCentralWidget hands the selection page back to the caller, which deletes it so the
  // recording page can take its place.
  delete main->takeCentralWidget();
  main->setCentralWidget(new RecordingPage(log));
  main->close();
  EXPECT_EQ(log, (std::vector<std::string>{"page told", "window closed"}));

  // Quitting from the menu takes the same path.
  log.clear();
  main->show();
  // Quitting must log the same order and leave the window hidden.
  delegate->MenuItemQuit->trigger();
  EXPECT_EQ(log, (std::vector<std::string>{"page told", "window closed"}));
  EXPECT_FALSE(main->isVisible());
}

TEST_F(AppShellTest, TheSecondModelsPageSaysGoodbyeBeforeTheWindowCloses) {
  // The exact frame the second model's page must write when the window closes.
  const sim::Frame goodbye{0x08, 0x2A, 0x20, 0x02};
  auto* main = delegate->mainWindowController();
  std::vector<sim::Frame> atClose;
  // The received frames are copied when Closed fires, which proves the frame was written before
  // the window was gone.
  QObject::connect(main, &MainWindowControllerr::Closed, main, [&] { atClose = vornCtl.received(); });
  main->show();
  backend.attach(vornCtl);
  loop.runUntilIdle();
  page()->OpenVornPage();
  // Two virtual seconds let the device connect and load a current preset.
  loop.advance(2.0);
  ASSERT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  ASSERT_NE(Shared::CurrentDevice->CurrentPreset(), nullptr);
  vornCtl.clearReceived();
  main->close();
  EXPECT_EQ(atClose, std::vector<sim::Frame>{goodbye}) << "written before the window was gone";

  // Not connected: nothing is said.
  main->show();
  // A silent controller stops answering; eight virtual seconds let the device leave the connected
  // state.
  vornCtl.silent = true;
  loop.advance(8.0);
  ASSERT_NE(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  vornCtl.clearReceived();
  main->close();
  // receivedStartingWith filters by the frame's leading bytes; no frame with the goodbye prefix
  // may be written.
  EXPECT_TRUE(vornCtl.receivedStartingWith({0x08, 0x2A, 0x20, 0x02}).empty());
}

TEST_F(AppShellTest, TheFirstModelsPageSaysNothingWhenTheWindowCloses) {
  auto* main = delegate->mainWindowController();
  main->show();
  backend.attach(kelmCtl);
  loop.runUntilIdle();
  page()->OpenKelmPage();
  loop.advance(2.0);
  ASSERT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  kelmCtl.clearReceived();
  main->close();
  // Nothing at all may be written to the first model's controller.
  EXPECT_TRUE(kelmCtl.received().empty());
}

TEST(InfoButton, WrapsLongTextsAtAboutSixtyCharacters) {
  const QString sixty(60, 'a');
  QString spaceAt60 = QString(60, 'b') + " ";
  QString t130(130, 'c');
  // Spaces at offsets 50 and 110, so each line breaks right after a space instead of inside a run
  // of characters.
  t130[50] = ' ';
  t130[110] = ' ';
  QString expected130 = t130;
  expected130.insert(51, "\r\n");
  expected130.insert(113, "\r\n");  // after offset 110, the inserted break counting as one character
  const QString hundred(100, 'd');
  // Traced: 60 characters are left alone; 61 give 57 characters, a CRLF and the last 4; 100 give
  // 57, CRLF and 43; a space at offset 60 gets the break after it.
  const struct {
    QString in, out;
  } cases[] = {
      {sixty, sixty},
      {sixty + "a", QString(57, 'a') + "\r\n" + "aaaa"},
      {spaceAt60, spaceAt60 + "\r\n"},
      {t130, expected130},
      {hundred, QString(57, 'd') + "\r\n" + QString(43, 'd')},
  };
  for (const auto& c : cases) EXPECT_EQ(InfoButton::WrapText(c.in).toStdString(), c.out.toStdString());
}

TEST(InfoButton, APopupShowsTheTextItWasBuiltWith) {
  // The second argument sets the square size, 20 x 20.
  InfoButton button(nullptr, 20);
  EXPECT_EQ(button.size(), QSize(20, 20));
  button.setContent("first");
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_NE(button.popover(), nullptr);
  EXPECT_TRUE(button.popoverShown());
  // Content set after the popover exists does not change it: its InfoText label still shows the
  // first text.
  button.setContent("second");
  EXPECT_EQ(button.popover()->findChild<QLabel*>("InfoText")->text(), "first");
  // A second click on the button closes the open popover.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_FALSE(button.popoverShown());
}

// The pointer moves over the window as the window system reports it; the
// button learns of entering and leaving from those events alone.
TEST(InfoButton, OnHoverThePopoverFollowsThePointerInAndOut) {
  QWidget window;
  window.resize(300, 120);
  auto* layout = new QVBoxLayout(&window);
  auto* button = new InfoButton(&window, 20);
  button->showOnHover = true;
  button->setContent("Help on hovering");
  layout->addWidget(button, 0, Qt::AlignCenter);
  window.show();
  // Waits until the window is exposed so that moves sent to its handle are delivered.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWindow* handle = window.windowHandle();
  const QPoint inside = button->mapTo(&window, button->rect().center());
  const QPoint outside(5, 5);

  // Starting outside makes the first move inside an enter event.
  QTest::mouseMove(handle, outside);
  // Two rounds show the popover opens again after having been closed by leaving.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QTest::mouseMove(handle, inside);
    EXPECT_TRUE(button->mouseInside());
    ASSERT_NE(button->popover(), nullptr);
    EXPECT_TRUE(button->popoverShown());
    QTest::mouseMove(handle, outside);
    EXPECT_FALSE(button->mouseInside());
    EXPECT_FALSE(button->popoverShown()) << "leaving the button closes its popover";
  }
  // A click while it is shown closes it.
  QTest::mouseMove(handle, inside);
  ASSERT_TRUE(button->popoverShown());
  // The click is sent to the window handle at the button's position, like a real pointer.
  QTest::mouseClick(handle, Qt::LeftButton, {}, inside);
  EXPECT_FALSE(button->popoverShown());
  QTest::mouseMove(handle, outside);
  EXPECT_FALSE(button->popoverShown());
}

TEST(InfoButton, WithoutHoverThePointerOnlyLightsTheButton) {
  QWidget window;
  window.resize(300, 120);
  auto* layout = new QVBoxLayout(&window);
  auto* button = new InfoButton(&window, 20);
  layout->addWidget(button, 0, Qt::AlignCenter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint inside = button->mapTo(&window, button->rect().center());
  QTest::mouseMove(window.windowHandle(), QPoint(5, 5));
  QTest::mouseMove(window.windowHandle(), inside);
  EXPECT_TRUE(button->mouseInside());
  // Without showOnHover no popover is built at all.
  EXPECT_EQ(button->popover(), nullptr);
  QTest::mouseMove(window.windowHandle(), QPoint(5, 5));
  EXPECT_FALSE(button->mouseInside());
}

// The keys of the shipped localisation table.
std::set<QString> localisationKeys() {
  // Lines have the form key=value; blank lines and lines starting with '#' are skipped, and the
  // key is the trimmed text before the first '='.
  std::set<QString> keys;
  QFile file(QString::fromStdString((platform::resourceDir() / "localisation" / "en.txt").string()));
  // EXPECT and not ASSERT, since gtest's ASSERT cannot be used in a function that returns a value;
  // a file that fails to open yields an empty set, which the caller's size check catches.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    keys.insert(line.section('=', 0, 0).trimmed());
  }
  return keys;
}

// Texts a user sees in a window: its title, its visible labels and buttons,
// and the titles and items of its menus.
std::vector<QString> visibleTexts(QWidget* window) {
  // isVisibleTo counts widgets that would be visible with the window shown, even while it is
  // hidden; separators add empty texts.
  std::vector<QString> texts{window->windowTitle()};
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->isVisibleTo(window)) texts.push_back(label->text());
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->isVisibleTo(window)) texts.push_back(button->text());
  for (QMenuBar* bar : window->findChildren<QMenuBar*>())
    for (QAction* menu : bar->actions()) {
      texts.push_back(menu->text());
      for (QAction* item : menu->menu()->actions()) texts.push_back(item->text());
    }
  return texts;
}

// Renders the main window in its states and each of the other windows to
// build-test/tests/app/screenshots/ for review, and checks that no text a user
// sees is a raw localisation key: neither a key of the table nor one it lacks.
TEST_F(AppShellTest, ScreenshotsShowNoRawLocalisationKeys) {
  // TRIMVANE_SCREENSHOT_DIR is a build macro; mkpath creates the directory when it is missing.
  const QDir dir(QStringLiteral(TRIMVANE_SCREENSHOT_DIR));
  ASSERT_TRUE(QDir().mkpath(dir.path()));
  const std::set<QString> keys = localisationKeys();
  // More than 20 keys guards against a wrong or empty table making the key check pass without
  // checking anything.
  ASSERT_GT(keys.size(), 20u);
  // A key is one of the letters t, s, v, h, y followed by a capital and letters or digits:
  // "sManual" matches, "Manual" does not.
  const QRegularExpression keyShape(QStringLiteral("^[tsvhy][A-Z][A-Za-z0-9]*$"));
  auto check = [&](QWidget* window, const char* name) {
    SCOPED_TRACE(name);
    QApplication::sendPostedEvents();
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir.filePath(QString::fromUtf8(name) + ".png")));
    for (QString text : visibleTexts(window)) {
      // Access-key markers are removed so a marked key still matches, for example "&sManual"
      // becomes "sManual".
      text.remove('&');
      EXPECT_EQ(keys.count(text), 0u) << "a key of the table: " << text.toStdString();
      EXPECT_FALSE(keyShape.match(text).hasMatch()) << "an unknown key: " << text.toStdString();
    }
  };

  auto* main = delegate->mainWindowController();
  main->resize(900, 620);
  main->show();
  check(main, "no-controller-page");
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  loop.runUntilIdle();
  check(main, "selection-page");

  WinHelp help;
  help.ShowCentred();
  check(&help, "help-window");
  {
    // Where the help window sits over the main window, as on a desktop.
    const QRect all = main->geometry().united(help.geometry()).adjusted(-20, -20, 20, 20);
    QImage desktop(all.size(), QImage::Format_RGB32);
    desktop.fill(Qt::darkGray);
    QPainter painter(&desktop);
    painter.drawPixmap(main->geometry().topLeft() - all.topLeft(), main->grab());
    painter.drawPixmap(help.geometry().topLeft() - all.topLeft(), help.grab());
    painter.end();
    EXPECT_TRUE(desktop.save(dir.filePath("help-over-main-window.png")));
  }
  WinConnectionHelp connectionHelp;
  connectionHelp.ShowCentred();
  check(&connectionHelp, "connection-help-window");

  // Update windows that ask no server: a plain-http endpoint is refused
  // before any request, which shows the failure; a reply is then handed in
  // directly for the result.
  UpdateCheckOptions offline;
  offline.endpoint = QUrl(QStringLiteral("http://updates.zelvaro.example/update.php"));
  offline.linkHost = "updates.zelvaro.example";
  WinUpdateSoftware failed(offline);
  failed.ShowCentred();
  check(&failed, "update-window-failure");
  WinUpdateSoftware newer(offline);
  newer.ParseReply("NewestVersionMac:9.0\r\nUpdateLink:https://updates.zelvaro.example/get\r\n");
  newer.ShowCentred();
  check(&newer, "update-window-newer");

  // Done last, because opening the device page replaces the selection page that page() reads.
  page()->OpenKelmPage();
  loop.advance(2.0);
  // Flushes the old page's deletion before the new central widget is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(main->centralWidget()->objectName(), "ViewControllerKelmID");
  check(main, "device-page-kelm");
}

}  // namespace
}  // namespace trimvane::test
