// The panel side of the device pages against the simulated controllers:
// highlights by name, test mode with the frames it sends, clicks on the
// picture, the controller's MIDI mirrored on it and the change of the shown
// fader unit.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <cstring>
#include <set>

#include "PageFixture.h"
#include "model/BrixF.h"
#include "model/BrixX.h"
#include "panel/PanelView.h"
#include "panel/ViewExtensionsDraw.h"
#include "panelstate/PanelState.h"
#include "ui/Texts.h"
#include "vocabulary/KeyIndices.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// Drives the device pages of both models against simulated controllers and checks the panel state
// they leave behind: highlight flags by name, test mode and the frames it sends, clicks on the
// drawn picture, the controller's MIDI shown as flashes, knob angles and fader caps, and the
// switch to another fader unit. PanelPageTest resets the process-wide panel flags, angles and
// faders before each test. Its helpers click an element at its painted position, filter or search
// the frames a simulated controller received, and unplug and replug it. Expected frames are
// compared byte for byte with the constants below, so both content and order of the commands
// matter.
const Frame kB3 = {0x08, 0x2A, 0x0A, 0xB3};
const Frame kTestOn = {0x08, 0x2A, 0x2F, 0x01};
const Frame kTestOff = {0x08, 0x2A, 0x2F, 0x00};
const Frame kAskA1 = {0x08, 0x2A, 0x0A, 0xA1};
const Frame kAskA2 = {0x08, 0x2A, 0x0A, 0xA2};
const Frame kAskA3 = {0x08, 0x2A, 0x0A, 0xA3};

// The note-on frame the page sends for a key LED, with the cable and the on value; its lead byte
// 0x04 is the one midiTo keeps.
Frame noteOn(std::uint8_t cable, std::uint8_t id, std::uint8_t on) { return {0x04, cable, 0x90, id, on}; }

// Clears every flag and angle the panel lists, and the touch and position of the first eight
// faders; the panel values are static, so without this a test would start with the lights of the
// one before.
template <typename Panel>
void ResetPanelState() {
  for (const PanelFlagName& f : Panel::Flags()) *f.flag = false;
  for (const PanelAngleName& a : Panel::Angles()) *a.angle = 0.0;
  // Fader positions go back to the panel's centre value, not to zero.
  for (int i = 0; i < 8; ++i) {
    *Panel::FaderTouchOf(i) = false;
    *Panel::FaderPositionOf(i) = Panel::FaderCentre;
  }
}

// Fixture for the panel tests; openKelm, openVorn, settle, commandsTo, alerts, backend and the
// simulated controllers kelmCtl and vornCtl are used here as inherited from PageFixture.
class PanelPageTest : public PageFixture {
 protected:
  // The panel state is process-wide: every test starts from a dark panel.
  PanelPageTest() {
    ResetPanelState<KelmPanel>();
    ResetPanelState<VornPanel>();
  }

  // The second model's page with its controls enabled, as the controller's
  // announced active preset leaves them.
  ViewControllerVorn* openVornReady() {
    auto* page = openVorn();
    // A null page is passed back unchanged, so callers can still ASSERT_NE on it.
    if (page != nullptr) page->EnableButtons(true);
    return page;
  }

  // Whether the page's panel shows the element lit; fails on a name the
  // model lacks.
  static bool lit(const DevicePageBase* page, std::string_view name) {
    // A page that casts to ViewController reads KelmPanel, any other page reads VornPanel; a null
    // flag from Flag means the name is unknown to that panel.
    bool* flag = dynamic_cast<const ViewController*>(page) != nullptr ? KelmPanel::Flag(name) : VornPanel::Flag(name);
    if (flag == nullptr) {
      ADD_FAILURE() << "no flag " << name;
      return false;
    }
    return *flag;
  }

  // A mouse click on the centre of the named element of the picture, with
  // the transform of a fresh paint.
  static void clickElement(DevicePageBase* page, std::string_view name) {
    PanelView* panel = page->Panel;
    (void)panel->grab();
    for (const VectorElementPtr& e : panel->lsVectorElements) {
      // Only the first element with the name is clicked.
      if (e->StringID != name) continue;
      const QPointF c = e->Path.boundingRect().center();
      // The path's centre is in picture units: it is scaled and offset into widget pixels, and
      // since the drawing's y counts from the bottom, the click goes to height minus that value in
      // Qt's top-down coordinates.
      const double x = panel->DrawOffsetX() + c.x() * panel->DrawScale();
      const double up = panel->DrawOffsetY() + c.y() * panel->DrawScale();
      QTest::mouseClick(panel, Qt::LeftButton, {}, QPointF(x, panel->height() - up).toPoint());
      return;
    }
    ADD_FAILURE() << "no element " << name;
  }

  // Keeps, in order, the received frames whose first byte is 0x04; an empty frame is skipped
  // before its first byte is read.
  static std::vector<Frame> midiTo(const sim::SimController& ctl) {
    std::vector<Frame> out;
    for (const Frame& f : ctl.received())
      if (!f.empty() && f[0] == 0x04) out.push_back(f);
    return out;
  }

