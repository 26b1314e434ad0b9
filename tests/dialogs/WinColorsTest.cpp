// The colour window: its bytes, mode and speed previews, the colour timer on
// the virtual clock, Save and close with a colour still waiting, and how a
// colour becomes three bytes.
#include <QCheckBox>
#include <QColorDialog>
#include <QRadioButton>
#include <QSlider>

#include "PresetBankWindowFixture.h"
#include "dialogs/WinColors.h"
#include "platform/Localisation.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// Each test opens WinColors on the preset's bank with the given bytes set. The default model is
// Vorn, the only one these tests expect to receive colour bytes.
class WinColorsTest : public PresetBankWindowFixture {
 protected:
  WinColors* openWith(const Bytes& bytes = {}, Model model = Model::Vorn) {
    return PresetBankWindowFixture::openWith<WinColors>("WinColors", model, bytes);
  }
  // The user drags to a colour in the colour dialog (opened from the well
  // when it is not open yet).
  void pick(WinColors* w, const QColor& color) {
    // The well is clicked only when the dialog is missing or hidden, so repeated picks reuse one
    // open dialog. setCurrentColor then acts as the user's drag.
    if (w->colorDialog() == nullptr || !w->colorDialog()->isVisible()) w->ColorPicker->click();
    ASSERT_NE(w->colorDialog(), nullptr);
    w->colorDialog()->setCurrentColor(color);
  }
  // These are the expected live previews. colour carries the three bytes the window stores at 60
  // to 62, and mode carries the byte stored at 57 followed by a zero.
  static Frame colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return cmd({0x26, 0xE4, r, g, b}); }
  static Frame mode(std::uint8_t m) { return cmd({0x26, 0xE1, m, 0}); }
};

// Bytes 57 to 62 are the mode, speed, MIDI box and colour. slider and midi are what the controls
// should show for them.
struct ColorsShowCase {
  Bytes bytes;
  const char* mode;  // the radio on
  int slider;
  bool midi;
};
// Mode bytes 3 and 255 have no radio of their own and show Off. Speeds 10, 251 and 0 are not
// shown, so the slider sits at 100, while 20 and 250 show as they are. Only MIDI byte 1 ticks the
// box; 2 leaves it clear.
const std::vector<ColorsShowCase> kColorsShowCases = {
    {{{57, 0}, {58, 20}, {59, 1}, {60, 0x12}, {61, 0x80}, {62, 0xFF}}, "RadioModeOff", 20, true},
    {{{57, 1}, {58, 250}, {59, 2}, {60, 0}, {61, 0}, {62, 0}}, "RadioModeFixedColor", 250, false},
    {{{57, 2}, {58, 10}, {59, 0}, {60, 255}, {61, 255}, {62, 255}}, "RadioModeRainbow", 100, false},
    {{{57, 3}, {58, 251}, {59, 1}}, "RadioModeOff", 100, true},
    {{{57, 255}, {58, 0}, {59, 0}}, "RadioModeOff", 100, false},
};

TEST_F(WinColorsTest, EachControlShowsItsBytesAndLoadingSendsNothing) {
  for (const auto& c : kColorsShowCases) {
    auto* w = openWith(c.bytes);
    ASSERT_NE(w, nullptr);
    // The copy is already present here, so openWith returns only after the read has been answered.
    ASSERT_TRUE(w->rawBankData);
    const auto& b = *w->rawBankData;
    SCOPED_TRACE("mode byte " + std::to_string(b[57]) + ", speed " + std::to_string(b[58]));
    EXPECT_TRUE(outlet<QRadioButton>(c.mode)->isChecked());
    EXPECT_EQ(w->SldRainbowSpeed->value(), c.slider);
    EXPECT_EQ(w->ChkMidiControlled->isChecked(), c.midi);
    EXPECT_EQ(w->wellColor(), QColor::fromRgb(b[60], b[61], b[62]));
    // What the controls cannot show stays in the copy until it is edited.
    EXPECT_EQ(b, ctl().bankCopy(kPreset));
    EXPECT_FALSE(w->currentSelectedColor.has_value());
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
    closeWindow();
  }
}

struct ColorsEditCase {
  Bytes before;
  std::function<void(WinColors&)> edit;
  Bytes after;
  std::vector<Frame> sent;
};
// Each after is applied over the stored bank. For example, the MIDI byte 2 showed clear, so one
// click ticks the box and writes 1.
const std::vector<ColorsEditCase> kColorsEditCases = {
    {{{57, 3}}, [](WinColors& w) { w.RadioModeOff->click(); }, {{57, 0}}, {cmd({0x26, 0xE1, 0, 0})}},
    {{{57, 0}}, [](WinColors& w) { w.RadioModeFixedColor->click(); }, {{57, 1}}, {cmd({0x26, 0xE1, 1, 0})}},
    {{{57, 255}}, [](WinColors& w) { w.RadioModeRainbow->click(); }, {{57, 2}}, {cmd({0x26, 0xE1, 2, 0})}},
    {{{58, 10}}, [](WinColors& w) { w.SldRainbowSpeed->setValue(200); }, {{58, 200}}, {cmd({0x26, 0xE3, 200, 0})}},
    // The box is stored with the bank and has no live command.
    {{{59, 2}}, [](WinColors& w) { w.ChkMidiControlled->click(); }, {{59, 1}}, {}},
    {{{59, 1}}, [](WinColors& w) { w.ChkMidiControlled->click(); }, {{59, 0}}, {}},
};

