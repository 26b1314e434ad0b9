// The device options windows of both models and the two-workstation window,
// opened from their pages against the simulated controllers.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "SettingsFixture.h"
#include "dialogs/WinMultiDAW.h"
#include "dialogs/WinOptions.h"
#include "platform/Settings.h"
#include "sim/SimCommands.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using Answer = sim::SimController::Answer;

// Stands in for the platform workspace: the fixture installs it with platform::setWorkspace, so a
// program the window starts is only written down, and the caller is always told it started.
class LaunchRecorder : public RecordingWorkspace {
 public:
  // Each call appends its program, so two starts in one test leave two entries; the arguments are
  // overwritten, so only the last call's list is kept.
  bool launchProgram(const std::string& program, const std::vector<std::string>& args) override {
    launched.push_back(program);
    arguments = args;
    return true;
  }
  // Grows across calls until a test clears it, as the MIDI setup test does before each window
  // kind.
  std::vector<std::string> launched;
  std::vector<std::string> arguments;
};

// Copies the platform settings before the test body runs and puts that copy back in the
// destructor, so a test that calls platform::setSettings leaves the next test with the settings it
// started with.
class OptionWindowsTest : public SettingsFixture {
 protected:
  OptionWindowsTest() : savedSettings(platform::settings()) { platform::setWorkspace(&launcher); }
  ~OptionWindowsTest() override { platform::setSettings(savedSettings); }

  // The window of the model with the controller's answers in.
  WinOptions* openOptions(Model m) {
    // The window kind follows the model; settle() lets the simulated controller's answers arrive,
    // so the controls hold the read values before the caller looks.
    auto* w = open<WinOptions>(m == Model::Kelm ? "WinOptionsKelm" : "WinOptionsVorn", m);
    settle();
    return w;
  }
  // Frames to the controller that concern option groups and presets.
  std::vector<Frame> optionCommands() {
    std::vector<Frame> out;
    // Keeps frames of at least three bytes that start 0x08 0x2A and whose third byte is 0x20, 0x26
    // or 0x22, plus four-byte 0x21 frames whose last byte is not 0x01; for example {0x08, 0x2A,
    // 0x21, 0x02} is kept, while {0x08, 0x2A, 0x21, 0x01} and a five-byte 0x21 frame are left out.
    for (const auto& f : commandsTo(ctl()))
      if (f.size() >= 3 && f[0] == 0x08 && f[1] == 0x2A && (f[2] == 0x20 || f[2] == 0x26 || f[2] == 0x22 ||
                                                           (f[2] == 0x21 && f.size() == 4 && f[3] != 0x01)))
        out.push_back(f);
    return out;
  }
  // Message and informative text are joined with "|", so a single comparison checks both, as in
  // "Warning!|" followed by the warning text.
  std::vector<QString> alertTexts() const {
    std::vector<QString> out;
    for (const auto& a : alerts()) out.push_back(a.alert.message + QStringLiteral("|") + a.alert.informative);
    return out;
  }
  // The reply-byte test depends on a null result for a name that is not a slider, and then looks
  // the name up as a pop-up.
  QSlider* slider(const char* name) { return outlet<QSlider>(name); }

  LaunchRecorder launcher;
  platform::Settings savedSettings;
};

// A test run once for each model: a test program opens one page only.
class PerModel : public OptionWindowsTest, public testing::WithParamInterface<Model> {};

// ----- device options -----

