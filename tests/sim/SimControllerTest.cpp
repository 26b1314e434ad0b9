// The simulated controller as the tests of the later pages meet it: its
// factory memory read by the real engine and decoded by the vocabulary's own
// readers, its answers to the device page's commands, and the MIDI a test
// plays on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/ControllerSettings.h"
#include "link/EventKeys.h"
#include "link/MidiMessage.h"
#include "link/PresetElement.h"
#include "model/BrixF.h"
#include "model/Models.h"
#include "platform/NotificationCenter.h"
#include "sim/SimController.h"
#include "sim/SimFactory.h"
#include "vocabulary/KeyElements.h"
#include "vocabulary/KeyIndices.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;
using Answer = SimController::Answer;
using Bytes = std::vector<std::uint8_t>;

// Collects the payloads of one notification.
template <typename T>
struct Heard {
  // Registers a callback under this object's address before any command runs, so nothing announced
  // later is missed. Payloads that lack the key, or whose value is not a T, are skipped. The key
  // is captured as a pointer, so it must outlive the object; the string literals used here do.
  Heard(const char* name, const char* key) {
    platform::NotificationCenter::defaultCenter().addObserver(this, name, [this, key](const platform::UserInfo& i) {
      if (auto v = platform::infoValue<T>(i, key)) values.push_back(*v);
    });
  }
  // Removes the observer by this address, so the callback that captures this never runs after
  // destruction. Copying is deleted because a copy would have no registration of its own.
  ~Heard() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;
  std::vector<T> values;
};

// The bytes of every report the engine announced.
struct Announced : Heard<ComMessagePtr> {
  // Hears every HID report the engine announces, taken from the "Msg" entry of the notification.
  Announced() : Heard(EventKeys::HIDMessageReceived, "Msg") {}
  // Copies each message's Data into a Frame, in the order the reports arrived, including the
  // leading length byte.
  std::vector<Frame> reports() const {
    std::vector<Frame> out;
    for (const auto& m : values) out.push_back(m->Data);
    return out;
  }
  // The reports whose bytes after the length start with these.
  std::vector<Frame> replies(const Frame& start) const {
    std::vector<Frame> out;
    // The size check leaves room for the length byte plus the whole prefix, and the comparison
    // starts one byte in. For example, the prefix {0x2A, 0x21} matches {8, 0x2A, 0x21, 2, 0, 1, 0,
    // 0} but not {2, 0x2A}.
    for (const auto& r : reports())
      if (r.size() > start.size() && std::equal(start.begin(), start.end(), r.begin() + 1)) out.push_back(r);
    return out;
  }
};

// Both model objects as the application makes them, with a controller of
// each model; a test chooses one model, as the selection page does, and
// connects it.
class SimControllerTest : public ::testing::Test {
 protected:
  // Both models exist for every test, but only the one passed to connect is activated against a
  // simulated controller.
  SimControllerTest() {
    kelm = std::make_unique<Kelm>();
    vorn = std::make_unique<Vorn>();
  }
  // Destroys the model objects first, the first model before the second, while the simulated
  // platform and both controllers still exist.
  ~SimControllerTest() override {
    kelm.reset();
    vorn.reset();
  }

  // Closes the other model and removes its observers, so only the chosen model reacts to
  // announcements. It then attaches the chosen model's controller and activates that model. One
  // virtual second is enough for the handshake and the preset-name read, and both are checked
  // before the device is returned.
  ModelDevice& connect(bool first) {
    ModelDevice& device = first ? static_cast<ModelDevice&>(*kelm) : *vorn;
    ModelDevice& other = first ? static_cast<ModelDevice&>(*vorn) : *kelm;
    other.Close();
    other.RemoveObservers();
    backend.attach(first ? kelmCtl : vornCtl);
    device.Activate();
    loop.advance(1.0);
    EXPECT_EQ(device.connectionState(), ConnectionState::connected);
    EXPECT_TRUE(device.PresetNamesValid());
    return device;
  }

  // A bank as the engine reads it.
  Bytes readBank(Brix& device, std::uint8_t number) {
    // Starts listening before the request so the reply cannot slip past. Exactly one result is
    // expected, and a missing or failed read returns empty bytes, which later size checks will
    // catch.
    Heard<BankReadResult> read(EventKeys::BankRead, "Result");
    device.ReadPresetBank(number);
    loop.runUntilIdle();
    EXPECT_EQ(read.values.size(), 1u);
    if (read.values.empty() || read.values[0].error) return {};
    return read.values[0].rawData;
  }

  // The loop and backend references are declared after sim, so they bind to members that already
  // exist.
  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  // Each controller is built from its model's description. Only one is attached at a time, by
  // connect.
  SimController kelmCtl{SimModel::Kelm()};
  SimController vornCtl{SimModel::Vorn()};
  std::unique_ptr<Kelm> kelm;
  std::unique_ptr<Vorn> vorn;
};