TEST_F(WinColorsTest, ModeAndSpeedArePreviewedAtOnceTheMidiBoxOnlyStored) {
  for (const auto& c : kColorsEditCases) {
    auto* w = openWith(c.before);
    ASSERT_NE(w, nullptr);
    const auto stored = ctl().bankCopy(kPreset);
    c.edit(*w);
    settle();
    const auto expected = with(stored, c.after);
    EXPECT_EQ(*w->rawBankData, expected);
    EXPECT_EQ(commandsTo(ctl()), c.sent);
    // A sent preview has already changed the controller's working bank. The MIDI box reaches the
    // controller only through Save.
    if (!c.sent.empty()) {
      EXPECT_EQ(ctl().workingBank(kPreset), expected);
    }
    click("BtnSave");
    settle();
    EXPECT_EQ(ctl().bankCopy(kPreset), expected);
  }
}

// Timeline: the first pick sends mode 1 at once, since the window opened in Off. The second pick
// comes 0.3 s later. At 0.45 s after it nothing has been sent; at 0.55 s one colour goes out,
// carrying only the last pick.
TEST_F(WinColorsTest, OneColourGoesOutHalfASecondAfterTheLastChange) {
  auto* w = openWith({{57, 0}, {60, 1}, {61, 2}, {62, 3}});
  ASSERT_NE(w, nullptr);
  // Picking while Off turns the fixed colour on at once.
  pick(w, QColor(10, 20, 30));
  settle();
  EXPECT_TRUE(w->RadioModeFixedColor->isChecked());
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{mode(1)});
  settle(0.3);
  pick(w, QColor(40, 50, 60));
  settle(0.45);
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{mode(1)}) << "the second change restarted the wait";
  // Byte 60 keeps its old value until the colour is sent.
  EXPECT_EQ((*w->rawBankData)[60], 1);
  settle(0.1);
  EXPECT_EQ(commandsTo(ctl()), (std::vector<Frame>{mode(1), colour(40, 50, 60)}));
  EXPECT_EQ(ctl().workingBank(kPreset)[60], 40);
  EXPECT_EQ(w->wellColor(), QColor(40, 50, 60));
  const auto copy = *w->rawBankData;
  EXPECT_EQ(std::vector<std::uint8_t>(copy.begin() + 57, copy.begin() + 63),
            (std::vector<std::uint8_t>{1, 0, 0, 40, 50, 60}));

  // The same red, green and blue again (alpha aside) is no change; a
  // further colour with the fixed colour on sends no mode.
  ctl().clearReceived();
  // Only red, green and blue are compared, so an alpha of 7 leaves nothing pending.
  w->ColorChanged(QColor(40, 50, 60, 7));
  EXPECT_FALSE(w->colorPending());
  // The fixed colour is already on, so this pick sends a colour frame alone.
  pick(w, QColor(0, 0, 255));
  settle(2.0);
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{colour(0, 0, 255)});
}

TEST_F(WinColorsTest, TheFirstPickCountsEvenPureWhite) {
  auto* w = openWith({{57, 1}, {60, 0}, {61, 0}, {62, 0}});
  ASSERT_NE(w, nullptr);
  // Mode byte 1 is already the fixed colour. White on a black well therefore sends only the colour
  // once the half-second wait ends.
  pick(w, Qt::white);
  settle(0.5);
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{colour(255, 255, 255)});
}

// Discard and the page's close both send only the revert. The waiting colour never goes out, and
// both banks keep their stored bytes.
TEST_F(WinColorsTest, ClosingDropsAWaitingColourAndSaveSendsItFirst) {
  for (const char* how : {"BtnDiscard", "page"}) {
    SCOPED_TRACE(how);
    auto* w = openWith({{57, 1}});
    ASSERT_NE(w, nullptr);
    const auto stored = ctl().bankCopy(kPreset);
    pick(w, QColor(200, 100, 50));
    // 0.2 s is shorter than the wait, so the colour is still pending when the window closes.
    settle(0.2);
    if (std::string(how) == "page")
      page()->CloseDialog();
    else
      click(how);
    settle(2.0);
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{cmd({0x22, 0x12, kPreset})});
    EXPECT_EQ(ctl().workingBank(kPreset), stored);
    EXPECT_EQ(ctl().bankCopy(kPreset), stored);
  }

  auto* w = openWith({{57, 2}});
  ASSERT_NE(w, nullptr);
  pick(w, QColor(200, 100, 50));
  settle(0.1);
  ASSERT_TRUE(w->colorPending());
  click("BtnSave");
  settle(2.0);
  // From Rainbow, the pick first sends mode 1. Save then sends the waiting colour before the bank
  // write.
  EXPECT_EQ(summary(commandsTo(ctl())), (std::vector<Frame>{mode(1), colour(200, 100, 50), cmd({0x22, 0x44, kPreset}),
                                                            cmd({0x0A, 0xA3})}));
  const auto saved = ctl().bankCopy(kPreset);
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 57, saved.begin() + 63),
            (std::vector<std::uint8_t>{1, 0, 0, 200, 100, 50}));
}