TEST_P(PerModel, OpeningAsksForTheModelsGroupsAndKeepsTheControlsOffUntilAllHaveArrived) {
  {
    const Model m = GetParam();
    // Only what the test sends arrives.
    (m == Model::Kelm ? kelmCtl : vornCtl).setAnswering(Answer::OptionRead, false);
    // Opened without settle() and with the simulated answers off, so the only group replies are
    // the ones this block sends.
    auto* w = open<WinOptions>(m == Model::Kelm ? "WinOptionsKelm" : "WinOptionsVorn", m);
    ASSERT_NE(w, nullptr);
    // The order counts, because whole vectors are compared: groups 2, 3, 4 and 16, with group 5
    // added last for the second model only.
    std::vector<Frame> requests{cmd({0x21, 2}), cmd({0x21, 3}), cmd({0x21, 4}), cmd({0x21, 16})};
    if (m == Model::Vorn) requests.push_back(cmd({0x21, 5}));
    EXPECT_EQ(optionCommands(), requests);
    // In each reply the first byte equals the frame's byte count (6, 8 and 7); group 2 carries two
    // data bytes, group 3 four and group 4 three.
    const std::vector<Frame> replies{{6, 0x2A, 0x21, 2, 0, 2}, {8, 0x2A, 0x21, 3, 1, 2, 3, 4},
                                     {7, 0x2A, 0x21, 4, 5, 6, 7}};
    for (const Frame& r : replies) ctl().send(r);
    ctl().send({4, 0x2A, 0x21, 3});  // too short for group 3: ignored
    ctl().send({5, 0x2A, 0x21, 16, 50});
    settle();
    // For the second model group 5 is also requested but never answered here, so its reply is not
    // among those Save waits for.
    EXPECT_TRUE(w->BtnSave->isEnabled());
    w->close();
    settle();
    ctl().setAnswering(Answer::OptionRead, true);
  }
  // Three of four: still waiting.
  ctl().setAnswering(Answer::OptionRead, false);
  auto* w = open<WinOptions>(GetParam() == Model::Kelm ? "WinOptionsKelm" : "WinOptionsVorn", GetParam());
  ctl().send({6, 0x2A, 0x21, 2, 0, 2});
  ctl().send({8, 0x2A, 0x21, 3, 1, 2, 3, 4});
  // Six bytes, where group 4 needs seven, so the group stays missing and the window keeps waiting.
  ctl().send({6, 0x2A, 0x21, 4, 5, 6});  // one byte short of group 4
  ctl().send({5, 0x2A, 0x21, 16, 50});
  settle();
  EXPECT_FALSE(w->BtnSave->isEnabled());
  EXPECT_FALSE(w->Sliders[0]->isEnabled());
  EXPECT_FALSE(w->CoBExtensionCount->isEnabled());
  // The MIDI setup button does not wait for data, unlike Save, the sliders and the unit count.
  EXPECT_TRUE(w->BtnMidiStudio->isEnabled());
  ctl().send({7, 0x2A, 0x21, 4, 5, 6, 7});
  settle();
  EXPECT_TRUE(w->Sliders[0]->isEnabled());
  // The count is just the opening requests, so writing the replies into the controls sent no
  // preview and no save frame.
  EXPECT_EQ(optionCommands().size(), GetParam() == Model::Kelm ? 4u : 5u);  // loading sent nothing
}

