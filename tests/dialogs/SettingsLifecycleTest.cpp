// One lifecycle suite over every settings window: a window joins by adding a
// row to windowCases().
#include <QCloseEvent>
#include <QShortcut>
#include <QSlider>

#include "SettingsFixture.h"
#include "codes/CodeBank.h"
#include "codes/KeyLists.h"
#include "codes/WinCodes.h"
#include "dialogs/WinEncoderLED.h"
#include "ui/SettingsWindowBase.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// What a window does through its whole life, with preset 5 current (the
// first model keeps that preset's HUI table in bank 19).
struct WindowCase {
  const char* kind;
  Model model;
  std::vector<int> banksRead;   // banks read on opening, in order
  std::vector<Frame> requests;  // the other frames sent on opening
  // The user's live edit (after the data arrived) and the bank bytes it
  // changes in the window's copy (none for a window without a bank).
  std::function<void(WindowBase&)> edit;
  std::function<void(std::vector<std::uint8_t>&)> edited;
  std::vector<Frame> preview;  // the frames the edit sends
  std::vector<Frame> save;     // Save, bank writes as their begin-write frame
  std::vector<Frame> discard;  // any other close
  // The window's copy of the bank takes the edit only on Save.
  bool editedOnSave = false;
  // A window of option groups: the groups its controls wait for, each with
  // the fewest reply bytes [L, 0x2A, 0x21, g, ...] the window takes.
  std::vector<std::pair<std::uint8_t, std::size_t>> optionGroups = {};
};

void clickOutlet(WindowBase& w, const char* name) {
  auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

// ----- the code editors -----
// The edit: the other of plain MIDI and HUI in the protocol selector.
int otherProtocol(std::uint8_t current) { return current == 2 ? 0 : 2; }
void pickOtherProtocol(WindowBase& w) {
  auto& codes = dynamic_cast<WinCodesBase&>(w);
  const int item = otherProtocol(codes.newValPos28);
  codes.CoBProtocolSelect->setCurrentIndex(item);
  emit codes.CoBProtocolSelect->activated(item);
}
// Save writes the bank as the rows encode it, which also normalises the LED
// tables and options bytes of the factory image.
void codesSaved(std::vector<std::uint8_t>& b, bool kelm) {
  const auto protocol = static_cast<std::uint8_t>(otherProtocol(b[ProtocolByte]));
  if (kelm) {
    const std::vector<std::uint8_t> block(256, 0xFF);  // the HUI block leaves the preset bank alone
    b = EncodeKelmImages(b, block, protocol, BuildKeyListKelm(b, block))->bank;
  } else {
    b = *EncodePresetBank(b, protocol, BuildKeyListVorn(b));
  }
}

// Any box or radio of the display window writes its bytes from the
// controls: odd values become what their control shows, bit 7 of the flags
// goes; an unconfigured preset starts from the defaults.
void displayEdited(std::vector<std::uint8_t>& b) {
  if (b[42] == 0xFF) {
    b[42] = 1, b[44] = 1, b[46] = 0, b[48] = 100, b[50] = 0;
  }
  b[42] = b[42] == 1 ? 0 : 1;
  b[44] = b[44] == 1 ? 1 : 0;
  b[46] = b[46] != 0 ? 1 : 0;
  b[50] &= 0x7F;
}

// ----- the encoder windows -----
// The send mode of the encoder with controller number `id` chosen in its
// row's pop-up, as the user would.
void chooseSendMode(WindowBase& w, int id, int index) {
  auto* win = dynamic_cast<WinEncoderLEDBase*>(&w);
  ASSERT_NE(win, nullptr);
  const auto rows = win->Rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i]->isGroup && rows[i]->InternalID == id) {
      auto* cell = win->Cell(static_cast<int>(i));
      ASSERT_NE(cell, nullptr);
      cell->CoBMode->setCurrentIndex(index);
      emit cell->CoBMode->activated(index);
      return;
    }
  ADD_FAILURE() << "no encoder " << id;
}

// ----- the option-group windows -----
// A slider moved to `value`, as a drag would.
void moveSlider(WindowBase& w, const char* name, int value) {
  auto* s = w.findChild<QSlider*>(QString::fromLatin1(name));
  ASSERT_NE(s, nullptr) << name;
  s->setValue(value);
}