// ----- factory memory -----

class FactoryNamesTest : public SimControllerTest, public testing::WithParamInterface<bool> {};

// The first model has 15 presets and the second 20. Each name counts from one: the preset with ID
// 0 is "Preset 1".
TEST_P(FactoryNamesTest, TheEngineReadsTheFactoryPresetNames) {
  ModelDevice& device = connect(GetParam());
  ASSERT_EQ(device.lsPresets.size(), GetParam() ? 15u : 20u);
  for (const auto& p : device.lsPresets) EXPECT_EQ(p->Name(), "Preset " + std::to_string(p->ID + 1));
}

// Names each instance after its model: true selects the first model, false the second.
INSTANTIATE_TEST_SUITE_P(Models, FactoryNamesTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Kelm" : "Vorn"); });

// What the code editor of either model shows for a key with an LED.
struct DecodedKey {
  // Display names from the Mackie and HUI tables for a key and for its LED.
  std::string mackieKey, mackieLed, huiKey, huiLed;
};

// Keeps the text after the last tab. With no tab, rfind gives npos, and npos + 1 wraps to 0, so
// the whole name is kept.
std::string huiName(const HUIKey& row) { return row.DisplayName.substr(row.DisplayName.rfind('\t') + 1); }

// Both lookups must run before the rows are read. A key without a HUI LED row shows "(none)".
DecodedKey decode(KeyElementBase& e) {
  e.LookupMackieKeys();
  e.LookupHUIKeys();
  return {e.MackieKeyButton().DisplayName, e.MackieKeyLed().DisplayName, huiName(e.HUIKeyButton()),
          e.HUIKeyLed() ? huiName(*e.HUIKeyLed()) : std::string("(none)")};
}

// For every key with an LED that the model lists, reads the element through the given reader and
// checks that its LED rows are real entries. Key and LED must name the same function in the
// preset's own protocol; under HUI they must also share a code.
template <typename Consts, typename Read>
void expectRealRows(std::uint8_t preset, Read read) {
  // Each factory preset's protocol comes from the simulated factory memory, not from the bank
  // bytes.
  const bool mackie = sim::FactoryPresetProtocol(preset) == MidiProtocol::mackie;
  for (const auto& k : Consts::KeysWithLed) {
    SCOPED_TRACE("preset " + std::to_string(preset) + " key " + std::to_string(k.Key));
    auto e = read(k.Key, k.Led);
    ASSERT_TRUE(e.has_value());
    const DecodedKey d = decode(*e);
    // The LED lights on the key's own function in both protocols.
    EXPECT_NE(d.mackieLed, "?");
    EXPECT_NE(d.mackieLed, "-");
    ASSERT_TRUE(e->HUIKeyLed().has_value());
    EXPECT_NE(e->HUIKeyLed()->Code(), HUIKey::NoneCode);
    EXPECT_FALSE(d.huiLed.empty());
    if (mackie) {
      EXPECT_EQ(d.mackieKey, d.mackieLed);
    } else {
      EXPECT_EQ(d.huiKey, d.huiLed);
      EXPECT_EQ(e->HUIKeyButton().Code(), e->HUIKeyLed()->Code());
    }
  }
}

// Presets 0, 1, 6 and 14 cover both ends of the first model's range and both parities.
TEST_F(SimControllerTest, FactoryKeysOfTheFirstModelDecodeToMackieControlAndHuiRows) {
  Kelm& device = static_cast<Kelm&>(connect(true));
  for (std::uint8_t preset : {0, 1, 6, 14}) {
    // The engine finds the preset's HUI LED table once the preset is active.
    device.SelectPreset(preset);
    loop.runUntilIdle();
    ASSERT_EQ(device.CurrentPreset()->ID, preset);
    const Bytes bank = readBank(device, preset);
    // Reads the bank holding the HUI table and keeps its 256-byte slice for the selected preset.
    const Bytes hui = device.HuiTableSlice(readBank(device, device.HuiTableBank()));
    ASSERT_EQ(hui.size(), 256u);
    expectRealRows<KelmConsts>(preset, [&](std::uint8_t key, std::uint8_t led) {
      return KeyElementKelm::KeyWithLed(bank, hui, key, led);
    });
    auto play = KeyElementKelm::KeyWithLed(bank, hui, KelmConsts::KeyPlay, KelmConsts::LedPlay);
    auto select1 = KeyElementKelm::KeyWithLed(bank, hui, KelmConsts::KeySelect1, KelmConsts::LedSelect1);
    // A fader touch has no LED, so it is read with Key rather than KeyWithLed.
    auto touch1 = KeyElementKelm::Key(bank, hui, KelmConsts::KeyFaderTouch1);
    // The expectations take even presets as Mackie Control and odd ones as HUI.
    if (preset % 2 == 0) {
      EXPECT_EQ(decode(*play).mackieKey, "PLAY");
      EXPECT_EQ(decode(*select1).mackieKey, "Select 1");
      EXPECT_EQ(decode(*touch1).mackieKey, "Touch 1");
      EXPECT_EQ(decode(*play).huiLed, "Play");
    } else {
      EXPECT_EQ(decode(*play).huiKey, "Play");
      EXPECT_EQ(decode(*select1).huiKey, "Select 1");
      EXPECT_EQ(decode(*select1).huiLed, "Select 1");
      EXPECT_EQ(select1->HUIKeyButton().Code(), 1);  // zone 0, port 1: not the "Select 1" of zone 28
      EXPECT_EQ(decode(*touch1).huiKey, "Touch 1");
    }
  }
}

// The second model's reader needs no separate HUI table, and no preset is selected first. Presets
// 0, 1 and 19 cover the first, second and last.
TEST_F(SimControllerTest, FactoryKeysAndEncodersOfTheSecondModelDecodeToMackieControlAndHuiRows) {
  Vorn& device = static_cast<Vorn&>(connect(false));
  for (std::uint8_t preset : {0, 1, 19}) {
    const Bytes bank = readBank(device, preset);
    expectRealRows<VornConsts>(preset, [&](std::uint8_t key, std::uint8_t led) {
      return KeyElementVorn::KeyWithLed(bank, key, led);
    });
    // The same even/odd split between Mackie and HUI as for the first model.
    const bool mackie = preset % 2 == 0;
    auto solo8 = KeyElementVorn::KeyWithLed(bank, VornConsts::KeySolo8, VornConsts::LedSolo8);
    // Both tables name the function alike.
    EXPECT_EQ(mackie ? decode(*solo8).mackieKey : decode(*solo8).huiKey, "Solo 8");
    // A pot sends V-Pot steps, with its ring following the preset's protocol
    // and lit by its "Leds" controller.
    auto pot3 = KeyElementVorn::KeyWithLed(bank, VornConsts::CcPot3, VornConsts::CcPot3, true);
    EXPECT_EQ(decode(*pot3).mackieKey, "V-Pot 3");
    EXPECT_EQ(decode(*pot3).mackieLed, "V-Pot 3 Leds");
    // Checks every non-group encoder of the first extension and of the transport against the same
    // bank.
    for (const auto& unit : {device.Extensions[0]->Encoders, device.Transport->Encoders})
      for (const auto& enc : unit) {
        if (enc->isGroup) continue;
        SCOPED_TRACE("encoder " + std::to_string(enc->InternalID));
        // Clearing IsEnabled first shows that LoadFromBank sets it: it must end up equal to
        // CanBeEnabled.
        enc->IsEnabled = false;
        enc->LoadFromBank(bank);
        // Only controllers CcPot1 through CcPot8 are pots. Every other encoder sends normally and
        // has no ring-mode check.
        const bool pot = enc->InternalID >= VornConsts::CcPot1 && enc->InternalID <= VornConsts::CcPot8;
        EXPECT_EQ(enc->CurrentEncoderSendMode, pot ? EncoderSendMode::mackie : EncoderSendMode::normal);
        if (pot) {
          EXPECT_EQ(enc->CurrentRingMode, mackie ? RingLedMode::mackie : RingLedMode::hui);
        }
        EXPECT_EQ(enc->IsEnabled, enc->CanBeEnabled);
      }
  }
}

// On the first model, only the transport's encoders are checked, against preset 0.
TEST_F(SimControllerTest, TheFirstModelsEncodersLoadPlausibleSettings) {
  Kelm& device = static_cast<Kelm&>(connect(true));
  const Bytes bank = readBank(device, 0);
  for (const auto& enc : device.Transport->Encoders) {
    if (enc->isGroup) continue;
    SCOPED_TRACE("encoder " + std::to_string(enc->InternalID));
    enc->LoadFromBank(bank);
    const int id = enc->InternalID;
    // IDs 16 to 19 and 32 to 35 are treated as the pots here.
    const bool pot = (id >= 16 && id <= 19) || (id >= 32 && id <= 35);
    EXPECT_EQ(enc->CurrentEncoderSendMode, pot ? EncoderSendMode::mackie : EncoderSendMode::normal);
    if (pot) {
      EXPECT_EQ(enc->CurrentRingMode, RingLedMode::mackie);
    } else if (id == KelmConsts::CcPan || id == KelmConsts::CcPanPressed) {
      EXPECT_EQ(enc->CurrentRingMode, RingLedMode::panFullStep);
    } else if (id == KelmConsts::CcVolume || id == KelmConsts::CcVolumePressed) {
      EXPECT_EQ(enc->CurrentRingMode, RingLedMode::normalFullStep);
    }
    // Only encoders that can be enabled must come out enabled; the others may load either way.
    if (enc->CanBeEnabled) {
      EXPECT_TRUE(enc->IsEnabled);
    }
  }
}

// ----- the device page's commands, through the engine -----

TEST_F(SimControllerTest, APresetSelectionIsAnsweredByAStatusReplyNamingTheNewPreset) {
  // The announcement listener is set up before the selection so that the one change it causes is
  // counted.
  ModelDevice& device = connect(false);
  Heard<std::shared_ptr<PresetElement>> announced(EventKeys::ActivePresetChanged, "Preset");
  device.SelectPreset(7);
  loop.runUntilIdle();
  ASSERT_EQ(announced.values.size(), 1u);
  EXPECT_EQ(announced.values[0]->ID, 7);
  EXPECT_EQ(device.CurrentPreset()->ID, 7);
  // The controller's own idea of the active preset agrees with the engine's.
  EXPECT_EQ(vornCtl.activePreset.get(), 7);

  device.SelectPreset(20);  // beyond the presets: the reply names the active one still
  // Once selection answers are off, the next request gets no reply at all. Together with the reply
  // to 20, which names 7 again, no second change is announced.
  vornCtl.setAnswering(Answer::SelectPreset, false);
  device.SelectPreset(2);  // ignored altogether
  loop.runUntilIdle();
  EXPECT_EQ(device.CurrentPreset()->ID, 7);
  EXPECT_EQ(vornCtl.activePreset.get(), 7);
  EXPECT_EQ(announced.values.size(), 1u);
}

// Each unit's serial is the model serial's first character followed by a unit letter and digits.
// The requests for units 3 and 10 are expected to fill Extensions[2] and Displays[1].
TEST_F(SimControllerTest, SingleUnitInformationAndSerialNumbersReachTheUnits) {
  Kelm& k = static_cast<Kelm&>(connect(true));
  kelmCtl.faders[2] = {true, 93, std::string(1, kelmCtl.model().serial[0]) + "F0000000003"};
  kelmCtl.displays[1] = {true, 44, std::string(1, kelmCtl.model().serial[0]) + "D0000000002"};
  k.SendCommand3B03(3);
  k.SendCommand200B03(3);
  k.SendCommand3B03(10);
  k.SendCommand200B03(10);
  loop.runUntilIdle();
  EXPECT_EQ(k.Extensions[2]->DeviceVersionAsNo(), 93);
  EXPECT_EQ(k.Extensions[2]->DeviceSerial(), kelmCtl.faders[2].serial);
  EXPECT_EQ(k.Displays[1]->DeviceVersionAsNo(), 44);
  EXPECT_EQ(k.Displays[1]->DeviceSerial(), kelmCtl.displays[1].serial);

  // Created after the first exchange, so only the two unanswered requests that follow could add
  // reports.
  Announced replies;
  k.SendCommand200B03(5);  // not present: no answer
  kelmCtl.setAnswering(Answer::SingleUnitInformation, false);
  k.SendCommand200B03(3);
  loop.runUntilIdle();
  EXPECT_TRUE(replies.reports().empty());
}

TEST_F(SimControllerTest, TheSecondModelAsksForAFaderUnitsInformation) {
  Vorn& v = static_cast<Vorn&>(connect(false));
  // The second model asks with 200B04. Unit 5 is expected in Extensions[4], and the empty serial
  // is not checked.
  vornCtl.faders[4] = {true, 57, {}};
  v.SendCommand200B04(5);
  loop.runUntilIdle();
  EXPECT_EQ(v.Extensions[4]->DeviceVersionAsNo(), 57);
}

TEST_F(SimControllerTest, ControllerMidiScriptedByATestReachesTheEngineAndTheUnits) {
  Kelm& k = static_cast<Kelm&>(connect(true));
  // Each MIDI message the engine announces is collected in order, to be matched against the list
  // below.
  Heard<MidiMessage> midi(EventKeys::MidiMessageReceived, "Msg");
  kelmCtl.pressKey(KelmConsts::KeyPlay);
  kelmCtl.releaseKey(KelmConsts::KeyPlay);
  // The last argument picks the cable: fader 3 on cable 1 touches with KeyFaderTouch3 and moves on
  // channel 2, one less than the fader number.
  kelmCtl.touchFader(3, true, 1);
  kelmCtl.moveFader(3, 2048, 1);
  // With no cable given, fader 8 uses cable 0 and channel 7. Position 4096 is four times past the
  // top that pitch bend can carry, so it is capped.
  kelmCtl.moveFader(8, 4096);
  // A turn of -3 is sent as 67, that is 64 plus 3; a turn of +5 is sent as 5.
  kelmCtl.turnEncoder(KelmConsts::CcPan, -3);
  kelmCtl.turnEncoder(KelmConsts::CcAssignableNorth1, 5);
  kelmCtl.sendController(KelmConsts::CcJog, 65);
  loop.runUntilIdle();
  struct Expected {
    MidiMessageType type;
    int channel, cable, data1, data2;
  };
  // Pitch bend is Data2 times 128 plus Data1. Position 2048 times 4 gives 8192, which is 64 and 0;
  // 16383 is 127 and 127. A key release is a note-on with velocity 0.
  const std::vector<Expected> expected{
      {MidiMessageType::noteOn, 0, 0, KelmConsts::KeyPlay, KelmConsts::PressedValue},
      {MidiMessageType::noteOn, 0, 0, KelmConsts::KeyPlay, 0},
      {MidiMessageType::noteOn, 0, 1, KelmConsts::KeyFaderTouch3, KelmConsts::PressedValue},
      {MidiMessageType::pitchBend, 2, 1, 0, 64},     // 8192
      {MidiMessageType::pitchBend, 7, 0, 127, 127},  // 16383, the top
      {MidiMessageType::controller, 0, 0, KelmConsts::CcPan, 67},
      {MidiMessageType::controller, 0, 0, KelmConsts::CcAssignableNorth1, 5},
      {MidiMessageType::controller, 0, 0, KelmConsts::CcJog, 65},
  };
  ASSERT_EQ(midi.values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& m = midi.values[i];
    EXPECT_EQ(m.Type, expected[i].type);
    EXPECT_EQ(m.Channel, expected[i].channel);
    EXPECT_EQ(m.Cable, expected[i].cable);
    EXPECT_EQ(m.Data1, expected[i].data1);
    EXPECT_EQ(m.Data2, expected[i].data2);
  }
  // Position 2048 comes back unchanged, while 4096 is reported as 4095, the highest 12-bit
  // position.
  EXPECT_EQ(k.Extensions[1]->FaderNPosition(3), 2048);
  EXPECT_EQ(k.Extensions[0]->FaderNPosition(8), 4095);
}

// ----- answers the engine only announces: the frames -----

TEST_F(SimControllerTest, ThePagesQuestionsAndTheFirmwareAreAnsweredFromTheTestsValues) {
  ModelDevice& device = connect(true);
  // One question per row: the answer switch, the member function that asks, and the single frame
  // expected back. The frame's first byte is its length, and its last byte is the value set just
  // below.
  struct Case {
    Answer answer;
    void (Brix::*ask)();
    Frame reply;
  };
  kelmCtl.buttons1To8Disabled = 1;
  kelmCtl.extensionDisplay = 3;
  kelmCtl.eqShiftDisabled = 0;
  kelmCtl.firmwareStatus = 2;
  kelmCtl.firmwareVersion = 108;
  const std::vector<Case> cases{
      {Answer::Buttons1To8Disabled, &Brix::RequestButtons1To8Disabled, {5, 0x2A, 0x0A, 0xA1, 1}},
      {Answer::ExtensionDisplay, &Brix::RequestExtensionDisplay, {5, 0x2A, 0x0A, 0xA2, 3}},
      {Answer::EQShiftDisabled, &Brix::RequestEQShiftDisabled, {5, 0x2A, 0x0A, 0xA3, 0}},
      {Answer::FirmwareStatus, &Brix::SendCommand2009, {5, 0x2A, 0x20, 0x09, 2}},
      {Answer::FirmwareVersion, &Brix::SendCommand200A, {5, 0x2A, 0x20, 0x0A, 108}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reply));
    Announced replies;
    (device.*c.ask)();
    loop.runUntilIdle();
    EXPECT_EQ(replies.reports(), std::vector<Frame>{c.reply});
    kelmCtl.setAnswering(c.answer, false);
    (device.*c.ask)();
    loop.runUntilIdle();
    EXPECT_EQ(replies.reports(), std::vector<Frame>{c.reply});  // nothing more
  }
}

