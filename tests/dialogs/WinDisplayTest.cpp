// The display window: its bytes as shown and as written, the previews the
// controller plays, the display test, Save, and the page buttons that open
// it.
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

#include "PresetBankWindowFixture.h"
#include "dialogs/WinDisplay.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// The seven boxes of byte 50, in the order of the bits they hold, from bit 0 (ChkShowLine1) to bit
// 6 (ChkShowSelected), as the edit cases below show.
constexpr const char* kFlagBoxes[] = {"ChkShowLine1",       "ChkShowLine2", "ChkFlipLines",    "ChkEncoderFunction",
                                      "ChkTrackNo",         "ChkNewDisplayStyle", "ChkShowSelected"};
// These four are visible only on the second model's window.
constexpr const char* kHiddenOnKelm[] = {"ChkEncoderFunction", "ChkTrackNo", "ChkNewDisplayStyle", "ChkShowSelected"};

class WinDisplayTest : public PresetBankWindowFixture, public ::testing::WithParamInterface<Model> {
 protected:
  WinDisplay* openWith(const Bytes& bytes = {}) {
    return PresetBankWindowFixture::openWith<WinDisplay>("WinDisplay", GetParam(), bytes);
  }
  // Builds the preview frame the window sends: 0x26 0xD2 then bytes 42, 44, 46, 48 and 50 of the
  // given bank, in that order.
  static Frame preview(const std::vector<std::uint8_t>& b) {
    return cmd({0x26, 0xD2, b[42], b[44], b[46], b[48], b[50]});
  }
};

// One loading case: the bank bytes to store, the controls expected checked, the slider's value and
// the bytes the window's copy must then hold.
struct DisplayShowCase {
  const char* what;
  Bytes bytes;
  std::vector<std::pair<const char*, bool>> checked;
  int slider;        // the slider's value
  Bytes copy;        // bytes of the window's copy afterwards
};

// In the first case the defaults replace all five bytes, even the 0 in 44 and the 1 in 46, so 48's
// 7 becomes 100; the other cases keep their odd bytes, such as 42's 2 and 46's 5, in the copy.
const std::vector<DisplayShowCase> kDisplayShowCases = {
    {"an unconfigured preset shows and keeps the defaults",
     {{42, 0xFF}, {44, 0}, {46, 1}, {48, 7}, {50, 0xFF}},
     {{"ChkShowClipping", true}, {"ChkAutoDrop", true}, {"RadioMono", true}, {"ChkShowLine1", true},
      {"ChkShowLine2", true}, {"ChkFlipLines", false}, {"ChkEncoderFunction", true}, {"ChkTrackNo", true},
      {"ChkNewDisplayStyle", false}, {"ChkShowSelected", false}},
     100,
     {{42, 1}, {44, 1}, {46, 0}, {48, 100}, {50, 0}}},
    {"only 1 ticks a box; any metering but 0 is stereo",
     {{42, 2}, {44, 1}, {46, 5}, {48, 40}},
     {{"ChkShowClipping", false}, {"ChkAutoDrop", true}, {"RadioStereo", true}},
     40,
     {{42, 2}, {46, 5}}},
    {"mono; the slider's ends shown as they are",
     {{42, 1}, {44, 0}, {46, 0}, {48, 170}},
     {{"ChkShowClipping", true}, {"ChkAutoDrop", false}, {"RadioMono", true}},
     170,
     {}},
    {"a drop speed below the slider shows the substitute and stays", {{48, 30}}, {}, 100, {{48, 30}}},
    {"a drop speed above the slider shows the substitute and stays", {{48, 200}}, {}, 100, {{48, 200}}},
    {"every flag set: hidden lines, swapped, new style, selected shown",
     {{50, 0x7F}},
     {{"ChkShowLine1", false}, {"ChkShowLine2", false}, {"ChkFlipLines", true}, {"ChkEncoderFunction", false},
      {"ChkTrackNo", false}, {"ChkNewDisplayStyle", true}, {"ChkShowSelected", true}},
     100,
     {{50, 0x7F}}},
    {"no flag set",
     {{50, 0x80}},
     {{"ChkShowLine1", true}, {"ChkShowLine2", true}, {"ChkFlipLines", false}, {"ChkEncoderFunction", true},
      {"ChkTrackNo", true}, {"ChkNewDisplayStyle", false}, {"ChkShowSelected", false}},
     100,
     {{50, 0x80}}},
};