const std::vector<WindowCase>& windowCases() {
  static const std::vector<WindowCase> cases = {
      {"WinMiscKelm", Model::Kelm, {5, 19}, {},
       [](WindowBase& w) { clickOutlet(w, "ChkFaderAsCC"); },
       [](std::vector<std::uint8_t>& b) {
         // The fader options are written from their controls together.
         b[24] = b[24] == 1 ? 1 : 0;
         b[30] = b[30] == 1 ? 0 : 1;
       },
       {},  // filled from the bank below: [26 C5 b24 b26 b30]
       {cmd({0x22, 0x44, 5}), cmd({0x22, 0x44, 19}), cmd({0x22, 0x11, 5}), cmd({0x0A, 0xA3}), cmd({0x0A, 0xA1})},
       {cmd({0x22, 0x12, 5})}},
      {"WinMiscVorn", Model::Vorn, {5}, {},
       [](WindowBase& w) { clickOutlet(w, "ChkEncoderTactOffModeTrackSend"); },
       [](std::vector<std::uint8_t>& b) { b[31] = static_cast<std::uint8_t>((b[31] & 0x0F) ^ 0x04); },
       {},  // [26 C6 b31]
       {cmd({0x22, 0x44, 5})},
       {cmd({0x22, 0x12, 5})}},
      {"WinCodes", Model::Kelm, {5, 19}, {}, pickOtherProtocol,
       [](std::vector<std::uint8_t>& b) { codesSaved(b, true); },
       {},
       {cmd({0x22, 0x44, 5}), cmd({0x22, 0x44, 19}), cmd({0x22, 0x11, 5})},
       {},
       /*editedOnSave=*/true},
      {"WinCodesVorn", Model::Vorn, {5}, {}, pickOtherProtocol,
       [](std::vector<std::uint8_t>& b) { codesSaved(b, false); },
       {},
       {cmd({0x22, 0x44, 5}), cmd({0x22, 0x11, 5}), cmd({0x22, 0x42})},
       {},
       /*editedOnSave=*/true},
      // Display, colours, compatibility
      {"WinDisplay", Model::Kelm, {5}, {},
       [](WindowBase& w) { clickOutlet(w, "ChkShowClipping"); },
       displayEdited,
       {},  // [26 D2 b42 b44 b46 b48 b50]
       {},  // the preview again, then the bank
       {cmd({0x22, 0x12, 5})}},
      {"WinDisplay", Model::Vorn, {5}, {},
       [](WindowBase& w) { clickOutlet(w, "ChkShowClipping"); },
       displayEdited,
       {},
       {},
       {cmd({0x22, 0x12, 5})}},
      {"WinColors", Model::Vorn, {5}, {},
       [](WindowBase& w) { clickOutlet(w, "RadioModeRainbow"); },
       [](std::vector<std::uint8_t>& b) { b[57] = 2; },
       {cmd({0x26, 0xE1, 2, 0})},
       {cmd({0x22, 0x44, 5}), cmd({0x0A, 0xA3})},
       {cmd({0x22, 0x12, 5})}},
      {"WinCompatibility", Model::Kelm, {5}, {},
       [](WindowBase& w) { clickOutlet(w, "ChkPan"); },
       [](std::vector<std::uint8_t>& b) {
         // Every box is written from its control; the clicked one flips.
         for (int at : {32, 34, 36, 38, 40}) b[at] = b[at] == 1 ? 1 : 0;
         b[32] ^= 1;
       },
       {},  // nothing is previewed
       {},  // [26 D1 b32 b34 b36 b38 b40], then the bank
       {cmd({0x22, 0x12, 5})}},
      // EQ, jog and shuttle, encoders and LED rings, pedals
      {"WinEQ", Model::Kelm, {5}, {},
       [](WindowBase& w) { clickOutlet(w, "RadioToggleThree"); },
       [](std::vector<std::uint8_t>& b) { b[8] = 1; },
       {cmd({0x26, 0x06, 0x01, 0x00})},
       {cmd({0x22, 0x44, 5}), cmd({0x0A, 0xA3})},
       {cmd({0x22, 0x12, 5})}},
      {"WinJog", Model::Kelm, {5}, {},
       [](WindowBase& w) { clickOutlet(w, "RadioShuttleKnob"); },
       [](std::vector<std::uint8_t>& b) { b[10] = 2; },
       {cmd({0x26, 0xB1, 0x02})},
       {cmd({0x22, 0x44, 5})},
       {cmd({0x22, 0x12, 5})}},
      // The encoder windows edit the model's rings and preview nothing;
      // Save writes the encoded image and reloads the preset.
      {"WinEncoderLED", Model::Kelm, {5}, {},
       [](WindowBase& w) { chooseSendMode(w, 5, 2); },
       [](std::vector<std::uint8_t>& b) { b[512 + 5] = static_cast<std::uint8_t>((b[512 + 5] & 0x1F) | 0x60); },
       {},
       {cmd({0x22, 0x44, 5}), cmd({0x22, 0x11, 5})},
       {},
       /*editedOnSave=*/true},
      {"WinEncoderLEDVorn", Model::Vorn, {5}, {},
       [](WindowBase& w) { chooseSendMode(w, 20, 3); },
       [](std::vector<std::uint8_t>& b) { b[704 + 20] = static_cast<std::uint8_t>((b[704 + 20] & 0x1F) | 0x80); },
       {},
       {cmd({0x22, 0x44, 5}), cmd({0x22, 0x11, 5})},
       {},
       /*editedOnSave=*/true},
      {"WinPedals", Model::Kelm, {5}, {cmd({0x0A, 0x01, 0x01}), cmd({0x0A, 0x02})},
       [](WindowBase& w) { clickOutlet(w, "RadioNC"); },
       [](std::vector<std::uint8_t>& b) { b[6] = 4; },
       {cmd({0x26, 0xA2, 0x04})},
       {cmd({0x22, 0x44, 5})},
       {cmd({0x22, 0x12, 5})}},
      {"WinPedals", Model::Vorn, {5}, {cmd({0x0A, 0x01, 0x01}), cmd({0x0A, 0x02})},
       [](WindowBase& w) { clickOutlet(w, "RadioNO"); },
       [](std::vector<std::uint8_t>& b) { b[6] = 3; },
       {cmd({0x26, 0xA2, 0x03})},
       {cmd({0x22, 0x44, 5})},
       {cmd({0x22, 0x12, 5})}},
      // The option-group windows read no bank. With the factory options
      // (first model's LED brightness 160 120, second's encoder and key
      // brightness 170 110, one unit, default preset 1) Save stores what
      // was previewed and sets the default preset and unit count as shown.
      {"WinOptionsKelm", Model::Kelm, {},
       {cmd({0x21, 2}), cmd({0x21, 3}), cmd({0x21, 4}), cmd({0x21, 16})},
       [](WindowBase& w) { moveSlider(w, "SldBrightnessLED2", 99); },
       {},
       {cmd({0x26, 0x01, 160, 99})},
       {cmd({0x20, 0x01}), cmd({0x20, 0x02, 0}), cmd({0x20, 0x05, 1})},
       {cmd({0x20, 0x34})},
       false,
       {{2, 6}, {3, 8}, {4, 7}, {16, 5}}},
      // Group 5 only tells the mode: the controls do not wait for it.
      {"WinOptionsVorn", Model::Vorn, {},
       {cmd({0x21, 2}), cmd({0x21, 3}), cmd({0x21, 4}), cmd({0x21, 16}), cmd({0x21, 5})},
       [](WindowBase& w) { moveSlider(w, "SldBrightnessTact2", 99); },
       {},
       {cmd({0x26, 0x02, 170, 99})},
       {cmd({0x20, 0x01}), cmd({0x20, 0x05, 1})},
       {cmd({0x20, 0x34})},
       false,
       {{2, 6}, {3, 8}, {4, 7}, {16, 5}}},
      // The mode switched on (factory: off, presets 1 and 2): nothing is
      // previewed, and Save's warning about the ports waits for nobody.
      {"WinMultiDAW", Model::Vorn, {},
       {cmd({0x21, 2}), cmd({0x21, 5})},
       [](WindowBase& w) { clickOutlet(w, "ChkActivate"); },
       {},
       {},
       {cmd({0x20, 0x08, 0, 1, 0x00}), cmd({0x20, 0x07, 1})},
       {cmd({0x22, 0x12, 5})},
       false,
       {{2, 6}, {5, 8}}},
  };
  return cases;
}