TEST_F(WinColorsTest, OnlyTheSecondModelGetsTheColour) {
  auto* w = openWith({{57, 0}}, Model::Kelm);
  ASSERT_NE(w, nullptr);
  const auto copy = *w->rawBankData;
  pick(w, QColor(10, 20, 30));
  settle(1.0);
  // On Kelm the mode still changes, but bytes 60 to 62 stay untouched even after the wait has
  // passed.
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{mode(1)});
  EXPECT_EQ(std::vector<std::uint8_t>(w->rawBankData->begin() + 60, w->rawBankData->begin() + 63),
            std::vector<std::uint8_t>(copy.begin() + 60, copy.begin() + 63));
}

TEST(WinColorsBytes, ColoursBecomeClampedSrgbBytes) {
  for (int v = 0; v <= 255; ++v) {
    const auto b = WinColors::ColorBytes(QColor::fromRgb(v, 255 - v, v / 2));
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (std::array<std::uint8_t, 3>{std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2)}));
  }
  using B = std::array<std::uint8_t, 3>;
  EXPECT_EQ(WinColors::ColorBytes(QColor::fromRgbF(0.5f, 0.999f, 0.0f)), (B{127, 254, 0}));
  EXPECT_EQ(WinColors::ColorBytes(QColor::fromRgbF(-0.5f, 1.5f, 0.5f)), (B{0, 255, 127}));
  EXPECT_EQ(WinColors::ColorBytes(QColor::fromHsv(240, 255, 255)), (B{0, 0, 255}));
  EXPECT_EQ(WinColors::ColorBytes(QColor::fromCmyk(0, 255, 255, 0)), (B{255, 0, 0}));
  EXPECT_EQ(WinColors::ColorBytes(QColor()), std::nullopt);
}

TEST_F(WinColorsTest, AnOutOfRangeColourIsClampedAndAColourlessOneIgnored) {
  auto* w = openWith({{57, 1}});
  ASSERT_NE(w, nullptr);
  // An invalid colour starts no wait. The clamped one then goes out as 0, 255, 127.
  w->ColorChanged(QColor());
  EXPECT_FALSE(w->colorPending());
  w->ColorChanged(QColor::fromRgbF(-0.25f, 2.0f, 0.5f));
  settle(0.5);
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{colour(0, 255, 127)});
}

TEST_F(WinColorsTest, TheSecondModelsColourButtonOpensItAndScreenshot) {
  // An unknown kind opens nothing, leaving the page alone, so the EQ button is what opens the
  // window.
  ASSERT_EQ(open("NoSuchWindow", Model::Vorn, kPreset), nullptr);  // the page alone
  storeBank(Model::Vorn, {{57, 1}, {58, 180}, {59, 1}, {60, 0x20}, {61, 0x90}, {62, 0xE0}});
  page()->findChild<QPushButton*>(QStringLiteral("BtnEQ"))->click();
  settle(3.0);
  auto* w = dynamic_cast<WinColors*>(window());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ColorPicker->isEnabled());
  EXPECT_EQ(w->windowTitle(), w->LblTitle->text());
  // The fixed-colour choice says what it selects, not what the MIDI box says.
  EXPECT_EQ(w->RadioModeFixedColor->text().toStdString(), platform::text("vFixedColor"));
  EXPECT_NE(w->RadioModeFixedColor->text(), w->ChkMidiControlled->text());
  screenshot("WinColors");
  w->ColorPicker->click();
  ASSERT_NE(w->colorDialog(), nullptr);
  EXPECT_FALSE(w->colorDialog()->isModal());
  // The dialog starts on the colour stored at bytes 60 to 62, and stays non-modal.
  EXPECT_EQ(w->colorDialog()->currentColor(), QColor(0x20, 0x90, 0xE0));
  EXPECT_FALSE(w->currentSelectedColor.has_value()) << "opening the dialog picks nothing";
#ifdef TRIMVANE_SCREENSHOT_DIR
  // Posted events are delivered first so the dialog is laid out before it is grabbed.
  QApplication::sendPostedEvents();
  EXPECT_TRUE(w->colorDialog()->grab().toImage().save(QStringLiteral(TRIMVANE_SCREENSHOT_DIR "/WinColorsDialog.png")));
#endif
}

}  // namespace
}  // namespace trimvane::test