// Each reply byte and the control that shows it, with the values a control
// cannot show.
TEST_P(PerModel, EveryControlShowsItsReplyByte) {
  struct Case {
    Model model;
    Frame reply;
    const char* control;
    int shown;  // a slider's value or a pop-up's index
  };
  // Worked values: group 3 bytes 11 to 14 go in order to the four brightness sliders, and a zero
  // byte is shown as 200. In group 4 a zero shows 200, or 90 for fader sensitivity. Display
  // brightness 9 shows 255 and 10 shows 10. Preset byte 14 gives index 14, while 15 gives 0. A
  // unit byte of 3 gives index 2, and 0 or 9 gives 0.
  const std::vector<Case> cases{
      {Model::Kelm, {8, 0x2A, 0x21, 3, 11, 12, 13, 14}, "SldBrightnessLED1", 11},
      {Model::Kelm, {8, 0x2A, 0x21, 3, 11, 12, 13, 14}, "SldBrightnessLED2", 12},
      {Model::Kelm, {8, 0x2A, 0x21, 3, 11, 12, 13, 14}, "SldBrightnessTact1", 13},
      {Model::Kelm, {8, 0x2A, 0x21, 3, 11, 12, 13, 14}, "SldBrightnessTact2", 14},
      {Model::Kelm, {8, 0x2A, 0x21, 3, 0, 0, 0, 0}, "SldBrightnessLED1", 200},
      {Model::Kelm, {8, 0x2A, 0x21, 3, 0, 0, 0, 0}, "SldBrightnessTact2", 200},
      {Model::Kelm, {7, 0x2A, 0x21, 4, 21, 22, 23}, "SldDoubleClickSpeed", 21},
      {Model::Kelm, {7, 0x2A, 0x21, 4, 21, 22, 23}, "SldFaderSensitivity", 22},
      {Model::Kelm, {7, 0x2A, 0x21, 4, 21, 22, 23}, "SldDoubleClickSpeedEncoder", 23},
      {Model::Kelm, {7, 0x2A, 0x21, 4, 0, 0, 0}, "SldDoubleClickSpeed", 200},
      {Model::Kelm, {7, 0x2A, 0x21, 4, 0, 0, 0}, "SldFaderSensitivity", 90},
      {Model::Kelm, {5, 0x2A, 0x21, 16, 9}, "SldDisplayBrightness", 255},
      {Model::Kelm, {5, 0x2A, 0x21, 16, 10}, "SldDisplayBrightness", 10},
      {Model::Kelm, {6, 0x2A, 0x21, 2, 14, 3}, "CoBActivePreset", 14},
      {Model::Kelm, {6, 0x2A, 0x21, 2, 15, 3}, "CoBActivePreset", 0},
      {Model::Kelm, {6, 0x2A, 0x21, 2, 0, 3}, "CoBExtensionCount", 2},
      {Model::Kelm, {6, 0x2A, 0x21, 2, 0, 0}, "CoBExtensionCount", 0},
      {Model::Kelm, {6, 0x2A, 0x21, 2, 0, 9}, "CoBExtensionCount", 0},
      {Model::Vorn, {8, 0x2A, 0x21, 3, 31, 32, 33, 34}, "SldBrightnessLED2", 31},
      {Model::Vorn, {8, 0x2A, 0x21, 3, 31, 32, 33, 34}, "SldBrightnessEncoder", 33},
      {Model::Vorn, {8, 0x2A, 0x21, 3, 31, 32, 33, 34}, "SldBrightnessTact2", 34},
      {Model::Vorn, {7, 0x2A, 0x21, 4, 0, 0, 44}, "SldDoubleClickSpeedEncoder", 44},
      {Model::Vorn, {7, 0x2A, 0x21, 4, 0, 0, 44}, "SldFaderSensitivity", 90},
      {Model::Vorn, {5, 0x2A, 0x21, 16, 0}, "SldDisplayBrightness", 255},
      {Model::Vorn, {6, 0x2A, 0x21, 2, 7, 3}, "CoBExtensionCount", 2},
  };
  for (const auto& c : cases) {
    // Cases of the other model are skipped, because each test instance opens only the page of its
    // parameter.
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(testing::PrintToString(c.reply) + " " + c.control);
    // The simulated controller's own answers come in during openOptions, so the reply sent next
    // overwrites them and decides what the control shows.
    openOptions(c.model);
    ctl().send(c.reply);
    settle();
    if (auto* s = slider(c.control)) {
      EXPECT_EQ(s->value(), c.shown);
    } else {
      auto* box = outlet<QComboBox>(c.control);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->currentIndex(), c.shown);
    }
    // The window is closed before the next case opens a fresh one.
    window()->close();
    settle();
  }
}

// For the first model the byte is the count itself: 3 is labelled "3", and the help text names 3
// ports.
TEST_F(OptionWindowsTest, TheFirstModelLabelsAndNamesTheUnitCountItself) {
  auto* k = openOptions(Model::Kelm);
  kelmCtl.send({6, 0x2A, 0x21, 2, 0, 3});
  settle();
  EXPECT_EQ(k->CoBExtensionCount->currentText(), "3");
  EXPECT_TRUE(k->InfoBtnExtensions->content().contains(QStringLiteral(" 3 ports")));
}