// The preview frames of the cases whose payload depends on the bank.
std::vector<Frame> expectedPreview(const WindowCase& c, const std::vector<std::uint8_t>& b) {
  if (std::string(c.kind) == "WinMiscKelm") return {cmd({0x26, 0xC5, b[24], b[26], b[30]})};
  if (std::string(c.kind) == "WinMiscVorn") return {cmd({0x26, 0xC6, b[31]})};
  if (std::string(c.kind) == "WinDisplay") return {cmd({0x26, 0xD2, b[42], b[44], b[46], b[48], b[50]})};
  return c.preview;
}

// The Save frames of the cases whose payload depends on the bank.
std::vector<Frame> expectedSave(const WindowCase& c, const std::vector<std::uint8_t>& b) {
  if (std::string(c.kind) == "WinDisplay")
    return {cmd({0x26, 0xD2, b[42], b[44], b[46], b[48], b[50]}), cmd({0x22, 0x44, 5})};
  if (std::string(c.kind) == "WinCompatibility")
    return {cmd({0x26, 0xD1, b[32], b[34], b[36], b[38], b[40]}), cmd({0x22, 0x44, 5})};
  return c.save;
}

class SettingsLifecycleTest : public SettingsFixture, public ::testing::WithParamInterface<WindowCase> {
 protected:
  SettingsWindowBase* openCase() {
    return open<SettingsWindowBase>(GetParam().kind, GetParam().model, 5);
  }
  // The case's controller, before any window has opened.
  sim::SimController& controller() { return GetParam().model == Model::Kelm ? kelmCtl : vornCtl; }
  // The controller's reply for option group g, cut to `size` bytes.
  Frame optionReply(std::uint8_t g, std::size_t size) {
    const auto b = ctl().liveOptions(g);
    Frame reply{static_cast<std::uint8_t>(size), 0x2A, 0x21, g};
    reply.insert(reply.end(), b.begin(), b.end());
    reply.resize(size);
    return reply;
  }
  static void press(QWidget* w, const QKeySequence& keys) {
    for (QShortcut* s : w->findChildren<QShortcut*>())
      if (s->key() == keys) {
        emit s->activated();
        return;
      }
    ADD_FAILURE() << "no shortcut " << keys.toString().toStdString();
  }
};