  // Unplugs and replugs the controller; returns what it received from the
  // new connection on.
  std::vector<Frame> reconnect(sim::SimController& ctl) {
    // The two waits let the detach and then the new handshake finish; clearing between them drops
    // everything sent on the old connection, so the result starts with the new one.
    backend.detach(ctl);
    settle(2.0);
    ctl.clearReceived();
    backend.attach(ctl);
    settle(3.0);
    return commandsTo(ctl);
  }

  // `sub` appears in `frames` as one unbroken run.
  static bool hasRun(const std::vector<Frame>& frames, const std::vector<Frame>& sub) {
    // Other frames may come before or after the run, but none between its members, and the members
    // must come in the order given.
    return std::search(frames.begin(), frames.end(), sub.begin(), sub.end()) != frames.end();
  }

  // The first encoder of the unit that is not a group and has an LED ring; null when there is
  // none, which callers assert against.
  static std::shared_ptr<LedRingElement> firstRing(const BrixX& unit) {
    for (const auto& e : unit.Encoders)
      if (!e->isGroup && e->HasLedRing) return e;
    return nullptr;
  }
};

// ----- highlight names -----

struct NameCase {
  // The exact string passed to SetElementHighlight; the list includes a lower-cased variant and
  // the empty string, which neither model accepts.
  const char* name;
  bool kelm;  // accepted by the first model
  bool vorn;  // accepted by the second model
};

// Each name is tried alone on a dark panel: a true column means that page must light exactly that
// flag, a false one means nothing may light at all.
constexpr NameCase kNameCases[] = {
    {"IDKnobFaderLeft1", true, true},
    {"idknobfaderleft1", false, false},
    {"", false, false},
    {"BtnSolo3Dbl", false, true},
    {"IDKnobFaderLowerLeft1", false, true},
    {"EncoHighlightFader1", false, true},
    {"EncoHighlightFader8Dbl", false, true},
    {"EncoHighlightSouthDDbl", true, false},
    {"IDKnobTranspEQShift", true, false},
    {"IDKnobTransp5", true, false},
    {"BtnShiftDbl", true, false},
    {"Btn4Dbl", true, true},
};

template <typename Panel>
void CheckHighlightNames(DevicePageBase* page, bool NameCase::*accepted) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.name);
    page->SetElementHighlight(c.name, true);
    std::vector<std::string> litNames;
    // Every flag of the panel is collected, so a name that also switched on some other element
    // fails as well.
    for (const PanelFlagName& f : Panel::Flags())
      if (*f.flag) litNames.emplace_back(f.name);
    EXPECT_EQ(litNames, c.*accepted ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    // Switching the name off again lets the next case start from a dark panel.
    page->SetElementHighlight(c.name, false);
  }
}

TEST_F(PanelPageTest, EachModelLightsOnlyItsOwnNames) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  CheckHighlightNames<KelmPanel>(page, &NameCase::kelm);
}

TEST_F(PanelPageTest, SecondModelLightsOnlyItsOwnNames) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  CheckHighlightNames<VornPanel>(page, &NameCase::vorn);
}

// ----- test mode -----

TEST_F(PanelPageTest, FirstModelTestModeOnAndOff) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  Brix& device = *page->CurrentDevice;
  // Cleared after opening, so only the frames of the click below are compared.
  kelmCtl.clearReceived();

  page->ChkTestMode->click();
  // Switching on sends kB3 and then kTestOn, nothing else.
  EXPECT_EQ(commandsTo(kelmCtl), (std::vector<Frame>{kB3, kTestOn}));
  EXPECT_TRUE(device.TestModeEnabled);
  // While test mode is on, the app's MIDI output stays enabled; switching off disables it again
  // below.
  EXPECT_FALSE(device.MidiAppOutputDisabled);
  EXPECT_TRUE(page->BtnBackOverlay->isHidden());

  // A lit key and a turned ring while on.
  clickElement(page, "IDKnobFaderLeft2");
  auto ring = firstRing(*device.Transport);
  ASSERT_NE(ring, nullptr);
  ring->SetCurrentValue(0.5);
  // Cleared once the key and ring are set up, so only the switch-off frames remain.
  kelmCtl.clearReceived();

  page->ChkTestMode->click();
  // The ring is zeroed while the output is still open, then the commands.
  const std::vector<Frame> frames = commandsTo(kelmCtl);
  // The zeroing frame and the two commands at least: the last two frames must be kB3 then
  // kTestOff, and the one before them sets the ring's controller number, its InternalID, to 0 on
  // cable 0.
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ((std::vector<Frame>(frames.end() - 2, frames.end())), (std::vector<Frame>{kB3, kTestOff}));
  EXPECT_EQ(frames[frames.size() - 3], (Frame{0x04, 0x00, 0xB0, ring->InternalID, 0x00}));
  EXPECT_FALSE(device.TestModeEnabled);
  EXPECT_TRUE(device.MidiAppOutputDisabled);
  EXPECT_FALSE(page->BtnBackOverlay->isHidden());
  // Switching off also darkens the key lit earlier: the page's switch state, unit 0's stored strip
  // state at index 1 and the picture flag all go back to off.
  EXPECT_FALSE(page->switchState[KelmConsts::LedMute2]);
  EXPECT_FALSE(device.Extensions[0]->KnobsLeftsIsOn[1]);
  EXPECT_FALSE(lit(page, "IDKnobFaderLeft2"));
}