TEST_F(OptionWindowsTest, TheSecondModelLabelsTheUnitCountMinusOneAndNamesOneMore) {
  // Stored before opening, so the window reads a unit byte of 3 in group 2.
  vornCtl.setOptions(2, {0, 3, 0, 0});
  auto* v = openOptions(Model::Vorn);
  EXPECT_EQ(v->CoBExtensionCount->currentText(), "2");
  EXPECT_TRUE(v->InfoBtnExtensions->content().contains(QStringLiteral(" 4 ports")));
  // In two-workstation mode the help names sixteen ports: group 5 comes last.
  v->close();
  settle();
  // A group 5 first byte of 1 reports two-workstation mode; the help then names 16 ports in place
  // of the unit-based count.
  vornCtl.setOptions(5, {1, 0, 1, 0});
  v = openOptions(Model::Vorn);
  EXPECT_TRUE(v->InfoBtnExtensions->content().contains(QStringLiteral(" 16 ports")));
  EXPECT_TRUE(v->optsLowLayersActiveOld);
}

// A preview frame is 0x26, then a group id, then every value of that group; the partner slider's
// factory value fills the other place. For example, LED1 at 31 sends {0x26, 0x01, 31, 120}, where
// 120 is LED2's factory value. Groups with one slider send a single value.
TEST_P(PerModel, EverySliderPreviewsItsLiveGroupWithTheValuesOfItsPartner) {
  struct Case {
    Model model;
    const char* slider;
    int value;
    Frame sent;
  };
  // Factory values: first model 160 120 180 100 / 120 90 140 / 200;
  // second 150 - 170 110 / 110 80 130 / 180.
  const std::vector<Case> cases{
      {Model::Kelm, "SldBrightnessLED1", 31, cmd({0x26, 0x01, 31, 120})},
      {Model::Kelm, "SldBrightnessLED2", 32, cmd({0x26, 0x01, 160, 32})},
      {Model::Kelm, "SldBrightnessTact1", 33, cmd({0x26, 0x02, 33, 100})},
      {Model::Kelm, "SldBrightnessTact2", 34, cmd({0x26, 0x02, 180, 34})},
      {Model::Kelm, "SldDoubleClickSpeed", 35, cmd({0x26, 0x03, 35, 140})},
      {Model::Kelm, "SldDoubleClickSpeedEncoder", 36, cmd({0x26, 0x03, 120, 36})},
      {Model::Kelm, "SldFaderSensitivity", 37, cmd({0x26, 0x04, 37})},
      {Model::Kelm, "SldDisplayBrightness", 38, cmd({0x26, 0x10, 38})},
      {Model::Vorn, "SldBrightnessLED2", 41, cmd({0x26, 0x01, 41})},
      {Model::Vorn, "SldBrightnessEncoder", 42, cmd({0x26, 0x02, 42, 110})},
      {Model::Vorn, "SldBrightnessTact2", 43, cmd({0x26, 0x02, 170, 43})},
      {Model::Vorn, "SldDoubleClickSpeedEncoder", 44, cmd({0x26, 0x03, 110, 44})},
      {Model::Vorn, "SldFaderSensitivity", 45, cmd({0x26, 0x04, 45})},
      {Model::Vorn, "SldDisplayBrightness", 46, cmd({0x26, 0x10, 46})},
  };
  for (const auto& c : cases) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(c.slider);
    openOptions(c.model);
    // Cleared so that only the preview caused by this slider is counted.
    ctl().clearReceived();
    slider(c.slider)->setValue(c.value);  // as a drag would
    settle();
    EXPECT_EQ(optionCommands(), std::vector<Frame>{c.sent});
    // These three comparisons show that closing without Save returned groups 3, 4 and 16 on the
    // controller to their stored bytes.
    window()->close();  // the live change is dropped
    settle();
    EXPECT_EQ(ctl().liveOptions(3), ctl().storedOptions(3));
    EXPECT_EQ(ctl().liveOptions(4), ctl().storedOptions(4));
    EXPECT_EQ(ctl().liveOptions(16), ctl().storedOptions(16));
  }
}