TEST_P(WinDisplayTest, EachControlShowsItsBytesAndLoadingSendsNothing) {
  // Each case opens its own window and closes it before the next.
  for (const auto& c : kDisplayShowCases) {
    SCOPED_TRACE(c.what);
    auto* w = openWith(c.bytes);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->rawBankData);
    for (auto [name, on] : c.checked) {
      auto* control = outlet<QAbstractButton>(name);
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(control->isChecked(), on) << name;
    }
    EXPECT_EQ(w->SldDropSpeed->value(), c.slider);
    // Checks the listed bytes of the window's copy after loading, e.g. 48 keeps 30 though the
    // slider shows 100.
    for (auto [at, v] : c.copy) EXPECT_EQ((*w->rawBankData)[static_cast<std::size_t>(at)], v) << "byte " << at;
    EXPECT_TRUE(w->BtnTest->isEnabled());
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
    closeWindow();
  }
  // The first model's displays lack four of the flags.
  openWith();
  // The four flags are hidden on the first model and visible on the second.
  for (const char* name : kHiddenOnKelm) EXPECT_EQ(outlet(name)->isVisibleTo(window()), GetParam() == Model::Vorn) << name;
  EXPECT_EQ(window()->windowTitle(), QStringLiteral("Display"));
}

// One edit case: only limits it to one model, before is stored first, edit acts on the open window
// and after lists the bytes changed from the stored bank.
struct DisplayEditCase {
  const char* what;
  std::optional<Model> only;
  Bytes before;
  std::function<void(WinDisplay&)> edit;
  Bytes after;
};

void clickNamed(WinDisplay& w, const char* name) { w.findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }

const std::vector<DisplayEditCase> kDisplayEditCases = {
    {"a box click rewrites every byte but the speed from the controls",
     {},
     {{42, 2}, {44, 1}, {46, 5}, {48, 30}, {50, 0x80}},
     [](WinDisplay& w) { clickNamed(w, "ChkAutoDrop"); },
     {{42, 0}, {44, 0}, {46, 1}, {48, 30}, {50, 0x00}}},
    {"clipping ticked",
     {},
     {{42, 0}, {44, 0}, {46, 0}, {48, 60}, {50, 0}},
     [](WinDisplay& w) { clickNamed(w, "ChkShowClipping"); },
     {{42, 1}}},
    {"mono chosen", {}, {{46, 5}}, [](WinDisplay& w) { clickNamed(w, "RadioMono"); }, {{46, 0}}},
    {"stereo chosen", {}, {{46, 0}}, [](WinDisplay& w) { clickNamed(w, "RadioStereo"); }, {{46, 1}}},
    {"line 1 hidden", {}, {{50, 0}}, [](WinDisplay& w) { clickNamed(w, "ChkShowLine1"); }, {{50, 0x01}}},
    {"line 2 hidden", {}, {{50, 0}}, [](WinDisplay& w) { clickNamed(w, "ChkShowLine2"); }, {{50, 0x02}}},
    {"lines swapped", {}, {{50, 0}}, [](WinDisplay& w) { clickNamed(w, "ChkFlipLines"); }, {{50, 0x04}}},
    {"encoder function hidden", Model::Vorn, {{50, 0}}, [](WinDisplay& w) { clickNamed(w, "ChkEncoderFunction"); },
     {{50, 0x08}}},
    {"track number hidden", Model::Vorn, {{50, 0}}, [](WinDisplay& w) { clickNamed(w, "ChkTrackNo"); }, {{50, 0x10}}},
    {"new style", Model::Vorn, {{50, 0}}, [](WinDisplay& w) { clickNamed(w, "ChkNewDisplayStyle"); }, {{50, 0x20}}},
    {"selected track shown", Model::Vorn, {{50, 0x7F}}, [](WinDisplay& w) { clickNamed(w, "ChkShowSelected"); },
     {{50, 0x3F}}},
    {"the hidden boxes keep their bits; bit 7 goes", Model::Kelm, {{50, 0xF8}},
     [](WinDisplay& w) { clickNamed(w, "ChkShowLine2"); }, {{50, 0x7A}}},
    {"a slider move writes the speed alone",
     {},
     {{42, 2}, {44, 1}, {46, 5}, {48, 30}, {50, 0x80}},
     [](WinDisplay& w) { w.SldDropSpeed->setValue(120); },
     {{48, 120}}},
};