TEST_F(PanelPageTest, SecondModelTestModeLocksThePresetControls) {
  auto* page = openVornReady();
  ASSERT_NE(page, nullptr);
  const std::vector<QWidget*> locked{page->CoBPresets, page->BtnCodes, page->BtnEncoderLeds, page->BtnJog,
                                     page->BtnPedals,  page->BtnEQ,    page->BtnMisc,        page->BtnHamburger};
  for (QWidget* w : locked) ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  vornCtl.clearReceived();

  page->ChkTestMode->click();
  // Only kTestOn goes out, without the kB3 frame the first model sends before it.
  EXPECT_EQ(commandsTo(vornCtl), (std::vector<Frame>{kTestOn}));
  EXPECT_FALSE(page->CurrentDevice->MidiAppOutputDisabled);
  for (QWidget* w : locked) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

  vornCtl.clearReceived();
  page->ChkTestMode->click();
  EXPECT_EQ(commandsTo(vornCtl), (std::vector<Frame>{kTestOff}));
  // As on the first model, switching off closes the app's MIDI output again.
  EXPECT_TRUE(page->CurrentDevice->MidiAppOutputDisabled);
  for (QWidget* w : locked) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

  // An unchanged request is ignored unless forced.
  vornCtl.clearReceived();
  page->SetTestMode(false, true, false);
  EXPECT_TRUE(commandsTo(vornCtl).empty());
}

// The page's controls (buttons, check boxes, pop-ups) that switching test
// mode on disables.
std::set<std::string> lockedByTestMode(DevicePageBase* page) {
  // Only named buttons and pop-ups enabled before the click are counted, so controls already
  // disabled or without a name never appear as locked.
  std::vector<QWidget*> controls;
  for (QWidget* w : page->findChildren<QWidget*>())
    if ((qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr) &&
        !w->objectName().isEmpty() && w->isEnabled())
      controls.push_back(w);
  // The click leaves test mode on; callers continue with the page in test mode.
  page->ChkTestMode->click();
  std::set<std::string> locked;
  for (QWidget* w : controls)
    if (!w->isEnabled()) locked.insert(w->objectName().toStdString());
  return locked;
}

TEST_F(PanelPageTest, FirstModelTestModeLocksNothing) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  // An empty set: the first model disables none of its named controls.
  EXPECT_EQ(lockedByTestMode(page), std::set<std::string>{});
}

TEST_F(PanelPageTest, SecondModelTestModeLocksThePresetListAndItsEditors) {
  auto* page = openVornReady();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(lockedByTestMode(page), (std::set<std::string>{"CoBPresets", "BtnCodes", "BtnEncoderLeds", "BtnJog",
                                                           "BtnPedals", "BtnEQ", "BtnMisc", "BtnHamburger"}));
  // A preset announced during test mode does not unlock them.
  page->EnableButtons(true);
  EXPECT_FALSE(page->BtnCodes->isEnabled());
  EXPECT_FALSE(page->CoBPresets->isEnabled());
  // The test mode box itself stays enabled while the preset controls are locked.
  EXPECT_TRUE(page->ChkTestMode->isEnabled());
  // Switched off while no preset is there to edit, only the list comes back.
  page->EnableButtons(false);
  page->SetTestMode(false, true, false);
  EXPECT_TRUE(page->CoBPresets->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{page->BtnCodes, page->BtnEncoderLeds, page->BtnJog, page->BtnPedals,
                                                     page->BtnEQ, page->BtnMisc, page->BtnHamburger})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(PanelPageTest, FirstModelNewConnectionEndsTestMode) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  Brix& device = *page->CurrentDevice;

  // Test mode off: the commands go out all the same, before the questions.
  EXPECT_TRUE(hasRun(reconnect(kelmCtl), {kB3, kTestOff, kAskA1, kAskA2, kAskA3}));

  page->ChkTestMode->click();
  // A lit key and a turned ring give the reconnect some state to clear.
  clickElement(page, "IDKnobTranspPlay");
  firstRing(*device.Transport)->SetCurrentValue(0.5);
  ASSERT_TRUE(lit(page, "IDKnobTranspPlay"));

  const std::vector<Frame> frames = reconnect(kelmCtl);
  EXPECT_TRUE(hasRun(frames, {kB3, kTestOff, kAskA1, kAskA2, kAskA3}));
  // The output is closed before the rings are zeroed: no MIDI at all.
  EXPECT_TRUE(midiTo(kelmCtl).empty());
  // The reconnect unchecks the box and shows the overlay again, as a switch-off by hand does.
  EXPECT_FALSE(page->ChkTestMode->isChecked());
  EXPECT_FALSE(page->BtnBackOverlay->isHidden());
  EXPECT_FALSE(device.TestModeEnabled);
  EXPECT_TRUE(device.MidiAppOutputDisabled);
  EXPECT_FALSE(page->switchState[KelmConsts::LedPlay]);
  EXPECT_FALSE(lit(page, "IDKnobTranspPlay"));
}

