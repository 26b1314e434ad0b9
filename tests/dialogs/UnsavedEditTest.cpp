// What counts as an unsaved edit of a settings window, and that no click on
// the main window throws one away.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "SettingsFixture.h"
#include "ui/SettingsWindowBase.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class UnsavedEditTest : public SettingsFixture {};

// The user's actions that the lifecycle suite does not make: a pop-up that
// previews nothing, a typed name, a search in the code list.
TEST_F(UnsavedEditTest, WhatTheUserChangesCountsAndASearchDoesNot) {
  const struct {
    const char* kind;
    Model model;
    const char* outlet;
    std::function<void(QWidget*)> act;
    bool edited;
  } cases[] = {
      {"WinOptionsKelm", Model::Kelm, "CoBExtensionCount",
       [](QWidget* w) {
         auto* combo = static_cast<QComboBox*>(w);
         combo->setCurrentIndex(2);
         emit combo->activated(2);
       },
       true},
      {"WinMiscKelm", Model::Kelm, "TxBName", [](QWidget* w) { QTest::keyClicks(w, "x"); }, true},
      {"WinCodes", Model::Kelm, "TxBSearch", [](QWidget* w) { QTest::keyClicks(w, "vol"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outlet);
    auto* w = open<SettingsWindowBase>(c.kind, c.model);
    ASSERT_NE(w, nullptr);
    settle(3.0);
    auto* control = outlet(c.outlet);
    ASSERT_NE(control, nullptr);
    c.act(control);
    settle();
    EXPECT_EQ(w->HasUnsavedEdit(), c.edited);
    ctl().clearReceived();
    clickMainWindow();
    EXPECT_EQ(page()->currentDialog != nullptr, c.edited);
    if (c.edited) {
      EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
      page()->CloseDialog();
      settle();
    }
  }
}

// The first model's display button closes the open window to open its own:
// not a window with an unsaved edit, which comes to the front instead.
TEST_F(UnsavedEditTest, TheDisplayButtonDoesNotReplaceAnEditedWindow) {
  auto* w = open<SettingsWindowBase>("WinEQ", Model::Kelm, 5);
  ASSERT_NE(w, nullptr);
  settle(3.0);
  auto* display = page()->findChild<QPushButton*>(QStringLiteral("BtnDisplay"));
  ASSERT_NE(display, nullptr);
  click("RadioToggleThree");
  settle();
  ctl().clearReceived();
  display->click();
  settle();
  EXPECT_EQ(page()->currentDialog.get(), w);
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});

  // Without an edit it is replaced as before, and its discard is sent.
  page()->CloseDialog();
  settle();
  QPointer<SettingsWindowBase> untouched = open<SettingsWindowBase>("WinEQ", Model::Kelm, 5);
  ASSERT_NE(untouched, nullptr);
  settle(3.0);
  ctl().clearReceived();
  display->click();
  settle();
  EXPECT_EQ(untouched, nullptr);
  ASSERT_NE(page()->currentDialog, nullptr);
  EXPECT_EQ(page()->currentDialog->objectName(), QStringLiteral("WinDisplay"));
  EXPECT_EQ(summary(commandsTo(ctl())).front(), cmd({0x22, 0x12, 5}));
}

}  // namespace
}  // namespace trimvane::test