// The reported unit count is 3. Save sends 0x20 0x01, then the preset (first model only), then
// 0x20 0x05 with the index plus one. Index 5 gives 6 units and a warning, index 1 gives 2 units
// and none. With two-workstation mode reported, only 0x20 0x01 goes out.
TEST_P(PerModel, SaveStoresAndSetsThePresetAndUnitsWarningOnlyForMoreUnits) {
  struct Case {
    Model model;
    int presetIndex;  // first model only
    int unitIndex;    // the reported count is 3 (index 2)
    bool layers;      // second model: two-workstation mode reported
    std::vector<Frame> sent;
    bool warned;
  };
  const std::vector<Case> cases{
      {Model::Kelm, 4, 2, false, {cmd({0x20, 0x01}), cmd({0x20, 0x02, 4}), cmd({0x20, 0x05, 3})}, false},
      {Model::Kelm, 0, 1, false, {cmd({0x20, 0x01}), cmd({0x20, 0x02, 0}), cmd({0x20, 0x05, 2})}, false},
      {Model::Kelm, 0, 5, false, {cmd({0x20, 0x01}), cmd({0x20, 0x02, 0}), cmd({0x20, 0x05, 6})}, true},
      {Model::Vorn, 0, 2, false, {cmd({0x20, 0x01}), cmd({0x20, 0x05, 3})}, false},
      {Model::Vorn, 0, 3, false, {cmd({0x20, 0x01}), cmd({0x20, 0x05, 4})}, true},
      {Model::Vorn, 0, 7, true, {cmd({0x20, 0x01})}, false},
  };
  int refreshes = 0;
  // Registered with this as the key and removed after the loop; it counts refresh notifications so
  // each case can check how many Save posted.
  platform::NotificationCenter::defaultCenter().addObserver(this, EventKeys::RefreshPresetCombo,
                                                            [&](const platform::UserInfo&) { ++refreshes; });
  for (const auto& c : cases) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(testing::PrintToString(c.sent));
    // Reset for each case, so an alert or refresh from an earlier case does not count.
    fakeDialogs.alerts.clear();
    refreshes = 0;
    (c.model == Model::Kelm ? kelmCtl : vornCtl).setOptions(2, {0, 3, 0, 0});
    if (c.model == Model::Vorn) vornCtl.setOptions(5, {static_cast<std::uint8_t>(c.layers ? 1 : 0), 0, 1, 0});
    auto* w = openOptions(c.model);
    if (w->CoBActivePreset != nullptr) w->CoBActivePreset->setCurrentIndex(c.presetIndex);
    w->CoBExtensionCount->setCurrentIndex(c.unitIndex);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted here to reach the window's handler as a pick would.
    emit w->CoBExtensionCount->activated(c.unitIndex);
    // The reset warning appears after any change of the count, even to fewer units, while the
    // alert after Save comes only for more.
    EXPECT_FALSE(w->LblWarningReset->isHidden());
    // This slider's value, 99, is later read back as the first stored byte of group 3, which shows
    // that Save also stores the sliders.
    slider(c.model == Model::Kelm ? "SldBrightnessLED1" : "SldBrightnessLED2")->setValue(99);
    ctl().clearReceived();
    w->BtnSave->click();
    settle();
    EXPECT_EQ(optionCommands(), c.sent);  // no drop after a save
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(ctl().storedOptions(3)[0], 99);
    EXPECT_EQ(refreshes, c.model == Model::Kelm ? 1 : 0);
    if (c.warned) {
      // Unit index 5 gives "6", which replaces the "xxxx" placeholder in the expected warning
      // text.
      const QString count = QString::number(c.unitIndex + 1);
      EXPECT_EQ(alertTexts(), std::vector<QString>{QStringLiteral("Warning!|") +
                                                   Text("tOptionsDlgWarningResetMidiPort")
                                                       .replace(QStringLiteral("xxxx"), count)});
    } else {
      EXPECT_TRUE(alerts().empty());
    }
  }
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(OptionWindowsTest, FactoryDefaultsAreShownAndKeptOnlyBySave) {
  kelmCtl.setOptions(3, {1, 2, 3, 4});
  auto* w = openOptions(Model::Kelm);
  EXPECT_EQ(w->Slider("SldBrightnessLED1")->value(), 1);
  ctl().clearReceived();
  // Factory reset is 0x20 0x35, followed by fresh reads of groups 2, 3, 4 and 16; the slider then
  // shows 160 in place of the stored 1.
  w->BtnFactoryDefault->click();
  settle();
  EXPECT_EQ(optionCommands(),
            (std::vector<Frame>{cmd({0x20, 0x35}), cmd({0x21, 2}), cmd({0x21, 3}), cmd({0x21, 4}), cmd({0x21, 16})}));
  EXPECT_EQ(w->Slider("SldBrightnessLED1")->value(), 160);
  EXPECT_TRUE(w->BtnSave->isEnabled());
  w->close();  // dropped: the controller keeps what it had stored
  settle();
  EXPECT_EQ(kelmCtl.liveOptions(3), (sim::SimController::OptionBytes{1, 2, 3, 4}));
}