TEST_F(PanelPageTest, SecondModelNewConnectionEndsTestModeOnlyWhenOn) {
  auto* page = openVornReady();
  ASSERT_NE(page, nullptr);

  // With test mode off, the second model gets only the three questions, and kTestOff not even
  // once.
  std::vector<Frame> frames = reconnect(vornCtl);
  EXPECT_TRUE(hasRun(frames, {kAskA1, kAskA2, kAskA3}));
  EXPECT_EQ(std::count(frames.begin(), frames.end(), kTestOff), 0);

  page->EnableButtons(true);  // the disconnection disabled them
  page->ChkTestMode->click();
  ASSERT_FALSE(page->CoBPresets->isEnabled());
  frames = reconnect(vornCtl);
  // Now kTestOff comes right before the questions, with no MIDI, and the locked list is enabled
  // again.
  EXPECT_TRUE(hasRun(frames, {kTestOff, kAskA1, kAskA2, kAskA3}));
  EXPECT_TRUE(midiTo(vornCtl).empty());
  EXPECT_FALSE(page->ChkTestMode->isChecked());
  EXPECT_FALSE(page->BtnBackOverlay->isHidden());
  EXPECT_TRUE(page->CoBPresets->isEnabled());
}

// ----- clicks -----

TEST_F(PanelPageTest, ClicksInTestModeToggleTheKeyAndItsLed) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  Brix& device = *page->CurrentDevice;
  // Unit 3 is shown, so strip keys go out on cable 3 and their state is stored in unit 3.
  page->ViewExtensionsDisp->SelectExtension(3);
  ASSERT_EQ(device.ActiveExtension()->ID, 3);
  page->ChkTestMode->click();

  struct Case {
    const char* name;
    std::uint8_t id;
    std::uint8_t cable;
    BrixF::KnobStates* knob;  // the unit's stored state, for strip keys
  };
  BrixF& unit3 = *device.Extensions[3];
  const Case cases[] = {
      {"IDKnobFaderRight1", KelmConsts::LedRec1, 3, &unit3.KnobsRightsIsOn},
      {"IDKnobFaderLeft7", KelmConsts::LedMute7, 3, &unit3.KnobsLeftsIsOn},  // id 160: the unit's side
      {"IDKnobFaderLower8", KelmConsts::LedSelect8, 3, &unit3.KnobsLowerRightsIsOn},
      {"IDKnobTranspMetronome", KelmConsts::LedMetronome, 0, nullptr},  // id 127: cable 0
      {"IDKnobTranspPlay", KelmConsts::LedPlay, 0, nullptr},
      {"IDKnobTransp1", KelmConsts::LedButton1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The strip index is the name's last digit minus one, e.g. "IDKnobFaderLeft7" gives 6; for
    // transport names the value is only used when knob is set, which it is not.
    const std::size_t strip = static_cast<std::size_t>(c.name[std::strlen(c.name) - 1] - '1');
    // Two clicks per key: the first sends value 1 and lights it, the second sends 0 and darkens
    // it.
    for (const std::uint8_t on : {1, 0}) {
      kelmCtl.clearReceived();
      clickElement(page, c.name);
      EXPECT_EQ(commandsTo(kelmCtl), (std::vector<Frame>{noteOn(c.cable, c.id, on)}));
      EXPECT_EQ(page->switchState[c.id], on == 1);
      EXPECT_EQ(lit(page, c.name), on == 1);
      if (c.knob != nullptr) {
        EXPECT_EQ((*c.knob)[strip].load(), on == 1);
      }
    }
  }
  // No hint alert is raised for clicks while test mode is on.
  EXPECT_TRUE(alerts().empty());
}

