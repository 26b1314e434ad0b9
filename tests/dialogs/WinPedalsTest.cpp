// The pedal window of both models: the sustain type and invert bytes with
// their live commands, detection, and the pedals shown live from replies and
// MIDI input, also across windows.
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>

#include "SettingsFixture.h"
#include "dialogs/WinPedals.h"
#include "sim/SimCommands.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using Bytes = std::vector<std::pair<int, std::uint8_t>>;

// The two frames every opening sends, ahead of any detection.
const Frame kOpening1 = cmd({0x0A, 0x01, 0x01}), kOpening2 = cmd({0x0A, 0x02});
// Sent on loading a plug-and-play type, on choosing plug-and-play, and on each BtnDetect click.
const Frame kDetect = cmd({0x26, 0xA2, 0x01});

class WinPedalsTest : public SettingsFixture, public ::testing::WithParamInterface<Model> {
 protected:
  // ViewPedalsDraw keeps the pedal state in statics that outlive windows, so each test starts with
  // both flags off.
  WinPedalsTest() {
    ViewPedalsDraw::SustainConnected = false;
    ViewPedalsDraw::SustainPressed = false;
  }
  // The model's controller, also before the window is open.
  sim::SimController& model() { return GetParam() == Model::Kelm ? kelmCtl : vornCtl; }
  // Opens the window on preset 5 whose stored bank holds `bytes`; the bank
  // arrives unless `answer` is false. What reached the controller is kept.
  WinPedals* openWith(const Bytes& bytes, bool answer = true) {
    auto& c = GetParam() == Model::Kelm ? kelmCtl : vornCtl;
    auto bank = c.bankCopy(5);
    for (auto [at, v] : bytes) bank[static_cast<std::size_t>(at)] = v;
    c.setBank(5, bank);
    // The answering switch stays set after this call. With `answer` false the bank never arrives,
    // and the setting controls stay disabled.
    c.setAnswering(sim::SimController::Answer::BankRead, answer);
    auto* w = open<WinPedals>("WinPedals", GetParam(), 5);
    // Unlike the misc helper, nothing is cleared here: the opening frames stay so that tests can
    // check them.
    settle(3.0);
    return w;
  }
  void closeWindow() {
    page()->CloseDialog();
    settle();
  }
  // The colour at the centre of a circle as the drawing paints it.
  static QColor circleColour(const ViewPedalsDraw& view, double y) {
    QImage image(view.size(), QImage::Format_ARGB32);
    // Starting from transparent means only what DrawPedalState paints has any colour.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.DrawPedalState(painter);
    painter.end();
    // y counts up from the bottom edge, so it is subtracted from the height to give the image row.
    return image.pixelColor(static_cast<int>(ViewPedalsDraw::CentreX), static_cast<int>(view.height() - y));
  }
  // A circle counts as lit only when its centre has exactly this colour.
  static bool lit(const ViewPedalsDraw& view, double y) { return circleColour(view, y) == QColor(17, 195, 233); }
};

struct PedalsShowCase {
  Bytes bytes;
  const char* type;  // the radio on
  bool inverted;
  bool detects;  // [0x26 0xA2 0x01] sent on loading
};
// Byte 6 chooses the type and byte 4 the invert box. 6 at 0, 1 or 2 all show plug-and-play and
// detect on loading; only 4 at 1 shows inverted, while 2 and 0xFF do not.
const std::vector<PedalsShowCase> kPedalsShowCases = {
    {{{6, 4}, {4, 1}}, "RadioNC", true, false},
    {{{6, 3}, {4, 0}}, "RadioNO", false, false},
    {{{6, 1}, {4, 2}}, "RadioPlugNPlay", false, true},
    {{{6, 0}, {4, 0xFF}}, "RadioPlugNPlay", false, true},
    // The reported type codes are not the bank's.
    {{{6, 2}, {4, 1}}, "RadioPlugNPlay", true, true},
};

