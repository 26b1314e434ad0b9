// The compatibility window: its five boxes, nothing previewed, Save sending
// the options before the bank, and Discard while the bank is still out.
#include <QCheckBox>

#include "PresetBankWindowFixture.h"
#include "dialogs/WinCompatibility.h"
#include "ui/InfoButton.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// Each box's object name with the bank byte it shows; the bytes sit two apart, from 32 to 40.
constexpr std::pair<const char*, int> kBoxes[] = {
    {"ChkPan", 32}, {"Chk1to8", 34}, {"ChkEQ", 36}, {"ChkAssignableRings", 38}, {"ChkAssignable12Magic", 40}};

class WinCompatibilityTest : public PresetBankWindowFixture {
 protected:
  // Hands the byte overrides to the fixture's openWith for the first model and the compatibility
  // window.
  WinCompatibility* openWith(const Bytes& bytes = {}) {
    return PresetBankWindowFixture::openWith<WinCompatibility>("WinCompatibility", Model::Kelm, bytes);
  }
};

TEST_F(WinCompatibilityTest, EachBoxShowsItsByteAndAnyClickStoresAllFiveSilently) {
  // Only 1 ticks a box; the first click on any box writes all five.
  for (const auto& [clicked, clickedByte] : kBoxes) {
    SCOPED_TRACE(clicked);
    // With these bytes only 32 and 38 hold 1, so only ChkPan and ChkAssignableRings start ticked;
    // the 2 in byte 34 and the 0xFF in byte 40 leave their boxes clear.
    auto* w = openWith({{32, 1}, {34, 2}, {36, 0}, {38, 1}, {40, 0xFF}});
    ASSERT_NE(w, nullptr);
    const std::map<int, bool> ticked{{32, true}, {34, false}, {36, false}, {38, true}, {40, false}};
    for (const auto& [name, byte] : kBoxes) EXPECT_EQ(outlet<QCheckBox>(name)->isChecked(), ticked.at(byte)) << name;
    const auto stored = ctl().bankCopy(kPreset);
    click(clicked);
    settle();
    // All five bytes become 0 or 1 from the boxes as loaded, so 34's 2 and 40's 0xFF turn to 0;
    // the XOR then flips the clicked box's byte, e.g. clicking Chk1to8 makes byte 34 equal 1.
    auto expected = with(stored, {{32, 1}, {34, 0}, {36, 0}, {38, 1}, {40, 0}});
    expected[static_cast<std::size_t>(clickedByte)] ^= 1;
    EXPECT_EQ(*w->rawBankData, expected);
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{}) << "nothing is previewed";
    // The controller's working bank still equals the stored copy, so the click changed only the
    // window's copy.
    EXPECT_EQ(ctl().workingBank(kPreset), stored);
    closeWindow();
  }
}

TEST_F(WinCompatibilityTest, SaveSendsTheOptionsThenWritesTheBankAlsoUnchanged) {
  openWith({{32, 0}, {34, 1}, {36, 1}, {38, 0}, {40, 1}});
  const auto stored = ctl().bankCopy(kPreset);
  click("BtnSave");
  settle();
  // The options frame carries bytes 32, 34, 36, 38 and 40 in that order, and goes before the bank
  // write for the preset.
  EXPECT_EQ(summary(commandsTo(ctl())),
            (std::vector<Frame>{cmd({0x26, 0xD1, 0, 1, 1, 0, 1}), cmd({0x22, 0x44, kPreset})}));
  EXPECT_EQ(ctl().bankCopy(kPreset), stored);
  // The controller plays the options until it reloads the preset.
  EXPECT_EQ(ctl().workingBank(kPreset)[34], 1);

  // An odd byte is saved as it was until a box is clicked.
  openWith({{32, 0}, {34, 2}, {36, 0}, {38, 0}, {40, 1}});
  // Any click rewrites all five bytes, so byte 34's 2 goes out as 0 alongside the newly ticked EQ
  // byte.
  click("ChkEQ");
  click("BtnSave");
  settle();
  EXPECT_EQ(summary(commandsTo(ctl())),
            (std::vector<Frame>{cmd({0x26, 0xD1, 0, 0, 1, 0, 1}), cmd({0x22, 0x44, kPreset})}));
  const auto saved = ctl().bankCopy(kPreset);
  EXPECT_EQ(saved[34], 0);
  EXPECT_EQ(saved[36], 1);
}

TEST_F(WinCompatibilityTest, DiscardWorksWhileTheBankIsOut) {
  // The bank read goes unanswered, so the window stays waiting for its bank.
  kelmCtl.setAnswering(sim::SimController::Answer::BankRead, false);
  auto* w = open<WinCompatibility>("WinCompatibility", Model::Kelm, kPreset);
  ASSERT_NE(w, nullptr);
  settle(1.0);
  EXPECT_FALSE(w->BtnSave->isEnabled());
  EXPECT_FALSE(w->ChkPan->isEnabled());
  ASSERT_TRUE(w->BtnDiscard->isEnabled());
  // Clears what opening sent so that only Discard's frame is compared.
  ctl().clearReceived();
  click("BtnDiscard");
  settle();
  EXPECT_EQ(page()->currentDialog, nullptr);
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{cmd({0x22, 0x12, kPreset})});
}

TEST_F(WinCompatibilityTest, TheMoreMenuOpensItAndScreenshot) {
  ASSERT_EQ(open("NoSuchWindow", Model::Kelm, kPreset), nullptr);  // the page alone
  // Bytes 32 and 36 are stored before the menu opens the window, so ChkPan and ChkEQ come up
  // ticked.
  storeBank(Model::Kelm, {{32, 1}, {36, 1}});
  page()->findChild<QPushButton*>(QStringLiteral("BtnMore"))->click();
  page()->findChild<QPushButton*>(QStringLiteral("BtnCompatibility"))->click();
  settle(3.0);
  auto* w = dynamic_cast<WinCompatibility*>(window());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ChkPan->isChecked());
  EXPECT_TRUE(w->ChkEQ->isChecked());
  EXPECT_FALSE(w->InfoBtnComp->content().isEmpty());
  screenshot("WinCompatibility");
}

}  // namespace
}  // namespace trimvane::test