TEST_F(PanelPageTest, DisabledKeysIgnoreClicks) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  page->ChkTestMode->click();
  // These two controller frames ending in 1 set the page's Btn1To8Disabled and BtnEQShiftDisabled,
  // as the asserts below require.
  kelmCtl.send({5, 0x2A, 0x0A, 0xA1, 1});
  kelmCtl.send({5, 0x2A, 0x0A, 0xA3, 1});
  settle();
  ASSERT_TRUE(page->Btn1To8Disabled);
  ASSERT_TRUE(page->BtnEQShiftDisabled);
  kelmCtl.clearReceived();

  // Keys 1, 8 and EQ shift stay dark when clicked while disabled.
  for (const char* name : {"IDKnobTransp1", "IDKnobTransp8", "IDKnobTranspEQShift"}) {
    clickElement(page, name);
    EXPECT_FALSE(lit(page, name)) << name;
  }
  // Nor a hint while test mode is off.
  page->ChkTestMode->click();
  kelmCtl.clearReceived();
  clickElement(page, "IDKnobTransp4");
  EXPECT_TRUE(commandsTo(kelmCtl).empty());
  EXPECT_TRUE(alerts().empty());

  // Enabled again, they answer.
  page->ChkTestMode->click();
  // The same frames ending in 0 clear both flags again.
  kelmCtl.send({5, 0x2A, 0x0A, 0xA1, 0});
  kelmCtl.send({5, 0x2A, 0x0A, 0xA3, 0});
  settle();
  kelmCtl.clearReceived();
  clickElement(page, "IDKnobTransp8");
  clickElement(page, "IDKnobTranspEQShift");
  // Both clicks now send their notes with value 1 on cable 0, in click order.
  EXPECT_EQ(commandsTo(kelmCtl),
            (std::vector<Frame>{noteOn(0, KelmConsts::LedButton8, 1), noteOn(0, KelmConsts::LedEQShift, 1)}));
}

TEST_F(PanelPageTest, KeysOneToEightDisabledClearEveryStateButDarkenOnlyThoseKeys) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  page->ChkTestMode->click();
  // One key of 1 to 8, a transport key outside that range and a strip key are lit.
  for (const char* name : {"IDKnobTransp2", "IDKnobTranspPlay", "IDKnobFaderLeft1"}) clickElement(page, name);
  kelmCtl.clearReceived();

  // The frame ending in 1 clears every switch state and the unit's strip state, yet only the key
  // of 1 to 8 darkens on the picture, and no MIDI is sent for any of it.
  kelmCtl.send({5, 0x2A, 0x0A, 0xA1, 1});
  settle();
  EXPECT_EQ(std::count(page->switchState.begin(), page->switchState.end(), true), 0);
  EXPECT_FALSE(page->CurrentDevice->Extensions[0]->KnobsLeftsIsOn[0]);
  EXPECT_FALSE(lit(page, "IDKnobTransp2"));
  EXPECT_TRUE(lit(page, "IDKnobTranspPlay"));
  EXPECT_TRUE(lit(page, "IDKnobFaderLeft1"));
  EXPECT_TRUE(midiTo(kelmCtl).empty());
}

TEST_F(PanelPageTest, ClicksWithTestModeOffExplainTestMode) {
  auto* page = openVornReady();
  ASSERT_NE(page, nullptr);
  // The overlay is shown while test mode is off.
  ASSERT_FALSE(page->BtnBackOverlay->isHidden());
  vornCtl.clearReceived();

  // A click that reaches the picture.
  clickElement(page, "IDKnobTranspPlay");
  // Exactly one alert, over the page's window, with the hint text and a single OK button; the
  // click neither lights the key nor sends a command.
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].alert.message, QStringLiteral("!"));
  EXPECT_EQ(alerts()[0].alert.informative, Text("sHintEnableTestMode"));
  EXPECT_EQ(alerts()[0].alert.buttons, QStringList{QStringLiteral("OK")});
  EXPECT_EQ(alerts()[0].over, page->window());
  EXPECT_FALSE(lit(page, "IDKnobTranspPlay"));
  EXPECT_TRUE(commandsTo(vornCtl).empty());

  // The overlay over it: first it closes the More panel, and while blocked
  // it stays quiet.
  page->BtnMore->click();
  ASSERT_FALSE(page->ViewMenuMore->isHidden());
  page->BtnBackOverlay->click();
  EXPECT_TRUE(page->ViewMenuMore->isHidden());
  EXPECT_EQ(alerts().size(), 1u);
  // blockHintEnableTestMode suppresses the hint; clearing it lets the next overlay click raise the
  // second alert.
  page->blockHintEnableTestMode = true;
  page->BtnBackOverlay->click();
  EXPECT_EQ(alerts().size(), 1u);
  page->blockHintEnableTestMode = false;
  page->BtnBackOverlay->click();
  EXPECT_EQ(alerts().size(), 2u);
}

// ----- flashes -----

TEST_F(PanelPageTest, AFlashEndsWithItsFirstTimer) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  // A double-press key lights its Dbl element as a flash.
  kelmCtl.pressKey(KelmConsts::KeyMute1Dbl);
  settle();
  EXPECT_TRUE(lit(page, "BtnMute1Dbl"));
  settle(0.2);
  // A second press 0.2 s later lights it again but does not restart its end: it is still lit at
  // 0.31 s and dark at 0.33 s after the first press.
  kelmCtl.pressKey(KelmConsts::KeyMute1Dbl);
  settle();
  EXPECT_TRUE(lit(page, "BtnMute1Dbl"));
  settle(0.11);
  EXPECT_TRUE(lit(page, "BtnMute1Dbl"));
  settle(0.02);  // 0.33 s after the first press
  EXPECT_FALSE(lit(page, "BtnMute1Dbl"));
  settle(1.0);
  EXPECT_FALSE(lit(page, "BtnMute1Dbl"));
}