TEST_F(OptionWindowsTest, TheMidiSetupButtonStartsOnlyAConfiguredProgram) {
  for (const char* kind : {"WinOptionsVorn", "WinMultiDAW"}) {
    SCOPED_TRACE(kind);
    launcher.launched.clear();
    fakeDialogs.alerts.clear();
    // Empty settings, so no setup program is named.
    platform::setSettings(platform::Settings{});
    open(kind, Model::Vorn);
    settle();
    click("BtnMidiStudio");
    EXPECT_TRUE(launcher.launched.empty());
    // Without a program the user learns which setting names one.
    ASSERT_EQ(alerts().size(), 1u);
    // The alert is shown over the open window and names the settings key the user must fill in.
    EXPECT_EQ(alerts()[0].over, window());
    EXPECT_TRUE(alerts()[0].alert.informative.contains(QStringLiteral("MidiSetupProgram")));
    platform::Settings s;
    s.set("workspace/MidiSetupProgram", "/usr/bin/midi-setup");
    platform::setSettings(s);
    click("BtnMidiStudio");
    EXPECT_EQ(launcher.launched, std::vector<std::string>{"/usr/bin/midi-setup"});
    // The program is started with no arguments, and the alert count stays at 1, so a start raises
    // no alert.
    EXPECT_TRUE(launcher.arguments.empty());
    EXPECT_EQ(alerts().size(), 1u);
    window()->close();
    settle();
  }
}

// ----- closing, both kinds -----

TEST_F(OptionWindowsTest, EveryCloseWithoutSaveSendsTheDiscardCommandOnceAndHearsNothingMore) {
  struct Close {
    const char* name;
    std::function<void(QWidget*)> close;
  };
  // Three ways to close without saving: the window's Discard button, its own close, and the page
  // closing its dialog.
  const std::vector<Close> closes{
      {"Discard", [](QWidget* w) { w->findChild<QPushButton*>("BtnDiscard")->click(); }},
      {"title-bar button", [](QWidget* w) { w->close(); }},
      {"page", [this](QWidget*) { page()->CloseDialog(); }},
  };
  for (const char* kind : {"WinOptionsVorn", "WinMultiDAW"}) {
    const bool options = std::string(kind) == "WinOptionsVorn";
    const Model m = Model::Vorn;
    for (const auto& c : closes) {
      SCOPED_TRACE(std::string(kind) + " " + c.name);
      open(kind, m);
      settle();
      // QPointer goes null if the window is deleted, and ASSERT_TRUE(w) checks this before the
      // late replies are sent.
      QPointer<WindowBase> w = window();
      ctl().clearReceived();
      c.close(w);
      // Only queued events run here, so the window object can still be inspected after its close.
      loop.runUntilIdle();  // the window object is still there
      // The options window sends 0x20 0x34, and the multi-DAW window sends 0x22 0x12 with the
      // current preset id.
      const Frame discard = options ? cmd({0x20, 0x34}) : cmd({0x22, 0x12, presetId()});
      EXPECT_EQ(optionCommands(), std::vector<Frame>{discard});
      // A reply after the close changes nothing in it.
      ASSERT_TRUE(w);
      // Group 5 with its first byte 1 and group 3 with all sevens would check the box and move the
      // sliders if the closed window still took replies.
      ctl().send({8, 0x2A, 0x21, 5, 1, 3, 4, 0});
      ctl().send({8, 0x2A, 0x21, 3, 7, 7, 7, 7});
      loop.runUntilIdle();
      if (auto* multi = qobject_cast<WinMultiDAW*>(w.data())) {
        EXPECT_FALSE(multi->ChkActivate->isChecked());
      } else if (auto* optionsWindow = qobject_cast<WinOptions*>(w.data())) {
        // 150 is the second model's factory LED2 value from the preview test's table; the reply of
        // sevens did not replace it.
        EXPECT_EQ(optionsWindow->Slider("SldBrightnessLED2")->value(), 150);
      }
      settle();
    }
  }
  // Before any data: the command still goes.
  vornCtl.setAnswering(Answer::OptionRead, false);
  // Closed at once, with answers off, so no group data has arrived; the discard frame must still
  // be the last frame sent.
  open("WinOptionsVorn", Model::Vorn);
  window()->close();
  settle();
  EXPECT_EQ(optionCommands().back(), cmd({0x20, 0x34}));
}