TEST_F(SimControllerTest, ReloadRevertAndTheImportsCommandActOnTheWorkingCopies) {
  ModelDevice& device = connect(false);
  // A preview changes only byte 30 of the controller's working copy of a bank.
  auto preview = [&](std::uint8_t preset, std::uint8_t value) {
    vornCtl.editWorkingBank(preset, [value](Bytes& b) { b[30] = value; });
  };
  const Bytes stored2 = vornCtl.bank(2);
  preview(2, 0x55);
  EXPECT_EQ(vornCtl.workingBank(2)[30], 0x55);
  EXPECT_EQ(vornCtl.bank(2), stored2);  // a preview is not stored

  // Reverting copies the stored bank over the working copy.
  device.RevertPreset(2);
  loop.runUntilIdle();
  EXPECT_EQ(vornCtl.workingBank(2), stored2);

  // A bank written while its preset plays a preview: the controller plays
  // the new bank once it is told to reload.
  preview(2, 0x55);
  Bytes image = stored2;
  image[31] = 0x77;
  // Writing replaces the stored bank but leaves the preview playing until a reload copies the new
  // bank into the working copy.
  device.WriteBank(2, image);
  loop.runUntilIdle();
  EXPECT_EQ(vornCtl.bank(2), image);
  EXPECT_EQ(vornCtl.workingBank(2)[30], 0x55);
  device.ReloadPreset(2);
  loop.runUntilIdle();
  EXPECT_EQ(vornCtl.workingBank(2), image);

  preview(2, 0x56);
  preview(9, 0x57);
  // After this command, the working copies of presets 2 and 9 both match their stored banks again,
  // so the previews are gone.
  device.SendCommand2213();
  loop.runUntilIdle();
  EXPECT_EQ(vornCtl.workingBank(2), image);
  EXPECT_EQ(vornCtl.workingBank(9), vornCtl.bank(9));

  // With revert answers off, the preview on preset 4 survives the revert request.
  vornCtl.setAnswering(Answer::RevertPreset, false);
  preview(4, 0x58);
  device.RevertPreset(4);
  loop.runUntilIdle();
  EXPECT_EQ(vornCtl.workingBank(4)[30], 0x58);
}

