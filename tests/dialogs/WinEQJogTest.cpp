// The first model's EQ and jog/shuttle windows: which radio each byte shows,
// what each choice stores and previews, Save, and what they ignore.
#include <QRadioButton>

#include "SettingsFixture.h"
#include "dialogs/WinEQ.h"
#include "dialogs/WinJog.h"
#include "sim/SimCommands.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using Bytes = std::vector<std::pair<int, std::uint8_t>>;

// Runs each window on the first model's preset 5, whose stored bank the test sets directly through
// the simulator.
class WinEQJogTest : public SettingsFixture {
 protected:
  // Opens the window of `kind` on preset 5 whose stored bank holds `bytes`,
  // and lets the bank arrive.
  SettingsWindowBase* openWith(const char* kind, const Bytes& bytes) {
    // Patches a copy of the stored bank so bytes not named keep their values.
    auto bank = kelmCtl.bankCopy(5);
    for (auto [at, v] : bytes) bank[static_cast<std::size_t>(at)] = v;
    kelmCtl.setBank(5, bank);
    auto* w = open<SettingsWindowBase>(kind, Model::Kelm, 5);
    settle(3.0);
    return w;
  }
  // Closes through the page rather than Discard, so it also works while Discard is disabled.
  void closeWindow() {
    page()->CloseDialog();
    settle();
  }
};

struct EQJogShowCase {
  const char* kind;
  Bytes bytes;
  std::vector<const char*> on;  // the radios on after loading
};
// Byte 8 picks the EQ radio: 0 knob, 1 toggle three, 2 and 0xFF toggle normal. Bytes 10 and 12
// pick shuttle and jog; values with no radio, such as 3 and 0xFF, show the encoder choice.
const std::vector<EQJogShowCase> kEQJogShowCases = {
    {"WinEQ", {{8, 0}}, {"RadioKnob"}},
    {"WinEQ", {{8, 1}}, {"RadioToggleThree"}},
    {"WinEQ", {{8, 2}}, {"RadioToggleNormal"}},
    {"WinEQ", {{8, 0xFF}}, {"RadioToggleNormal"}},
    {"WinJog", {{10, 0}, {12, 0}}, {"RadioShuttleEncoder", "RadioJogEncoder"}},
    {"WinJog", {{10, 1}, {12, 1}}, {"RadioShuttleEmulate", "RadioJogKnob"}},
    {"WinJog", {{10, 2}, {12, 3}}, {"RadioShuttleKnob", "RadioJogEncoder"}},
    {"WinJog", {{10, 0xFF}, {12, 0xFF}}, {"RadioShuttleEncoder", "RadioJogEncoder"}},
};

TEST_F(WinEQJogTest, EachByteShowsItsRadioAndLoadingSendsNothing) {
  for (const auto& c : kEQJogShowCases) {
    // Labels each case by window and its first byte's value.
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.bytes.front().second));
    openWith(c.kind, c.bytes);
    for (const char* name : c.on) {
      auto* radio = outlet<QRadioButton>(name);
      ASSERT_NE(radio, nullptr) << name;
      EXPECT_TRUE(radio->isChecked()) << name;
      // The radios are enabled once the bank has arrived.
      EXPECT_TRUE(radio->isEnabled()) << name;
    }
    EXPECT_EQ(summary(commandsTo(kelmCtl)), std::vector<Frame>{});
    closeWindow();
  }
}

struct EQJogEditCase {
  const char* kind;
  Bytes before;
  std::vector<const char*> clicks;
  std::vector<Frame> preview;
  Bytes after;
};
// Each click sends one preview in click order: 0x26 0x06 with the EQ value then 0x00, or 0x26 0xB1
// for shuttle and 0x26 0xB2 for jog; the first case ends with byte 8 equal to 0 after two
// previews.
const std::vector<EQJogEditCase> kEQJogEditCases = {
    {"WinEQ", {{8, 0xFF}}, {"RadioToggleThree", "RadioKnob"},
     {cmd({0x26, 0x06, 0x01, 0x00}), cmd({0x26, 0x06, 0x00, 0x00})}, {{8, 0}}},
    {"WinEQ", {{8, 0}}, {"RadioToggleNormal"}, {cmd({0x26, 0x06, 0x02, 0x00})}, {{8, 2}}},
    // The radio already on is stored and sent again.
    {"WinEQ", {{8, 1}}, {"RadioToggleThree"}, {cmd({0x26, 0x06, 0x01, 0x00})}, {{8, 1}}},
    {"WinEQ", {{8, 0xFF}}, {"RadioToggleNormal"}, {cmd({0x26, 0x06, 0x02, 0x00})}, {{8, 2}}},
    {"WinJog", {{10, 0}, {12, 1}}, {"RadioShuttleKnob", "RadioJogEncoder"},
     {cmd({0x26, 0xB1, 0x02}), cmd({0x26, 0xB2, 0x00})}, {{10, 2}, {12, 0}}},
    {"WinJog", {{10, 0xFF}, {12, 0}}, {"RadioShuttleEmulate"}, {cmd({0x26, 0xB1, 0x01})}, {{10, 1}, {12, 0}}},
    {"WinJog", {{10, 7}, {12, 0xFF}}, {"RadioShuttleEncoder", "RadioJogKnob"},
     {cmd({0x26, 0xB1, 0x00}), cmd({0x26, 0xB2, 0x01})}, {{10, 0}, {12, 1}}},
    {"WinJog", {{10, 2}, {12, 1}}, {"RadioJogKnob", "RadioJogKnob"},
     {cmd({0x26, 0xB2, 0x01}), cmd({0x26, 0xB2, 0x01})}, {{10, 2}, {12, 1}}},
    // A byte the radios do not stand for stays until its own group is chosen.
    {"WinJog", {{10, 0xFF}, {12, 0xFF}}, {"RadioJogKnob"}, {cmd({0x26, 0xB2, 0x01})}, {{10, 0xFF}, {12, 1}}},
};