TEST_P(SettingsLifecycleTest, OpeningAsksForTheDataAndWaitsForAllOfIt) {
  const WindowCase& c = GetParam();
  // The controller answers an option read as it takes it: held back from
  // the start.
  const bool options = !c.optionGroups.empty();
  if (options) controller().setAnswering(sim::SimController::Answer::OptionRead, false);
  auto* w = openCase();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->BtnSave->isEnabled());
  ctl().setAnswering(sim::SimController::Answer::BankRead, false);
  settle(1.0);
  EXPECT_EQ(summary(commandsTo(ctl())), c.requests);

  if (options) {
    EXPECT_EQ(banksRead(commandsTo(ctl())), std::vector<int>{});
    // Each group the controls wait for, last: with every other one in, a
    // reply one byte short of it counts for nothing, the whole one switches
    // the controls on. Showing the data sends nothing.
    for (const auto& [group, size] : c.optionGroups) {
      SCOPED_TRACE(testing::Message() << "group " << int{group} << " last");
      if (group != c.optionGroups.front().first) {
        page()->CloseDialog();
        settle();
        w = openCase();
        ASSERT_NE(w, nullptr);
        settle(1.0);
      }
      for (const auto& [other, otherSize] : c.optionGroups)
        if (other != group) ctl().send(optionReply(other, otherSize));
      ctl().send(optionReply(group, size - 1));
      settle();
      EXPECT_FALSE(w->BtnSave->isEnabled());
      ctl().send(optionReply(group, size));
      settle();
      EXPECT_TRUE(w->BtnSave->isEnabled());
      EXPECT_EQ(summary(commandsTo(ctl())), c.requests);
    }
    controller().setAnswering(sim::SimController::Answer::OptionRead, true);
    return;
  }

  // While the reads go unanswered: another preset's bank, a failed read and a
  // short bank change nothing.
  auto bank = ctl().bankCopy(5);
  auto shortBank = bank;
  shortBank.resize(bank.size() - 1);
  postBank(4, bank);
  postBank(5, bank, /*error=*/true);
  postBank(5, shortBank);
  EXPECT_FALSE(w->rawBankData.has_value());
  EXPECT_FALSE(w->BtnSave->isEnabled());

  // Answered, the banks come in the window's order and the controls go on.
  ctl().setAnswering(sim::SimController::Answer::BankRead, true);
  settle(3.0);
  EXPECT_EQ(banksRead(commandsTo(ctl())), c.banksRead);
  ASSERT_TRUE(w->rawBankData.has_value());
  EXPECT_EQ(*w->rawBankData, bank);
  EXPECT_TRUE(w->BtnSave->isEnabled());
}