TEST_F(SimControllerTest, EveryBuiltInAnswerCanBeSwitchedOff) {
  ModelDevice& device = connect(true);
  // Each row pairs an answer switch with a command payload that should get a reply. Unit
  // information is tried with both 03 and 04 requests.
  const std::vector<std::pair<Answer, Frame>> commands{
      {Answer::KeepAlive, {0x00}},
      {Answer::Status, {0x21, 0x01}},
      {Answer::PresetOptions, {0x22, 0x42}},
      {Answer::UnitStatus, {0x2D}},
      {Answer::UnitInformation, {0x20, 0x0B, 0x02}},
      {Answer::SingleUnitInformation, {0x20, 0x0B, 0x03, 1}},
      {Answer::SingleUnitInformation, {0x20, 0x0B, 0x04, 1}},
      {Answer::UnitQuery, {0x0A, 0x71, 1}},
      {Answer::SerialQuery, {0x3B, 0x03, 0}},
      {Answer::BankRead, {0x22, 0x22, 3, 0}},
      {Answer::SelectPreset, {0x20, 0x03, 1}},
      {Answer::Buttons1To8Disabled, {0x0A, 0xA1}},
      {Answer::ExtensionDisplay, {0x0A, 0xA2}},
      {Answer::EQShiftDisabled, {0x0A, 0xA3}},
      {Answer::FirmwareStatus, {0x20, 0x09}},
      {Answer::FirmwareVersion, {0x20, 0x0A}},
      {Answer::OptionRead, {0x21, 0x03}},
  };
  for (const auto& [answer, payload] : commands) {
    SCOPED_TRACE(testing::PrintToString(payload));
    // The reports are empty exactly when the answer is off. Answering is turned back on after each
    // row so later commands are still answered.
    for (bool on : {true, false}) {
      kelmCtl.setAnswering(answer, on);
      EXPECT_EQ(kelmCtl.answering(answer), on);
      Announced replies;
      device.SendCommand(payload);
      loop.runUntilIdle();
      EXPECT_EQ(replies.reports().empty(), !on);
    }
    kelmCtl.setAnswering(answer, true);
  }
  // A connect request goes unanswered too.
  kelmCtl.setAnswering(Answer::Connect, false);
  // Seven silent seconds drop the connection. Three more seconds with connect answers off must not
  // bring it back, while seven with them on restore it.
  kelmCtl.silent = true;  // let the connection drop
  loop.advance(7.0);
  kelmCtl.silent = false;
  loop.advance(3.0);
  EXPECT_NE(device.connectionState(), ConnectionState::connected);
  kelmCtl.setAnswering(Answer::Connect, true);
  loop.advance(7.0);
  EXPECT_EQ(device.connectionState(), ConnectionState::connected);
}

