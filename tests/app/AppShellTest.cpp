#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "AppFixture.h"
#include "app/DevicePages.h"
#include "app/InfoButton.h"
#include "app/ViewControllerDeviceSelection.h"
#include "app/WinHelp.h"
#include "platform/Localisation.h"
#include "platform/Settings.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class AppShellTest : public AppFixture {
 protected:
  ViewControllerDeviceSelection* page() const {
    return dynamic_cast<ViewControllerDeviceSelection*>(delegate->mainWindowController()->centralWidget());
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    auto* table = page()->tableMain;
    for (int r = 0; r < table->rowCount(); ++r) {
      auto* cell = static_cast<CellViewDevice*>(table->cellWidget(r, 0));
      out.push_back(cell->LblTitle->text().toStdString() + " / " + cell->LblSerial->text().toStdString());
    }
    return out;
  }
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

  backend.attach(vornCtl);
  loop.runUntilIdle();
  EXPECT_EQ(rows(), std::vector<std::string>{"Vorn / SN: " + vornCtl.model().serial});
  EXPECT_FALSE(page()->StackViewNoDevFound->isVisible());

  backend.attach(kelmCtl);  // attached later, listed first
  loop.runUntilIdle();
  EXPECT_EQ(rows(), (std::vector<std::string>{"Kelm / SN: " + kelmCtl.model().serial,
                                              "Vorn / SN: " + vornCtl.model().serial}));
  backend.detach(kelmCtl);
  backend.detach(vornCtl);
  loop.runUntilIdle();
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(page()->StackViewNoDevFound->isVisible());
}

TEST_F(AppShellTest, ChoosingARowStopsTheOtherModelAndOpensTheChosenPage) {
  delegate->mainWindowController()->show();
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  loop.runUntilIdle();
  Vorn& vorn = *Shared::DeviceVorn;
  clickRow(0);
  loop.runUntilIdle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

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
  EXPECT_TRUE(vornCtl.received().empty());
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  backend.detach(kelmCtl);
  loop.runUntilIdle();
  EXPECT_EQ(vorn.connectionState(), vornState);
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connectionLost);

  auto* state = central->findChild<QLabel*>("LblConnectionState");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->text().toStdString(), platform::text("sStateDisconnected"));
}

TEST_F(AppShellTest, ADoubleClickOnlyPrintsTheRow) {
  backend.attach(vornCtl);
  loop.runUntilIdle();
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
  loop.advance(1.0);
  ASSERT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  WinConnectionHelp help;
  EXPECT_EQ(help.windowTitle().toStdString(), platform::text("sConnectionHelp"));
  for (int k = 1; k <= 8; ++k) {
    kelmCtl.clearReceived();
    auto* button = help.findChild<QPushButton*>(QString("Btn%1").arg(k));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(kelmCtl.received(), (std::vector<Frame>{{0x08, 0x2A, 0x0A, 0x72, static_cast<std::uint8_t>(k - 1)}}));
  }
  kelmCtl.clearReceived();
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
  const QMargins frame(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  main->setGeometry(QRect(100, 100, 800, 600).marginsRemoved(frame));
  ASSERT_EQ(main->frameGeometry(), QRect(100, 100, 800, 600));
  QWidget help;
  help.setFixedSize(QSize(400, 300).shrunkBy(frame));
  help.show();
  ASSERT_EQ(help.frameGeometry().size(), QSize(400, 300));
  AppDelegate::ShowWindowCentred(&help);
  EXPECT_EQ(help.frameGeometry().topLeft(), QPoint(300, 250));
  EXPECT_TRUE(help.isVisible());

  delegate->MenuItemHelpClick();
  WinHelp* first = AppDelegate::HelpWindow();
  delegate->MenuItemHelpClick();
  EXPECT_NE(AppDelegate::HelpWindow(), first);  // a new window each time
  EXPECT_TRUE(AppDelegate::HelpWindow()->isVisible());
}

TEST_F(AppShellTest, ManualsOpenTheFolderOrSayItIsMissing) {
  OpenManuals();
  ASSERT_EQ(workspace.folders.size(), 1u);
  EXPECT_EQ(workspace.folders[0], platform::resourceDir() / "Manuals");
  EXPECT_TRUE(alerts().empty());

  const auto elsewhere = std::filesystem::temp_directory_path() / "trimvane-no-manuals";
  std::filesystem::create_directories(elsewhere);
  platform::setResourceDir(elsewhere);
  WinHelp help;
  QTest::mouseClick(help.BtnManual, Qt::LeftButton);
  platform::setResourceDir({});
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].alert.message.toStdString(), platform::text("sManual"));
  EXPECT_EQ(alerts()[0].alert.informative.toStdString(), platform::text("sManualsNotFound"));
  EXPECT_EQ(alerts()[0].alert.style, AlertSpec::Style::Warning);
  EXPECT_EQ(alerts()[0].alert.buttons, QStringList{"OK"});
  EXPECT_EQ(alerts()[0].over, &help) << "modal for the window whose button asked";
  EXPECT_EQ(workspace.folders.size(), 1u);

  QTest::mouseClick(help.BtnContactUs, Qt::LeftButton);
  QTest::mouseClick(help.BtnZelvaroWeb, Qt::LeftButton);
  EXPECT_EQ(workspace.urls, (std::vector<std::string>{platform::settings().text("web/ContactPage"),
                                                      platform::settings().text("web/HomePage")}));
}

TEST(InfoButton, WrapsLongTextsAtAboutSixtyCharacters) {
  const QString sixty(60, 'a');
  QString spaceAt60 = QString(60, 'b') + " ";
  QString t130(130, 'c');
  t130[50] = ' ';
  t130[110] = ' ';
  QString expected130 = t130;
  expected130.insert(51, "\r\n");
  expected130.insert(113, "\r\n");  // after offset 110, the inserted break counting as one character
  const QString hundred(100, 'd');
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
  InfoButton button(nullptr, 20);
  EXPECT_EQ(button.size(), QSize(20, 20));
  button.setContent("first");
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_NE(button.popover(), nullptr);
  EXPECT_TRUE(button.popoverShown());
  button.setContent("second");
  EXPECT_EQ(button.popover()->findChild<QLabel*>("InfoText")->text(), "first");
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_FALSE(button.popoverShown());
}

TEST_F(AppShellTest, Screenshots) {
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  loop.runUntilIdle();
  auto* main = delegate->mainWindowController();
  main->resize(900, 620);
  main->show();
  WinHelp help;
  help.show();
  const QDir dir(QStringLiteral(TRIMVANE_SCREENSHOT_DIR));
  ASSERT_TRUE(QDir().mkpath(dir.path()));
  for (auto [widget, name] : {std::pair<QWidget*, const char*>{main, "selection-page.png"},
                              std::pair<QWidget*, const char*>{&help, "help-window.png"}}) {
    const QImage image = widget->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir.filePath(name))) << name;
  }
}

}  // namespace
}  // namespace trimvane::test