TEST_P(WinPedalsTest, EachByteShowsItsControlAndPlugAndPlayDetectsOnLoading) {
  for (const auto& c : kPedalsShowCases) {
    SCOPED_TRACE(c.type + std::string(" byte 6 = ") + std::to_string(c.bytes.front().second));
    auto* w = openWith(c.bytes);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(outlet<QRadioButton>(c.type)->isChecked());
    EXPECT_EQ(w->ChkInvert->isChecked(), c.inverted);
    // Once the bank has arrived, every setting control and button is enabled.
    for (QWidget* control : std::initializer_list<QWidget*>{w->RadioNO, w->RadioNC, w->RadioPlugNPlay, w->ChkInvert,
                                                            w->BtnDetect, w->BtnSave, w->BtnDiscard})
      EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    std::vector<Frame> expected{kOpening1, kOpening2};
    if (c.detects) expected.push_back(kDetect);
    // Compared against everything received since opening, since openWith keeps the opening frames.
    EXPECT_EQ(summary(commandsTo(ctl())), expected);
    closeWindow();
  }
}

struct PedalsEditCase {
  Bytes before;
  std::vector<const char*> clicks;
  std::vector<Frame> sent;
  Bytes after;
  const char* typeOn;
};
// Each invert click sends two frames, so two clicks send four and bring byte 4 from 2 back to 0.
// Detect sets byte 6 from 4 to 1, and leaves it at 0 when it is already 0.
const std::vector<PedalsEditCase> kPedalsEditCases = {
    {{{6, 3}}, {"RadioNC"}, {cmd({0x26, 0xA2, 0x04})}, {{6, 4}}, "RadioNC"},
    {{{6, 4}}, {"RadioNO"}, {cmd({0x26, 0xA2, 0x03})}, {{6, 3}}, "RadioNO"},
    {{{6, 4}}, {"RadioPlugNPlay"}, {kDetect}, {{6, 1}}, "RadioPlugNPlay"},
    {{{6, 4}, {4, 0}}, {"ChkInvert"}, {cmd({0x26, 0xA1, 0x01}), cmd({0x0A, 0x01, 0x00})}, {{4, 1}}, "RadioNC"},
    {{{6, 4}, {4, 2}}, {"ChkInvert", "ChkInvert"},
     {cmd({0x26, 0xA1, 0x01}), cmd({0x0A, 0x01, 0x00}), cmd({0x26, 0xA1, 0x00}), cmd({0x0A, 0x01, 0x00})},
     {{4, 0}},
     "RadioNC"},
    // Detection from normally closed chooses plug-and-play; pressed again it
    // only asks the controller to detect once more.
    {{{6, 4}}, {"BtnDetect"}, {kDetect}, {{6, 1}}, "RadioPlugNPlay"},
    {{{6, 4}}, {"BtnDetect", "BtnDetect"}, {kDetect, kDetect}, {{6, 1}}, "RadioPlugNPlay"},
    {{{6, 0}}, {"BtnDetect"}, {kDetect}, {{6, 0}}, "RadioPlugNPlay"},
};

TEST_P(WinPedalsTest, EachEditStoresItsByteAndSendsItsLiveCommands) {
  for (const auto& c : kPedalsEditCases) {
    SCOPED_TRACE(std::string(c.clicks.front()) + " x" + std::to_string(c.clicks.size()));
    auto* w = openWith(c.before);
    ASSERT_NE(w, nullptr);
    // Captured after opening; clearing next leaves only the frames the clicks send.
    const auto stored = ctl().bankCopy(5);
    ctl().clearReceived();
    for (const char* name : c.clicks) click(name);
    settle();
    EXPECT_EQ(commandsTo(ctl()), c.sent);
    EXPECT_TRUE(outlet<QRadioButton>(c.typeOn)->isChecked());
    auto expected = stored;
    for (auto [at, v] : c.after) expected[static_cast<std::size_t>(at)] = v;
    EXPECT_EQ(*w->rawBankData, expected);
    EXPECT_EQ(ctl().bankCopy(5), stored) << "nothing is stored before Save";
    closeWindow();
  }
}