// ----- option groups -----

class OptionGroupsTest : public SimControllerTest, public testing::WithParamInterface<bool> {
 protected:
  // Picks the controller that belongs to the connected model.
  SimController& ctl() { return GetParam() ? kelmCtl : vornCtl; }
};

TEST_P(OptionGroupsTest, EachModelAnswersItsOptionGroupsWithItsFactoryValues) {
  // Replies come back in request order. The first model answers four groups, with no group 5;
  // neither model answers group 7, so the lists hold no frame for it.
  const std::vector<Frame> expected =
      GetParam() ? std::vector<Frame>{{8, 0x2A, 0x21, 2, 0, 1, 0, 0},
                                      {8, 0x2A, 0x21, 3, 160, 120, 180, 100},
                                      {8, 0x2A, 0x21, 4, 120, 90, 140, 0},
                                      {8, 0x2A, 0x21, 16, 200, 0, 0, 0}}  // no two-workstation group
                 : std::vector<Frame>{{8, 0x2A, 0x21, 2, 0, 1, 0, 0},
                                      {8, 0x2A, 0x21, 3, 150, 0, 170, 110},
                                      {8, 0x2A, 0x21, 4, 110, 80, 130, 0},
                                      {8, 0x2A, 0x21, 5, 0, 0, 1, 0},
                                      {8, 0x2A, 0x21, 16, 180, 0, 0, 0}};
  ModelDevice& device = connect(GetParam());
  Announced replies;
  for (std::uint8_t g : {2, 3, 4, 5, 16, 7}) device.SendCommand(Frame{0x21, g});
  loop.runUntilIdle();
  EXPECT_EQ(replies.replies({0x2A, 0x21}), expected);
  // The status is still option group 1, read by the engine.
  device.SendCommand(Frame{0x21, 0x01});
  loop.runUntilIdle();
  EXPECT_EQ(replies.replies({0x2A, 0x21, 0x01}).size(), 1u);
}