TEST_P(WinDisplayTest, EachEditWritesItsBytesAndThePreviewIsPlayedUntilTheRevert) {
  for (const auto& c : kDisplayEditCases) {
    // Skips cases meant for the other model's window.
    if (c.only && *c.only != GetParam()) continue;
    SCOPED_TRACE(c.what);
    auto* w = openWith(c.before);
    ASSERT_NE(w, nullptr);
    // Snapshots the stored bank before the edit; the expected bytes are built on it.
    const auto stored = ctl().bankCopy(kPreset);
    c.edit(*w);
    settle();
    const auto expected = with(stored, c.after);
    EXPECT_EQ(*w->rawBankData, expected);
    // Each edit sends exactly one preview, built from the whole expected copy rather than only the
    // changed byte.
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{preview(expected)});
    // The controller plays the preview; nothing is stored before Save, and
    // the revert of a discarding close drops it.
    EXPECT_EQ(ctl().workingBank(kPreset), expected);
    EXPECT_EQ(ctl().bankCopy(kPreset), stored);
    closeWindow();
    // Closing without Save reverts the working bank to the stored copy.
    EXPECT_EQ(ctl().workingBank(kPreset), stored);
  }
}

TEST_P(WinDisplayTest, SaveSendsThePreviewAndWritesTheBankAlsoUnchanged) {
  // Defaults of an unconfigured preset are saved as they are shown.
  openWith({{42, 0xFF}, {44, 0}, {46, 7}, {48, 0xFF}, {50, 0xFF}});
  const auto stored = ctl().bankCopy(kPreset);
  click("BtnSave");
  settle();
  // The shown defaults are clipping and auto drop ticked, mono, speed 100 and no flag, so 46's 7
  // and 48's 0xFF are saved as 0 and 100.
  const auto expected = with(stored, {{42, 1}, {44, 1}, {46, 0}, {48, 100}, {50, 0}});
  // Save sends the preview of the copy first, then the bank write for the preset, and the window
  // closes.
  EXPECT_EQ(summary(commandsTo(ctl())), (std::vector<Frame>{preview(expected), cmd({0x22, 0x44, kPreset})}));
  EXPECT_EQ(ctl().bankCopy(kPreset), expected);
  EXPECT_EQ(page()->currentDialog, nullptr);

  // An odd speed goes out and back as it was.
  openWith({{42, 0}, {48, 30}});
  click("BtnSave");
  settle();
  // Byte 48's 30, below the slider, goes out in the preview unchanged and is stored unchanged.
  EXPECT_EQ(summary(commandsTo(ctl())), (std::vector<Frame>{cmd({0x26, 0xD2, 0, 1, 0, 30, 0}), cmd({0x22, 0x44, kPreset})}));
  EXPECT_EQ(ctl().bankCopy(kPreset)[48], 30);
}