TEST_P(WinPedalsTest, SaveWritesTheBytesAsReadWhenNothingChanged) {
  openWith({{6, 0}, {4, 2}});
  const auto stored = ctl().bankCopy(5);
  ctl().clearReceived();
  click("BtnSave");
  settle();
  // Save writes the bank once even though nothing changed, and the stored bytes stay the same.
  EXPECT_EQ(summary(commandsTo(ctl())), std::vector<Frame>{cmd({0x22, 0x44, 5})});
  EXPECT_EQ(ctl().bankCopy(5), stored);
}

TEST_P(WinPedalsTest, RepliesShowTheTypeTheConnectionAndTheExpressionPedal) {
  // Before the bank, with every setting off, the pedals are shown all the
  // same (here only what the test sends).
  model().setAnswering(sim::SimController::Answer::PedalQueries, false);
  // Neither the bank nor the pedal queries are answered, so only the frames sent below change the
  // display.
  auto* w = openWith({}, /*answer=*/false);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->RadioNC->isEnabled());
  const QString type = QStringLiteral("Type:");
  struct Case {
    Frame report;
    QString typeText;
    bool connected;
    int expression;
  };
  // The rows run in order and their state carries over. The malformed frames must leave the
  // connected state and 127 as earlier rows set them, and the last reply turns connected off while
  // the bar stays at 127.
  const std::vector<Case> cases = {
      {sim::reply({0x31, 0x01, 0x01}), type + QStringLiteral(" Normally Closed"), false, 0},
      {sim::reply({0x31, 0x01, 0x02}), type + QStringLiteral(" Normally Opened"), false, 0},
      {sim::reply({0x31, 0x01, 0x03}), type + QStringLiteral(" waiting for a pedal"), false, 0},
      {sim::reply({0x31, 0x01, 0x04}), QStringLiteral("?"), false, 0},
      {sim::reply({0x31, 0x01, 0x00}), QStringLiteral("?"), false, 0},
      {sim::reply({0x31, 0x02, 0x05}), QStringLiteral("?"), true, 0},
      {sim::reply({0x0A, 0x01, 0x50}), QStringLiteral("?"), true, 0x50},
      // Beyond the bar's range: full.
      {sim::reply({0x0A, 0x01, 0xC8}), QStringLiteral("?"), true, 127},
      // Too short, or not a reply: ignored.
      {Frame{4, 0x2A, 0x31, 0x01}, QStringLiteral("?"), true, 127},
      {Frame{5, 0x2B, 0x31, 0x02, 0x00}, QStringLiteral("?"), true, 127},
      {Frame{5, 0x2B, 0x0A, 0x01, 0x10}, QStringLiteral("?"), true, 127},
      {sim::reply({0x31, 0x02, 0x00}), QStringLiteral("?"), false, 127},
  };
  for (const auto& c : cases) {
    ctl().send(c.report);
    settle(0.1);
    EXPECT_EQ(w->LblType->text(), c.typeText);
    EXPECT_EQ(ViewPedalsDraw::SustainConnected, c.connected);
    EXPECT_EQ(lit(*w->ViewConPreDisplay, ViewPedalsDraw::ConnectedY), c.connected);
    // For example 0xC8 is 200, beyond the bar's 127, so the bar shows full.
    EXPECT_EQ(w->PrBExpression->value(), c.expression);
  }
}

