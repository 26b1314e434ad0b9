// Requests to the desktop that do not happen are reported to the user: the
// maker's pages, the manuals folder and the MIDI setup program.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include <functional>

#include "AppFixture.h"
#include "app/ViewControllerDeviceSelection.h"
#include "app/WinHelp.h"
#include "platform/Settings.h"
#include "ui/DesktopActions.h"
#include "ui/Texts.h"

namespace trimvane::test {
namespace {

// Copies the settings in the constructor and puts them back in the destructor, so a test that
// replaces them leaves later tests unaffected.
class DesktopActionsTest : public AppFixture {
 protected:
  DesktopActionsTest() : savedSettings(platform::settings()) {}
  ~DesktopActionsTest() override { platform::setSettings(savedSettings); }
  platform::Settings savedSettings;
};

TEST_F(DesktopActionsTest, APageOrFolderThatDoesNotOpenIsReportedWithItsAddress) {
  auto* main = delegate->mainWindowController();
  main->show();
  auto* selection = dynamic_cast<ViewControllerDeviceSelection*>(main->centralWidget());
  ASSERT_NE(selection, nullptr);
  WinHelp help;
  help.show();
  const std::string home = platform::settings().text("web/HomePage");
  const std::string contact = platform::settings().text("web/ContactPage");
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string named;  // what the alert names
    QWidget* over;
  };
  // Each case names the expected alert owner: the main window for the menu, the selection page for
  // its own button, the help window for its buttons.
  const std::vector<Case> cases{
      {"menu", [&] { delegate->MenuItemZelvaroWeb->trigger(); }, home, main},
      {"selection page", [&] { selection->BtnZelvaroWeb->click(); }, home, selection},
      {"help: maker", [&] { help.BtnZelvaroWeb->click(); }, home, &help},
      {"help: contact", [&] { help.BtnContactUs->click(); }, contact, &help},
      {"help: manuals", [&] { help.BtnManual->click(); }, (platform::resourceDir() / "Manuals").string(), &help},
  };
  // The first pass has the workspace succeed and must raise no alert; the second has it fail and
  // must raise one per case.
  for (const bool opens : {true, false}) {
    workspace.opens = opens;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (opens ? " opens" : " fails"));
      // Cleared for each case, so every failing case expects exactly one alert.
      fakeDialogs.alerts.clear();
      c.act();
      if (opens) {
        EXPECT_TRUE(alerts().empty());
        continue;
      }
      ASSERT_EQ(alerts().size(), 1u);
      EXPECT_TRUE(alerts()[0].alert.message.contains(QString::fromStdString(c.named)))
          << alerts()[0].alert.message.toStdString();
      EXPECT_FALSE(alerts()[0].alert.informative.isEmpty());
      EXPECT_EQ(alerts()[0].over, c.over);
    }
  }
  // Four of the five cases open pages and the manuals case opens a folder; over two passes that
  // makes 4 x 2 = 8 addresses.
  EXPECT_EQ(workspace.urls.size(), 8u) << "each page was asked for, whether or not it opened";
}

TEST_F(DesktopActionsTest, MidiSetupSaysWhereToNameTheProgramOrThatItDidNotStart) {
  const QString settingsFile = QString::fromStdString(platform::userSettingsFile().string());
  // Empty settings name no program, so nothing is launched and the alert says where to name it.
  platform::setSettings(platform::Settings{});
  OpenMidiSetup(nullptr);
  EXPECT_TRUE(workspace.programs.empty());
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].alert.message, Text("sMidiSetupNotSet"));
  // The setting, its section and the file it goes into.
  for (const QString& named : {QStringLiteral("MidiSetupProgram"), QStringLiteral("[workspace]"), settingsFile})
    EXPECT_TRUE(alerts()[0].alert.informative.contains(named)) << named.toStdString();

  platform::Settings s;
  s.set("workspace/MidiSetupProgram", "/opt/midi/setup");
  platform::setSettings(s);
  // The program is named but does not start; the second alert must name its path and the setting.
  workspace.opens = false;
  OpenMidiSetup(nullptr);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_TRUE(alerts()[1].alert.message.contains(QStringLiteral("/opt/midi/setup")));
  EXPECT_TRUE(alerts()[1].alert.informative.contains(QStringLiteral("MidiSetupProgram")));

  workspace.opens = true;
  OpenMidiSetup(nullptr);
  EXPECT_EQ(alerts().size(), 2u) << "a program that starts needs no word";
  // Both the failed and the started launch were asked of the workspace, so the path is recorded
  // twice.
  EXPECT_EQ(workspace.programs, (std::vector<std::string>{"/opt/midi/setup", "/opt/midi/setup"}));
}

}  // namespace
}  // namespace trimvane::test