TEST_P(WinDisplayTest, TestRunsTheDisplayTestOnlyOnceTheBankIsIn) {
  storeBank(GetParam(), {{42, 1}});
  // The bank read is held back so the window opens without its bank.
  controllerOf(GetParam()).setAnswering(sim::SimController::Answer::BankRead, false);
  auto* w = open<WinDisplay>("WinDisplay", GetParam(), kPreset);
  ASSERT_NE(w, nullptr);
  settle(1.0);
  // Unlike the compatibility window, Discard is also disabled until the bank arrives.
  EXPECT_FALSE(w->BtnTest->isEnabled());
  EXPECT_FALSE(w->BtnDiscard->isEnabled());
  // Answering the read again lets the bank arrive during the next settle.
  ctl().setAnswering(sim::SimController::Answer::BankRead, true);
  settle(3.0);
  ASSERT_TRUE(w->BtnTest->isEnabled());
  const auto copy = *w->rawBankData;
  ctl().clearReceived();
  // Two quick clicks each send their own test frame; neither touches the window's copy.
  click("BtnTest");
  click("BtnTest");
  settle();
  EXPECT_EQ(commandsTo(ctl()), (std::vector<Frame>{cmd({0x0A, 0x20}), cmd({0x0A, 0x20})}));
  EXPECT_EQ(ctl().displayTests.load(), 2);
  EXPECT_EQ(*w->rawBankData, copy);
}

TEST_P(WinDisplayTest, Screenshot) {
  openWith({{42, 1}, {44, 0}, {46, 1}, {48, 140}, {50, 0x24}});
  screenshot(GetParam() == Model::Kelm ? "WinDisplayKelm" : "WinDisplayVorn");
}

INSTANTIATE_TEST_SUITE_P(Models, WinDisplayTest, ::testing::Values(Model::Kelm, Model::Vorn),
                         [](const auto& info) { return std::string(info.param == Model::Kelm ? "Kelm" : "Vorn"); });

// The page buttons: the first model's Display button replaces whatever
// window is open; the second model's jog button, titled Display, opens it.
class DisplayOpenersTest : public PresetBankWindowFixture {};

TEST_F(DisplayOpenersTest, TheFirstModelsDisplayButtonReplacesTheOpenWindow) {
  // A compatibility window is open before the Display button is pressed.
  ASSERT_NE(open("WinCompatibility", Model::Kelm, kPreset), nullptr);
  settle(3.0);
  ctl().clearReceived();
  page()->findChild<QPushButton*>(QStringLiteral("BtnDisplay"))->click();
  settle(3.0);
  ASSERT_NE(dynamic_cast<WinDisplay*>(window()), nullptr);
  auto frames = summary(commandsTo(ctl()));
  ASSERT_FALSE(frames.empty());
  // The open window is discarded first, so its frame leads the summary.
  EXPECT_EQ(frames.front(), cmd({0x22, 0x12, kPreset})) << "the replaced window discards";
  // Kept to prove the second click builds a new window rather than reusing this one.
  auto* first = window();
  page()->findChild<QPushButton*>(QStringLiteral("BtnDisplay"))->click();
  settle(3.0);
  EXPECT_NE(dynamic_cast<WinDisplay*>(window()), nullptr);
  EXPECT_NE(window(), first) << "a new window each time";
}

TEST_F(DisplayOpenersTest, TheSecondModelsJogButtonOpensTheDisplayWindow) {
  ASSERT_EQ(open("NoSuchWindow", Model::Vorn, kPreset), nullptr);  // the page alone
  page()->findChild<QPushButton*>(QStringLiteral("BtnJog"))->click();
  settle(3.0);
  auto* w = dynamic_cast<WinDisplay*>(window());
  ASSERT_NE(w, nullptr);
  // The second model shows the selected-track box that is hidden on the first.
  EXPECT_TRUE(w->ChkShowSelected->isVisibleTo(w));
  EXPECT_TRUE(w->BtnSave->isEnabled());
}

}  // namespace
}  // namespace trimvane::test