// ----- multi-DAW -----

TEST_F(OptionWindowsTest, MultiDAWWarnsAboutOldFirmware) {
  struct Case {
    int version;
    bool alert;
  };
  for (const Case c : {Case{108, false}, Case{107, true}, Case{0, true}}) {
    SCOPED_TRACE(c.version);
    open("WinMultiDAW", Model::Vorn);  // the page is open
    window()->close();
    settle();
    // 108 passes the check, while 107 and 0 both raise the alert.
    Shared::CurrentDevice->Transport->setDeviceVersionAsNo(c.version);  // 0 reads "-"
    fakeDialogs.alerts.clear();
    auto* w = open<WinMultiDAW>("WinMultiDAW", Model::Vorn);
    ASSERT_NE(w, nullptr);  // opens all the same
    EXPECT_EQ(alertTexts(), c.alert ? std::vector<QString>{QStringLiteral(
                                          "Attention!|For this feature your device needs firmware v1.08 or later.")}
                                    : std::vector<QString>{});
    w->close();
    settle();
  }
}

TEST_F(OptionWindowsTest, MultiDAWShowsThePresetsAndTheModeAndSavesThem) {
  open("WinMultiDAW", Model::Vorn);
  window()->close();
  settle();
  Shared::CurrentDevice->lsPresets[2]->SetName("Live");
  Shared::CurrentDevice->lsPresets[3]->SetName("");
  Shared::CurrentDevice->lsPresets[5]->SetName("A\tB\xE2\x80\xAE" "C");  // U+202E before C
  // Group 5 reads on, main preset index 4, and second byte 25; 25 is outside the 20 entries, so
  // the second list shows index 0.
  vornCtl.setOptions(5, {1, 4, 25, 0});
  auto* w = open<WinMultiDAW>("WinMultiDAW", Model::Vorn);
  // Before settle() no reply has arrived: the box is still off and only groups 2 and 5 have been
  // asked for.
  EXPECT_FALSE(w->ChkActivate->isEnabled());
  EXPECT_TRUE(w->TxBWarningReset->isHidden());
  EXPECT_EQ(optionCommands(), (std::vector<Frame>{cmd({0x21, 2}), cmd({0x21, 5})}));
  settle();
  ASSERT_EQ(w->CoBPresetMainDAW->count(), 20);
  // Items read "Preset N (name)"; an empty name leaves just "Preset 4", and item 5 drops the tab
  // and the U+202E character.
  EXPECT_EQ(w->CoBPresetMainDAW->itemText(2), "Preset 3 (Live)");
  EXPECT_EQ(w->CoBPresetMainDAW->itemText(3), "Preset 4");
  EXPECT_EQ(w->CoBPresetMainDAW->itemText(5), "Preset 6 (A BC)");  // shown without controls
  EXPECT_EQ(w->CoBPresetSecondDAW->itemText(19), "Preset 20 (Preset 20)");
  EXPECT_TRUE(w->ChkActivate->isChecked());
  EXPECT_EQ(w->CoBPresetMainDAW->currentIndex(), 4);
  EXPECT_EQ(w->CoBPresetSecondDAW->currentIndex(), 0);
  EXPECT_TRUE(w->BtnSave->isEnabled());
  EXPECT_TRUE(w->InfoBtnMultiDAW->content().contains(QStringLiteral(" 16 ports")));

  // The hint stays whichever way the box goes.
  w->ChkActivate->click();
  w->ChkActivate->click();
  // Two clicks bring the box back to its read state, but the hint shown by the first click stays.
  EXPECT_FALSE(w->TxBWarningReset->isHidden());

  struct Case {
    bool on;
    int a, b;
  };
  for (const Case c : {Case{true, 1, 19}, Case{false, 0, 5}}) {
    SCOPED_TRACE(c.on);
    fakeDialogs.alerts.clear();
    w = open<WinMultiDAW>("WinMultiDAW", Model::Vorn);
    settle();
    w->ChkActivate->setChecked(c.on);
    w->CoBPresetMainDAW->setCurrentIndex(c.a);
    w->CoBPresetSecondDAW->setCurrentIndex(c.b);
    ctl().clearReceived();
    w->BtnSave->click();
    settle();
    // The preset pair with a trailing zero is sent first, then the on flag; e.g. case off: {0x20,
    // 0x08, 0, 5, 0} then {0x20, 0x07, 0}.
    EXPECT_EQ(optionCommands(), (std::vector<Frame>{cmd({0x20, 0x08, static_cast<std::uint8_t>(c.a),
                                                          static_cast<std::uint8_t>(c.b), 0x00}),
                                                     cmd({0x20, 0x07, static_cast<std::uint8_t>(c.on)})}));
    // Only switching the mode on warns, and then with 16 in place of "xxxx".
    EXPECT_EQ(alertTexts(), c.on ? std::vector<QString>{QStringLiteral("Warning!|") +
                                                        Text("tOptionsDlgWarningResetMidiPort")
                                                            .replace(QStringLiteral("xxxx"), QStringLiteral("16"))}
                                 : std::vector<QString>{});
    // Stored group 5 becomes {on, main, second, 0}, the same bytes the two frames carried.
    EXPECT_EQ(vornCtl.storedOptions(5),
              (sim::SimController::OptionBytes{static_cast<std::uint8_t>(c.on), static_cast<std::uint8_t>(c.a),
                                               static_cast<std::uint8_t>(c.b), 0}));
  }
}