// Each flash still ends 0.32 s after it began, however many overlap, but an
// element waits on one timer at most: a fast controller does not pile them up.
TEST_F(PanelPageTest, OverlappingFlashesEndAsBeforeWithOneTimerPerElement) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  // The timers pending before the first flash, so the checks count only the flash's own timer.
  const std::size_t before = loop.pendingTimerCount();
  page->FlashElement("EncoHighlightVol");
  const std::size_t withOne = loop.pendingTimerCount();
  EXPECT_EQ(withOne, before + 1);
  // 200 more flashes on the already lit element add no timer.
  for (int i = 0; i < 200; ++i) page->FlashElement("EncoHighlightVol");
  EXPECT_EQ(loop.pendingTimerCount(), withOne);
  settle(0.33);
  EXPECT_FALSE(lit(page, "EncoHighlightVol"));

  // Flashes at 0, 0.2, 0.4, 0.71 and 1.02 s end the light at 0.32, 0.52,
  // 0.72 and 1.03 s: each one at the end of the flash before it.
  settle(1.0);
  struct Step {
    double after;  // seconds since the last step
    bool flash;    // a flash right then
    bool lit;      // what the panel shows then
  };
  for (const Step& s : {Step{0.0, true, true}, Step{0.2, true, true}, Step{0.11, false, true},
                        Step{0.02, false, false}, Step{0.07, true, true}, Step{0.11, false, true},
                        Step{0.02, false, false}, Step{0.18, true, true}, Step{0.02, false, false},
                        Step{0.29, true, true}, Step{0.02, false, false}, Step{0.29, false, false}}) {
    settle(s.after);
    if (s.flash) page->FlashElement("EncoHighlightVol");
    EXPECT_EQ(lit(page, "EncoHighlightVol"), s.lit) << loop.now();
    // At no step does the element hold more than its one timer.
    EXPECT_LE(loop.pendingTimerCount(), before + 1);
  }
  // Other elements flash on their own timers.
  settle(0.1);
  page->FlashElement("EncoHighlightVol");
  settle(0.1);
  page->FlashElement("EncoHighlightPan");
  settle(0.23);
  EXPECT_FALSE(lit(page, "EncoHighlightVol"));
  EXPECT_TRUE(lit(page, "EncoHighlightPan"));
  settle(0.1);
  EXPECT_FALSE(lit(page, "EncoHighlightPan"));
  EXPECT_EQ(loop.pendingTimerCount(), before);
}

TEST_F(PanelPageTest, NoFlashEndsOnAPageThatHasGone) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  page->FlashElement("EncoHighlightVol");
  // The page goes while its flash is pending; after the flash time the flag is still set, so
  // nothing cleared it through the deleted page.
  delete page;
  settle(1.0);
  EXPECT_TRUE(KelmPanel::EncoHighlightVol);
}

// ----- the controller's MIDI -----

TEST_F(PanelPageTest, FirstModelMirrorsTheControllersKeys) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  // Unit 2 is shown, so strip keys count only when they arrive on cable 2.
  page->ViewExtensionsDisp->SelectExtension(2);

  struct Case {
    std::uint8_t note, value, cable;
    const char* flashed;  // nullptr: nothing lights
  };
  const Case cases[] = {
      {KelmConsts::KeyMute1, 2, 2, "IDKnobFaderLeft1"},  // a mirrored key flashes while test mode is off
      {KelmConsts::KeyMute1Dbl, 2, 2, "BtnMute1Dbl"},
      {KelmConsts::KeyMute1Dbl, 1, 2, nullptr},      // not a press
      {KelmConsts::KeyMute1Dbl, 2, 0, nullptr},      // another unit's key
      {KelmConsts::KeyAssignableNorth1Click, 2, 5, "EncoHighlightNorth"},  // from 55 up: any cable
      {KelmConsts::KeyPlay, 2, 7, "IDKnobTranspPlay"},
      {KelmConsts::KeyEQ3ClickDbl, 2, 2, "EncoHighlightEQ3DDbl"},
      {KelmConsts::KeyJogLeft, 2, 0, nullptr},  // in no table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.note));
    // Each case is sent as a note-on with its own value and cable.
    kelmCtl.sendMidi(c.cable, 0x90, c.note, c.value);
    settle();
    std::vector<std::string> litNames;
    for (const PanelFlagName& f : KelmPanel::Flags())
      if (*f.flag) litNames.emplace_back(f.name);
    // Exactly the expected element lights, or nothing.
    EXPECT_EQ(litNames, c.flashed != nullptr ? std::vector<std::string>{c.flashed} : std::vector<std::string>{});
    // 0.4 s lets each flash end before the next case, so only one flag is ever expected.
    settle(0.4);
  }
  // Keys mirrored while test mode is off never set the page's switch state.
  EXPECT_EQ(std::count(page->switchState.begin(), page->switchState.end(), true), 0);
}