TEST_P(WinPedalsTest, MidiInputShowsThePressedPedalAndTheExpressionPosition) {
  auto* w = openWith({{6, 4}});
  ASSERT_NE(w, nullptr);
  ctl().pressKey(108);
  settle(0.1);
  // The press also lights the circle at PressedY.
  EXPECT_TRUE(ViewPedalsDraw::SustainPressed);
  EXPECT_TRUE(lit(*w->ViewConPreDisplay, ViewPedalsDraw::PressedY));
  // Only the value 2 marks a press.
  ctl().sendMidi(0, 0x90, 108, 127);
  settle(0.1);
  // A note-on of 108 with velocity 127 clears the pressed state.
  EXPECT_FALSE(ViewPedalsDraw::SustainPressed);
  EXPECT_FALSE(lit(*w->ViewConPreDisplay, ViewPedalsDraw::PressedY));
  // Controller 7 and a note 7 both move the bar; controller 8 below leaves it where it was.
  ctl().sendController(7, 99, 0, 3);
  settle(0.1);
  EXPECT_EQ(w->PrBExpression->value(), 99);
  ctl().sendMidi(0, 0x90, 7, 33);
  settle(0.1);
  EXPECT_EQ(w->PrBExpression->value(), 33);
  ctl().sendController(8, 10);
  settle(0.1);
  EXPECT_EQ(w->PrBExpression->value(), 33);
}

TEST_P(WinPedalsTest, TheControllersAnswersOnOpeningAndTheCirclesCarryOverToTheNextWindow) {
  // This simulated pedal state is what answers the window's opening queries.
  model().sustainConnected = true;
  model().sustainNormallyOpen = false;
  model().expressionPosition = 42;
  auto* w = openWith({{6, 0}});
  ASSERT_NE(w, nullptr);
  // Plug-and-play detected the normally closed pedal plugged in.
  EXPECT_EQ(w->LblType->text(), QStringLiteral("Type: Normally Closed"));
  EXPECT_TRUE(ViewPedalsDraw::SustainConnected);
  // The expression position set on the controller reaches the bar once the opening queries are
  // answered.
  EXPECT_EQ(w->PrBExpression->value(), 42);
  ctl().pressKey(108);
  settle(0.1);
  closeWindow();

  // The next window starts from the state the first one left, until the
  // controller says otherwise.
  ctl().sustainConnected = false;
  // Opened without settling, so the checks below see only the state the first window left in the
  // statics.
  w = open<WinPedals>("WinPedals", GetParam(), 5);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(lit(*w->ViewConPreDisplay, ViewPedalsDraw::ConnectedY));
  EXPECT_TRUE(lit(*w->ViewConPreDisplay, ViewPedalsDraw::PressedY));
  // The expression bar does not carry over to the next window and starts at 0.
  EXPECT_EQ(w->PrBExpression->value(), 0);
  settle(3.0);
  // Once the answers arrive, the controller's unplugged state clears the connected circle.
  EXPECT_FALSE(lit(*w->ViewConPreDisplay, ViewPedalsDraw::ConnectedY));
  EXPECT_EQ(w->LblType->text(), QStringLiteral("Type: waiting for a pedal"));
  ctl().plugSustain(true);
  settle(0.1);
  // Plugging the pedal in lights the connected circle again without reopening the window.
  EXPECT_TRUE(lit(*w->ViewConPreDisplay, ViewPedalsDraw::ConnectedY));
}

TEST_P(WinPedalsTest, Screenshot) {
  model().expressionPosition = 80;
  auto* w = openWith({{6, 4}, {4, 1}});
  ASSERT_NE(w, nullptr);
  ctl().pressKey(108);
  settle(0.1);
  screenshot(GetParam() == Model::Kelm ? "WinPedals" : "WinPedalsVorn");
}

// The name generator gives each instantiated test a Kelm or Vorn suffix.
INSTANTIATE_TEST_SUITE_P(Models, WinPedalsTest, ::testing::Values(Model::Kelm, Model::Vorn),
                         [](const auto& info) { return info.param == Model::Kelm ? "Kelm" : "Vorn"; });

}  // namespace
}  // namespace trimvane::test