// ----- pictures -----

TEST_P(PerModel, ScreenshotsWithDataShowEveryTextWhole) {
  struct Shot {
    const char* kind;
    Model model;
    const char* file;
  };
  for (const Shot& s : {Shot{"WinOptionsKelm", Model::Kelm, "options-kelm"},
                        Shot{"WinOptionsVorn", Model::Vorn, "options-vorn"},
                        Shot{"WinMultiDAW", Model::Vorn, "multi-daw"}}) {
    if (s.model != GetParam()) continue;
    SCOPED_TRACE(s.kind);
    open(s.kind, s.model);
    settle();
    ASSERT_TRUE(window()->isVisible());
    // An enabled Save shows the controller data has arrived, so the screenshot shows real values.
    EXPECT_TRUE(outlet<QPushButton>("BtnSave")->isEnabled());
    screenshot(s.file);
    for (QLabel* l : window()->findChildren<QLabel*>()) {
      // Hidden labels and word-wrapping labels are skipped, since a wrapped label can fit any
      // width.
      if (!l->isVisibleTo(window()) || l->wordWrap()) continue;
      // A width below the size hint would mean the label's text is cut off.
      EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    }
    for (QPushButton* b : window()->findChildren<QPushButton*>())
      if (b->isVisibleTo(window())) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
      }
    window()->close();
    settle();
  }
}

// Each model gets a test instance whose name ends in "Kelm" or "Vorn" and not in an index.
INSTANTIATE_TEST_SUITE_P(Models, PerModel, testing::Values(Model::Kelm, Model::Vorn),
                         [](const auto& info) { return std::string(info.param == Model::Kelm ? "Kelm" : "Vorn"); });

}  // namespace
}  // namespace trimvane::test