TEST_P(OptionGroupsTest, LiveOptionsAreShownAndReportedButKeptOnlyWhenStored) {
  ModelDevice& device = connect(GetParam());
  SimController& c = ctl();
  const auto brightness = c.storedOptions(3), speeds = c.storedOptions(4), display = c.storedOptions(16);
  // Values land where the options read them back; the second model sends
  // one LED brightness.
  device.SendCommand(Frame{0x26, 0x01, 11, 12});
  device.SendCommand(Frame{0x26, 0x02, 13, 14});
  device.SendCommand(Frame{0x26, 0x03, 15, 16});
  device.SendCommand(Frame{0x26, 0x04, 17});
  device.SendCommand(Frame{0x26, 0x10, 18, 99});  // a value too many is not taken
  loop.runUntilIdle();
  EXPECT_EQ(c.liveOptions(3), (SimController::OptionBytes{11, 12, 13, 14}));
  EXPECT_EQ(c.liveOptions(4), (SimController::OptionBytes{15, 17, 16, 0}));
  EXPECT_EQ(c.liveOptions(16), (SimController::OptionBytes{18, 0, 0, 0}));
  // Live changes leave the stored options alone, yet a read of a group reports the live values.
  EXPECT_EQ(c.storedOptions(3), brightness);
  Announced replies;
  device.SendCommand(Frame{0x21, 0x04});
  loop.runUntilIdle();
  EXPECT_EQ(replies.replies({0x2A, 0x21}), (std::vector<Frame>{{8, 0x2A, 0x21, 4, 15, 17, 16, 0}}));

  // Dropping returns all live groups to their stored values.
  device.SendCommand(Frame{0x20, 0x34});  // dropped
  loop.runUntilIdle();
  EXPECT_EQ(c.liveOptions(3), brightness);
  EXPECT_EQ(c.liveOptions(4), speeds);
  EXPECT_EQ(c.liveOptions(16), display);

  // A single value sets only byte 0, and storing it keeps byte 1 at its stored value.
  device.SendCommand(Frame{0x26, 0x01, 21});
  device.SendCommand(Frame{0x20, 0x01});  // stored
  device.SendCommand(Frame{0x20, 0x34});  // nothing left to drop
  loop.runUntilIdle();
  EXPECT_EQ(c.storedOptions(3)[0], 21);
  EXPECT_EQ(c.liveOptions(3)[0], 21);
  EXPECT_EQ(c.storedOptions(3)[1], brightness[1]);

  // Factory values are shown like a live change: a drop takes them back.
  device.SendCommand(Frame{0x20, 0x35});
  loop.runUntilIdle();
  EXPECT_EQ(c.liveOptions(3), c.factoryOptions(3));
  EXPECT_EQ(c.storedOptions(3)[0], 21);
  device.SendCommand(Frame{0x20, 0x34});
  loop.runUntilIdle();
  EXPECT_EQ(c.liveOptions(3)[0], 21);
}