TEST_F(WinEQJogTest, EachChoiceStoresItsByteAndPreviewsIt) {
  for (const auto& c : kEQJogEditCases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.clicks.front());
    auto* w = openWith(c.kind, c.before);
    ASSERT_NE(w, nullptr);
    const auto stored = kelmCtl.bankCopy(5);
    // Drops what opening sent, so only the previews are compared.
    kelmCtl.clearReceived();
    for (const char* name : c.clicks) click(name);
    settle();
    EXPECT_EQ(commandsTo(kelmCtl), c.preview);
    // The expected copy is the stored bank with only the listed bytes replaced, e.g. 7 in byte 10
    // becoming 0.
    auto expected = stored;
    for (auto [at, v] : c.after) expected[static_cast<std::size_t>(at)] = v;
    EXPECT_EQ(*w->rawBankData, expected);
    // The controller plays the choice at once, and stores nothing yet.
    EXPECT_EQ(kelmCtl.workingBank(5), expected);
    EXPECT_EQ(kelmCtl.bankCopy(5), stored);
    closeWindow();
  }
}

TEST_F(WinEQJogTest, SaveWritesTheBankEvenUnchangedAndTheEQWindowAsksForTheShiftKey) {
  // Both windows' Save send the bank write first; only the EQ window follows it with 0x0A 0xA3.
  for (auto [kind, after] : {std::pair<const char*, std::vector<Frame>>{"WinEQ", {cmd({0x0A, 0xA3})}},
                             std::pair<const char*, std::vector<Frame>>{"WinJog", {}}}) {
    SCOPED_TRACE(kind);
    // Bytes no radio stands for go back as they were.
    openWith(kind, {{8, 0xFF}, {10, 0xFF}, {12, 0xFF}});
    // Comparing the whole stored bank proves Save wrote back the 0xFF bytes rather than the
    // radios' values.
    const auto stored = kelmCtl.bankCopy(5);
    kelmCtl.clearReceived();
    click("BtnSave");
    settle();
    std::vector<Frame> expected{cmd({0x22, 0x44, 5})};
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(summary(commandsTo(kelmCtl)), expected);
    EXPECT_EQ(kelmCtl.bankCopy(5), stored);
    // Save also closes the window.
    EXPECT_EQ(page()->currentDialog, nullptr);
  }
}

TEST_F(WinEQJogTest, WhileTheBankIsOnItsWayOnlyTheJogWindowsDiscardWorks) {
  // With the read unanswered neither window receives its bank.
  kelmCtl.setAnswering(sim::SimController::Answer::BankRead, false);
  open("WinEQ", Model::Kelm, 5);
  settle(1.0);
  // In the EQ window even Discard stays disabled, so the window is closed through the page.
  for (const char* name : {"RadioKnob", "RadioToggleThree", "RadioToggleNormal", "BtnSave", "BtnDiscard"})
    EXPECT_FALSE(outlet(name)->isEnabled()) << name;
  closeWindow();

  open("WinJog", Model::Kelm, 5);
  settle(1.0);
  // The jog window disables its radios and Save but leaves Discard working.
  for (const char* name : {"RadioShuttleEncoder", "RadioShuttleKnob", "RadioShuttleEmulate", "RadioJogEncoder",
                           "RadioJogKnob", "BtnSave"})
    EXPECT_FALSE(outlet(name)->isEnabled()) << name;
  kelmCtl.clearReceived();
  click("BtnDiscard");
  settle();
  EXPECT_EQ(page()->currentDialog, nullptr);
  // Discard closes the window and sends only the 0x22 0x12 frame for preset 5.
  EXPECT_EQ(commandsTo(kelmCtl), std::vector<Frame>{cmd({0x22, 0x12, 5})});
}

TEST_F(WinEQJogTest, MidiInputAndRepliesChangeNothing) {
  for (const char* kind : {"WinEQ", "WinJog"}) {
    SCOPED_TRACE(kind);
    // Byte 1 in 8, 10 and 12 ticks RadioToggleThree, RadioShuttleEmulate and RadioJogKnob, which
    // the loop below checks.
    auto* w = openWith(kind, {{8, 1}, {10, 1}, {12, 1}});
    const auto copy = *w->rawBankData;
    kelmCtl.clearReceived();
    // Controller changes, a key press and two replies arrive while the window is open.
    kelmCtl.sendController(8, 100);
    kelmCtl.sendController(1, 3);
    kelmCtl.pressKey(84);
    kelmCtl.send(sim::reply({0x0A, 0x01, 0x40}));
    kelmCtl.send(sim::reply({0x21, 0x06, 0x00}));
    settle(0.5);
    EXPECT_EQ(*w->rawBankData, copy);
    // Each window has only some of these radios; the if skips the names outlet does not find.
    for (const char* name : {"RadioToggleThree", "RadioShuttleEmulate", "RadioJogKnob"})
      if (auto* radio = outlet<QRadioButton>(name)) {
        EXPECT_TRUE(radio->isChecked()) << name;
      }
    EXPECT_EQ(commandsTo(kelmCtl), std::vector<Frame>{});
    closeWindow();
  }
}

TEST_F(WinEQJogTest, Screenshots) {
  openWith("WinEQ", {{8, 1}});
  screenshot("WinEQ");
  closeWindow();
  // Byte 10's 1 and byte 12's 0 show the emulate and encoder radios.
  openWith("WinJog", {{10, 1}, {12, 0}});
  screenshot("WinJog");
}

}  // namespace
}  // namespace trimvane::test