TEST_F(PanelPageTest, InTestModeAMirroredKeyTogglesButIsNotStoredByThePage) {
  auto* page = openVornReady();
  ASSERT_NE(page, nullptr);
  Brix& device = *page->CurrentDevice;
  page->ViewExtensionsDisp->SelectExtension(1);
  page->ChkTestMode->click();
  vornCtl.clearReceived();

  // As the controller's own key press reaches the page.
  page->ElementClicked(VornConsts::LedSolo3, "IDKnobFaderLowerLeft3", false);
  EXPECT_TRUE(page->switchState[VornConsts::LedSolo3]);
  EXPECT_TRUE(lit(page, "IDKnobFaderLowerLeft3"));
  EXPECT_EQ(commandsTo(vornCtl), (std::vector<Frame>{noteOn(1, VornConsts::LedSolo3, 1)}));
  // Unit 1's stored lower-left state at index 2 stays off.
  EXPECT_FALSE(device.Extensions[1]->KnobsLowerLeftsIsOn[2]);

  // A key the model's picture lacks still toggles its LED.
  vornCtl.clearReceived();
  // Pressed on cable 4, the EQ shift LED note still goes out on cable 0.
  vornCtl.pressKey(VornConsts::KeyEQShift, 4);
  settle();
  EXPECT_TRUE(page->switchState[VornConsts::LedEQShift]);
  EXPECT_EQ(commandsTo(vornCtl), (std::vector<Frame>{noteOn(0, VornConsts::LedEQShift, 1)}));
}

TEST_F(PanelPageTest, SecondModelTakesDoubleClicksOfAnyUnit) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  // Double-click keys arriving on cables 5 and 3 both flash, although no unit was selected.
  vornCtl.pressKey(VornConsts::KeyRec1Dbl, 5);
  vornCtl.pressKey(VornConsts::KeyPot8ClickDbl, 3);
  settle();
  EXPECT_TRUE(lit(page, "BtnRec1Dbl"));
  EXPECT_TRUE(lit(page, "EncoHighlightFader8Dbl"));
  // Both flashes are over within 0.33 s.
  settle(0.33);
  EXPECT_FALSE(lit(page, "BtnRec1Dbl"));
  EXPECT_FALSE(lit(page, "EncoHighlightFader8Dbl"));
}

TEST_F(PanelPageTest, FadersOfTheShownUnitMoveAndLight) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  page->ViewExtensionsDisp->SelectExtension(1);
  // The expected cap for raw 4000: (4000 - 2048) / 14.2 + 322.8, about 460.26; raw 2048 gives
  // exactly 322.8, as the last check uses.
  const double high = (4000 - 2048) / 14.2 + 322.8;

  // Fader 3 moves and fader 1 is touched on cable 1, the shown unit.
  kelmCtl.moveFader(3, 4000, 1);
  kelmCtl.touchFader(1, true, 1);
  settle();
  EXPECT_DOUBLE_EQ(KelmPanel::FaderPosition3, high);
  EXPECT_TRUE(KelmPanel::FaderTouch1);

  // Another unit's fader, a release sent as note-off, and a bend on a
  // channel with no fader change nothing.
  kelmCtl.moveFader(3, 0, 0);
  kelmCtl.touchFader(1, false, 0);
  kelmCtl.sendMidi(1, 0x80, 48, 0);
  kelmCtl.sendMidi(1, 0xE8, 0, 64);
  settle();
  EXPECT_DOUBLE_EQ(KelmPanel::FaderPosition3, high);
  EXPECT_TRUE(KelmPanel::FaderTouch1);

  kelmCtl.moveFader(3, 2048, 1);
  kelmCtl.touchFader(1, false, 1);
  settle();
  EXPECT_DOUBLE_EQ(KelmPanel::FaderPosition3, 322.8);
  EXPECT_FALSE(KelmPanel::FaderTouch1);
}

TEST_F(PanelPageTest, TurnedControlsRotateTheirKnobsFromAnyUnit) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  struct Step {
    std::uint8_t controller, value, cable;
    double* angle;
    double expected;
  };
  // The jog rows show the cable makes no difference: 70 on cable 0 and then on cable 3 takes the
  // angle from 0 to 35 to 70, and 10 takes it back to 35.
  const Step steps[] = {
      {KelmConsts::CcJog, 70, 0, &KelmPanel::AngleJog, 35},
      {KelmConsts::CcJog, 70, 3, &KelmPanel::AngleJog, 70},
      {KelmConsts::CcJog, 10, 0, &KelmPanel::AngleJog, 35},
      {KelmConsts::CcShuttle, 70, 0, &KelmPanel::AngleShuttle, 63},
      {KelmConsts::CcShuttle, 10, 0, &KelmPanel::AngleShuttle, -105},
      {KelmConsts::CcPan, 1, 6, &KelmPanel::AnglePan, 70},
      {KelmConsts::CcEQ2Width, 65, 0, &KelmPanel::AngleEQ2, -70},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.controller));
    kelmCtl.sendController(s.controller, s.value, s.cable);
    settle();
    EXPECT_DOUBLE_EQ(*s.angle, s.expected);
  }
  // The expression pedal turns nothing.
  kelmCtl.sendController(KelmConsts::CcPedalExpression, 1);
  settle();
  // After the pedal controller every other angle must still be 0; the four turned above are left
  // out since they keep their values.
  for (const PanelAngleName& a : KelmPanel::Angles())
    if (a.angle != &KelmPanel::AngleJog && a.angle != &KelmPanel::AngleShuttle && a.angle != &KelmPanel::AnglePan &&
        a.angle != &KelmPanel::AngleEQ2) {
      EXPECT_EQ(*a.angle, 0.0) << a.name;
    }
}