INSTANTIATE_TEST_SUITE_P(Models, OptionGroupsTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Kelm" : "Vorn"); });

// On the second model these settings are stored at once and show live as well, so the final drop
// has nothing to undo.
TEST_F(SimControllerTest, DefaultPresetUnitCountAndWorkstationsAreStoredAtOnce) {
  ModelDevice& device = connect(false);
  // Out-of-range cases: preset 20 is past the last ID 19, unit counts 0 and 9 are refused, mode 2
  // is refused, and 20 is refused as the first value of 0x08.
  for (const Frame& payload : std::vector<Frame>{{0x20, 0x02, 7},
                                                 {0x20, 0x05, 4},
                                                 {0x20, 0x07, 1},
                                                 {0x20, 0x08, 3, 19, 0},
                                                 // out of range: nothing changes
                                                 {0x20, 0x02, 20},
                                                 {0x20, 0x05, 0},
                                                 {0x20, 0x05, 9},
                                                 {0x20, 0x07, 2},
                                                 {0x20, 0x08, 20, 1, 0},
                                                 {0x20, 0x34}})
    device.SendCommand(payload);
  loop.runUntilIdle();
  EXPECT_EQ(vornCtl.defaultPreset.get(), 7);
  EXPECT_EQ(vornCtl.unitCount(), 4);
  // Group 2 holds the default preset and the unit count. Group 5 holds the mode followed by the
  // three 0x08 values.
  EXPECT_EQ(vornCtl.storedOptions(2), (SimController::OptionBytes{7, 4, 0, 0}));
  EXPECT_EQ(vornCtl.storedOptions(5), (SimController::OptionBytes{1, 3, 19, 0}));
  EXPECT_EQ(vornCtl.liveOptions(5), vornCtl.storedOptions(5));
  Announced replies;
  device.SendCommand(Frame{0x21, 0x02});
  device.SendCommand(Frame{0x21, 0x01});
  loop.runUntilIdle();
  EXPECT_EQ(replies.replies({0x2A, 0x21, 0x02}), (std::vector<Frame>{{8, 0x2A, 0x21, 2, 7, 4, 0, 0}}));
  ASSERT_EQ(replies.replies({0x2A, 0x21, 0x01}).size(), 1u);
  // Byte 4 of the status frame, after the length, 0x2A, 0x21 and the group number, carries the
  // default preset.
  EXPECT_EQ(replies.replies({0x2A, 0x21, 0x01})[0][4], 7);  // the status names the new default preset
}

TEST_F(SimControllerTest, TheSwitchBackFromUpdateModeIsNoWorkstationModeCommand) {
  // Both share [0x20, 0x07]: 0 and 1 set the mode, the update-mode guard
  // leaves update mode.
  ModelDevice& device = connect(false);
  // The guard must be above 1 so that it cannot be read as a workstation mode.
  const std::uint8_t guard = ControllerSettings::current().FirmwareModeGuard;
  ASSERT_GT(guard, 1);
  vornCtl.connectAnswer = SimController::ConnectAnswer::UpdateMode;
  // With the controller in update mode, the guard leaves that mode within three seconds, and group
  // 5's mode byte stays 0.
  device.SendCommand(Frame{0x20, 0x07, guard});
  loop.advance(3.0);
  EXPECT_FALSE(vornCtl.inUpdateMode());
  EXPECT_EQ(vornCtl.storedOptions(5)[0], 0);
}

TEST_F(SimControllerTest, TheFirstModelHasNoTwoWorkstationMode) {
  ModelDevice& device = connect(true);
  // The first model ignores both workstation commands, so its group 5 stays all zeros.
  device.SendCommand(Frame{0x20, 0x07, 1});
  device.SendCommand(Frame{0x20, 0x08, 1, 2, 0});
  device.SendCommand(Frame{0x20, 0x02, 14});
  // 14 is the last of the first model's presets, so 15 is refused and 14 stays the default.
  device.SendCommand(Frame{0x20, 0x02, 15});  // beyond its presets
  loop.runUntilIdle();
  EXPECT_EQ(kelmCtl.liveOptions(5), (SimController::OptionBytes{}));
  EXPECT_EQ(kelmCtl.defaultPreset.get(), 14);
}

TEST_F(SimControllerTest, AWriteWithTheBankWriteSwitchedOffLeavesTheStoredBank) {
  ModelDevice& device = connect(true);
  const Bytes before = kelmCtl.bank(4);
  // With bank writes switched off, a full 1024-byte write of 0x11 must leave the stored bank
  // exactly as it was.
  kelmCtl.setAnswering(Answer::BankWrite, false);
  device.WriteBank(4, Bytes(1024, 0x11));
  loop.runUntilIdle();
  EXPECT_EQ(kelmCtl.bank(4), before);
}

}  // namespace
}  // namespace trimvane::test