TEST_P(SettingsLifecycleTest, AnEditPreviewsAndSaveWritesItBack) {
  const WindowCase& c = GetParam();
  auto* w = openCase();
  ASSERT_NE(w, nullptr);
  settle(3.0);
  ASSERT_TRUE(w->BtnSave->isEnabled());
  const auto read = ctl().bankCopy(5);
  auto expected = read;
  if (c.edited) c.edited(expected);
  ctl().clearReceived();
  c.edit(*w);
  settle();
  EXPECT_EQ(commandsTo(ctl()), expectedPreview(c, expected));
  if (w->rawBankData) {
    EXPECT_EQ(*w->rawBankData, c.editedOnSave ? read : expected);
  }

  ctl().clearReceived();
  const std::size_t alertsBefore = alerts().size();
  clickOutlet(*w, "BtnSave");
  settle();
  // Whatever Save tells the user waits for nobody: everything has gone
  // before the alerts are answered, and answering sends nothing more.
  EXPECT_EQ(summary(commandsTo(ctl())), expectedSave(c, expected));
  if (!c.banksRead.empty()) {
    EXPECT_EQ(ctl().bankCopy(5), expected);
  }
  EXPECT_EQ(page()->currentDialog, nullptr);
  ctl().clearReceived();
  for (std::size_t i = alertsBefore; i < alerts().size(); ++i)
    if (const auto done = alerts()[i].done) done(0);
  settle();
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
}

TEST_P(SettingsLifecycleTest, EveryOtherCloseSendsTheDiscardCommandOnce) {
  const WindowCase& c = GetParam();
  const std::vector<std::pair<const char*, std::function<void(WindowBase*)>>> closes = {
      {"Discard", [](WindowBase* w) { clickOutlet(*w, "BtnDiscard"); }},
      {"title-bar button",
       [](WindowBase* w) {
         QCloseEvent event;
         QApplication::sendEvent(w->windowHandle(), &event);
       }},
      {"Esc", [](WindowBase* w) { press(w, QKeySequence(Qt::Key_Escape)); }},
      {"Ctrl+W", [](WindowBase* w) { press(w, QKeySequence(Qt::CTRL | Qt::Key_W)); }},
      {"the page", [this](WindowBase*) { page()->CloseDialog(); }},
  };
  for (const bool dataIn : {true, false}) {
    controller().setAnswering(sim::SimController::Answer::BankRead, dataIn);
    controller().setAnswering(sim::SimController::Answer::OptionRead, dataIn);
    for (const auto& [name, close] : closes) {
      SCOPED_TRACE(std::string(name) + (dataIn ? "" : ", before any data"));
      auto* w = openCase();
      ASSERT_NE(w, nullptr);
      settle(3.0);
      if (dataIn) {
        c.edit(*w);
        settle();
      } else if (std::string(name) == "Discard" && !w->BtnDiscard->isEnabled()) {
        // Waiting for the data like every other control, it is no way out
        // yet.
        page()->CloseDialog();
        settle();
        continue;
      }
      ctl().clearReceived();
      close(w);
      settle();
      EXPECT_EQ(page()->currentDialog, nullptr);
      // Unanswered bank reads may still ask for their chunks.
      EXPECT_EQ(dataIn ? commandsTo(ctl()) : summary(commandsTo(ctl())), c.discard);
    }
  }
  controller().setAnswering(sim::SimController::Answer::BankRead, true);
  controller().setAnswering(sim::SimController::Answer::OptionRead, true);
}

// The main window becoming active (a click on it) closes the window as any
// other close does while nothing was edited; an unsaved edit keeps the
// window open, in front, and nothing reaches the controller.
TEST_P(SettingsLifecycleTest, AClickOnTheMainWindowClosesTheWindowOnlyWithoutAnUnsavedEdit) {
  const WindowCase& c = GetParam();
  auto* w = openCase();
  ASSERT_NE(w, nullptr);
  settle(3.0);
  // Showing the data (and what a window previews on its own while loading)
  // is no edit.
  EXPECT_FALSE(w->HasUnsavedEdit());
  ctl().clearReceived();
  clickMainWindow();
  EXPECT_EQ(page()->currentDialog, nullptr);
  EXPECT_EQ(commandsTo(ctl()), c.discard);

  w = openCase();
  ASSERT_NE(w, nullptr);
  settle(3.0);
  c.edit(*w);
  settle();
  EXPECT_TRUE(w->HasUnsavedEdit());
  ctl().clearReceived();
  clickMainWindow();
  clickMainWindow();
  EXPECT_EQ(page()->currentDialog.get(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
  // The edit is still the user's to save or discard.
  page()->CloseDialog();
  settle();
  EXPECT_EQ(commandsTo(ctl()), c.discard);
}

INSTANTIATE_TEST_SUITE_P(Windows, SettingsLifecycleTest, ::testing::ValuesIn(windowCases()),
                         [](const auto& info) {
                           // A window both models open runs once for each.
                           const std::string kind = info.param.kind;
                           const std::string model = info.param.model == Model::Kelm ? "Kelm" : "Vorn";
                           return kind.ends_with(model) ? kind : kind + model;
                         });

}  // namespace
}  // namespace trimvane::test