TEST_F(PanelPageTest, SecondModelPotsRotate) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  // A turn of 3 on cable 2 and two pressed turns of -1 on cable 0 together leave the pot at -70.
  vornCtl.turnEncoder(VornConsts::CcPot4, 3, 2);
  vornCtl.turnEncoder(VornConsts::CcPot4Pressed, -1, 0);
  vornCtl.turnEncoder(VornConsts::CcPot4Pressed, -1, 0);
  settle();
  EXPECT_DOUBLE_EQ(VornPanel::AnglePot4, -70);
}

TEST_F(PanelPageTest, AnnouncedFaderPositionsMoveTheCapWhateverTheUnit) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  // Unit 6 is not the shown one.
  page->CurrentDevice->Extensions[5]->setFaderNPosition(2, 4096);
  // For this model raw 4096 gives (4096 - 2048) / 14.2 + 199.1, about 343.33.
  const double top = (4096 - 2048) / 14.2 + 199.1;
  EXPECT_DOUBLE_EQ(VornPanel::FaderPosition2, top);

  auto& center = platform::NotificationCenter::defaultCenter();
  // Three malformed notifications, with No as a string, without Val, and with No 9, must all leave
  // the cap where it was.
  center.post(EventKeys::FaderPositionChanged, {{"No", std::string("1")}, {"Val", 0}});
  center.post(EventKeys::FaderPositionChanged, {{"No", 1}});
  center.post(EventKeys::FaderPositionChanged, {{"No", 9}, {"Val", 0}});
  EXPECT_DOUBLE_EQ(VornPanel::FaderPosition2, top);
}

// ----- the shown fader unit -----

TEST_F(PanelPageTest, ChangingTheShownUnitShowsItsStripStates) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  Brix& device = *page->CurrentDevice;
  page->ChkTestMode->click();
  // Lights strip key 3 of unit 0 and the loop key.
  clickElement(page, "IDKnobFaderLeft3");
  clickElement(page, "IDKnobTranspLoop");
  ASSERT_TRUE(device.Extensions[0]->KnobsLeftsIsOn[2]);
  // Unit 1's fader index 4, shown as FaderPosition5, is set before the unit is shown.
  device.Extensions[1]->SetFaderPosition(4, 4096);
  kelmCtl.clearReceived();

  // Showing unit 1 loads its fader and its empty strip states into the panel.
  page->ViewExtensionsDisp->SelectExtension(1);
  EXPECT_EQ(device.ActiveExtension(), device.Extensions[1]);
  EXPECT_DOUBLE_EQ(KelmPanel::FaderPosition5, (4096 - 2048) / 14.2 + 322.8);
  EXPECT_FALSE(lit(page, "IDKnobFaderLeft3"));
  EXPECT_FALSE(page->switchState[KelmConsts::LedMute3]);
  // Transport keys belong to no unit.
  EXPECT_TRUE(lit(page, "IDKnobTranspLoop"));
  EXPECT_TRUE(page->switchState[KelmConsts::LedLoop]);

  page->ViewExtensionsDisp->SelectExtension(0);
  EXPECT_TRUE(lit(page, "IDKnobFaderLeft3"));
  EXPECT_TRUE(page->switchState[KelmConsts::LedMute3]);
  // Switching back restores unit 0's strip key, and no switch sends any frame.
  EXPECT_TRUE(commandsTo(kelmCtl).empty());
}

TEST_F(PanelPageTest, SecondModelShowsTheUnitsSoloStates) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  Brix& device = *page->CurrentDevice;
  // Unit 4's lower-left index 7 and lower-right index 0 must show as Solo8 and Select1, and
  // nothing else on the lower left.
  device.Extensions[4]->KnobsLowerLeftsIsOn[7] = true;
  device.Extensions[4]->KnobsLowerRightsIsOn[0] = true;
  page->ViewExtensionsDisp->SelectExtension(4);
  EXPECT_TRUE(lit(page, "IDKnobFaderLowerLeft8"));
  EXPECT_TRUE(page->switchState[VornConsts::LedSolo8]);
  EXPECT_TRUE(lit(page, "IDKnobFaderLower1"));
  EXPECT_TRUE(page->switchState[VornConsts::LedSelect1]);
  EXPECT_FALSE(lit(page, "IDKnobFaderLowerLeft1"));
}

}  // namespace
}  // namespace trimvane::test
