/*
 * Tests the units each model builds and how they move values between the application and the
 * simulated controller. Covered are fader positions in both directions, knob keys in test mode,
 * transport and channel encoders, calibration commands, version and serial text, and a stopped
 * device. Input arrives through midiIn, which posts on the shared notification center, so every
 * observing unit of both models hears each message. Output is checked as the frames the simulated
 * controller received.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "link/ControllerSettings.h"
#include "link/PresetElement.h"
#include "platform/Localisation.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class UnitsTest : public ModelFixture {};

TEST_F(UnitsTest, EachModelIsBuiltWithItsGeometryAndUnits) {
  const struct {
    Brix* d;
    int bankSize, presets, lowSettings, names, settings, parts;
    const char* transportSerial;
    const char* faderSerial;
    const char* displaySerial;
  } models[] = {{kelm.get(), 1024, 15, 15, 16, 17, 42, "-", "-", "-"},
                {vorn.get(), 2048, 20, 20, 21, 22, 85, "VornT", "VornF", "VornS"}};
  for (const auto& m : models) {
    EXPECT_EQ(m.d->DataBankSize, m.bankSize);
    EXPECT_EQ(m.d->PresetCount, m.presets);
    EXPECT_EQ(m.d->FlashBankLowSettingsStart, m.lowSettings);
    EXPECT_EQ(m.d->FlashBankPresetNamesStart, m.names);
    EXPECT_EQ(m.d->FlashBankSettingsStart, m.settings);
    EXPECT_EQ(m.d->FlashBankParts, m.parts);
    // ASSERT stops the row before the preset loop can index past a shorter list.
    ASSERT_EQ(m.d->lsPresets.size(), static_cast<std::size_t>(m.presets));
    for (int i = 0; i < m.presets; ++i) {
      EXPECT_EQ(m.d->lsPresets[static_cast<std::size_t>(i)]->ID, i);
      EXPECT_FALSE(m.d->lsPresets[static_cast<std::size_t>(i)]->IsDefault());
    }
    ASSERT_EQ(m.d->Extensions.size(), 8u);
    ASSERT_EQ(m.d->Displays.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(m.d->Extensions[static_cast<std::size_t>(i)]->ID, i);
      EXPECT_EQ(m.d->Displays[static_cast<std::size_t>(i)]->ID, i);
    }
    // A fresh device makes its first fader unit the active one.
    EXPECT_EQ(m.d->ActiveExtension(), m.d->Extensions[0]);
    EXPECT_EQ(m.d->Transport->ID, 0);
    EXPECT_EQ(m.d->Transport->DeviceSerial(), m.transportSerial);
    EXPECT_EQ(m.d->Extensions[5]->DeviceSerial(), m.faderSerial);
    EXPECT_EQ(m.d->Displays[5]->DeviceSerial(), m.displaySerial);
  }
  EXPECT_EQ(kelm->Transport->Encoders.size(), 26u);
  EXPECT_EQ(kelm->Transport->CurrentlyActiveEncoders.size(), 26u);
  EXPECT_EQ(kelm->Transport->Encoders[6]->ReadableName, "1 / North " + platform::text("sUp"));
  EXPECT_TRUE(kelm->Extensions[0]->Encoders.empty());
  ASSERT_EQ(vorn->Transport->Encoders.size(), 3u);
  // The second model's transport list begins with a group header, and none of its encoders is
  // active at start.
  EXPECT_TRUE(vorn->Transport->Encoders[0]->isGroup);
  EXPECT_EQ(vorn->Transport->Encoders[0]->groupTitle, platform::text("sMisc"));
  EXPECT_TRUE(vorn->Transport->CurrentlyActiveEncoders.empty());
  EXPECT_EQ(vorn->Extensions[0]->Encoders.size(), 16u);
  // Channel encoder IDs are not contiguous: index 0 is 20 and index 8 is 32, so index 11 is 35.
  EXPECT_EQ(vorn->Extensions[0]->Encoders[8]->InternalID, 32);
  EXPECT_EQ(vorn->Extensions[0]->Encoders[0]->ReadableName, platform::text("sChannel") + " 1");
}

TEST_F(UnitsTest, AFaderPositionSetInTheApplicationIsAnnouncedThenSentAsPitchBend) {
  auto& unit0 = *kelm->Extensions[0];
  auto& unit3 = *kelm->Extensions[3];
  std::vector<std::pair<int, int>> announced;
  std::vector<std::size_t> framesWhenAnnounced;
  int owner = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &owner, EventKeys::FaderPositionChanged, [&](const platform::UserInfo& i) {
        announced.emplace_back(*platform::infoValue<int>(i, "No"), *platform::infoValue<int>(i, "Val"));
        framesWhenAnnounced.push_back(kelmCtl.received().size());
      });
  const struct {
    BrixF* unit;
    int fader, value;
    // The bend frame holds the unit ID, status 0xE0 plus fader minus 1, then the low and high
    // seven bits of position × 4, capped at 16383. For example, 100 gives 400, which is 0x10 +
    // 0x03 × 128, and 4095 gives 16380, which is 0x7C + 0x7F × 128.
    Frame expected;  // empty: nothing announced or sent
  } cases[] = {
      {&unit0, 3, 5000, {0x04, 0x00, 0xE2, 0x7F, 0x7F}},  // above the top: 4096, bend 16383
      {&unit0, 3, 4096, {}},                             // unchanged
      {&unit0, 1, 100, {0x04, 0x00, 0xE0, 0x10, 0x03}},
      {&unit0, 1, -20, {0x04, 0x00, 0xE0, 0x00, 0x00}},  // below the bottom: 0
      {&unit0, 1, -20, {}},
      {&unit3, 8, 2048, {0x04, 0x03, 0xE7, 0x00, 0x40}},
      {&unit0, 2, 4095, {0x04, 0x00, 0xE1, 0x7C, 0x7F}},
  };
  // Each row starts from cleared frames and announcements, but the positions carry over, so the
  // "unchanged" rows depend on the row before.
  for (const auto& c : cases) {
    kelmCtl.clearReceived();
    announced.clear();
    framesWhenAnnounced.clear();
    c.unit->setFaderNPosition(c.fader, c.value);
    if (c.expected.empty()) {
      EXPECT_TRUE(announced.empty());
      EXPECT_TRUE(kelmCtl.received().empty());
      continue;
    }
    EXPECT_EQ(kelmCtl.received(), std::vector<Frame>{c.expected}) << c.fader << " " << c.value;
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], std::make_pair(c.fader - 1, c.unit->FaderNPosition(c.fader)));
    // The observer saw no frames yet, which proves the announcement comes before the bend is sent.
    EXPECT_EQ(framesWhenAnnounced[0], 0u);  // announced before the bend went out
  }
  EXPECT_EQ(unit0.FaderNPosition(3), 4096);
  EXPECT_EQ(unit0.FaderNPosition(1), 0);
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST_F(UnitsTest, PositionsTheControllerReportsAreRecordedSilently) {
  auto& unit3 = *vorn->Extensions[3];
  const struct {
    // An incoming bend on cable 3 or 11 sets fader channel + 1 of unit 3 to the 14-bit value / 4;
    // 0x7F, 0x7F is 16383 / 4 = 4095.
    int cable, channel, data1, data2, fader, expected;
  } cases[] = {
      {3, 2, 0x00, 0x40, 3, 2048},   // value 8192 / 4
      {11, 4, 0x7F, 0x7F, 5, 4095},  // cable + 8 belongs to the unit too
      {4, 5, 0x00, 0x40, 6, 0},      // another unit's cable
      {3, 8, 0x00, 0x40, 0, 0},      // no ninth fader
      {3, 6, 0x00, 0xFF, 7, 0},      // beyond 14 bits
  };
  for (const auto& c : cases) {
    midiIn(MidiMessageType::pitchBend, c.data1, c.data2, c.channel, c.cable);
    // A fader of 0 marks rows where no fader can be checked.
    if (c.fader > 0) {
      EXPECT_EQ(unit3.FaderNPosition(c.fader), c.expected) << c.cable << "/" << c.channel;
    }
  }
  EXPECT_TRUE(vornCtl.received().empty());
  unit3.SetFaderPosition(4, 4095);
  // Fader 5 already holds 4095 from the second row.
  unit3.setFaderNPosition(5, 4095);  // the same value: nothing goes out
  EXPECT_TRUE(vornCtl.received().empty());
}

TEST_F(UnitsTest, KnobKeysToggleAndLightInTestModeOnly) {
  const struct {
    Brix* device;
    sim::SimController* ctl;
    std::span<const KnobNote> notes;
  } models[] = {{kelm.get(), &kelmCtl, KelmKnobNotes()}, {vorn.get(), &vornCtl, VornKnobNotes()}};
  auto stateOf = [](BrixF& u, KnobKey k, int i) -> bool {
    // The key kind picks which of the four state lists is read.
    auto& list = k == KnobKey::Left ? u.KnobsLeftsIsOn
                 : k == KnobKey::Right ? u.KnobsRightsIsOn
                 : k == KnobKey::LowerLeft ? u.KnobsLowerLeftsIsOn
                                           : u.KnobsLowerRightsIsOn;
    return list[static_cast<std::size_t>(i)].load();
  };
  for (const auto& m : models) {
    auto& unit = *m.device->Extensions[2];
    m.device->TestModeEnabled = true;
    for (const auto& k : m.notes) {
      m.ctl->clearReceived();
      // Velocity 2 on cable 2 + 8 is a press on unit 2. In test mode it toggles the key on and
      // lights its LED with a frame on the unit's cable.
      midiIn(MidiMessageType::noteOn, k.note, 2, 0, 2 + 8);
      EXPECT_TRUE(stateOf(unit, k.key, k.index)) << int(k.note);
      EXPECT_EQ(m.ctl->received(), (std::vector<Frame>{{0x04, 0x02, 0x90, k.led, 0x01}})) << int(k.note);
      // A second press on cable 2 toggles the same key back off.
      midiIn(MidiMessageType::noteOn, k.note, 2, 0, 2);
      EXPECT_FALSE(stateOf(unit, k.key, k.index));
      midiIn(MidiMessageType::noteOn, k.note, 1, 0, 2);  // not a press
      midiIn(MidiMessageType::noteOn, k.note, 2, 0, 3);  // another unit's cable
      EXPECT_FALSE(stateOf(unit, k.key, k.index));
    }
    m.device->TestModeEnabled = false;
    m.ctl->clearReceived();
    // Outside test mode a MIDI press leaves the key state alone.
    midiIn(MidiMessageType::noteOn, m.notes[0].note, 2, 0, 2);
    EXPECT_FALSE(stateOf(unit, m.notes[0].key, m.notes[0].index));
    // Outside test mode a toggle only changes the state.
    unit.ToggleKnobRight(2, 0xB9);
    EXPECT_TRUE(unit.KnobsRightsIsOn[2]);
    unit.ToggleKnobRight(9, 0xB9);
    EXPECT_TRUE(m.ctl->received().empty());
  }
  EXPECT_EQ(KelmKnobNotes().size(), 24u);
  EXPECT_EQ(VornKnobNotes()[31].led, 0xBA);
}

TEST_F(UnitsTest, TransportEncodersFollowRelativeTurns) {
  auto& kt = *kelm->Transport;
  auto enc16 = kt.Encoders[6];
  // Values from 1 to 63 step up by that many 127ths, whatever the cable and channel.
  midiIn(MidiMessageType::controller, 16, 3, 5, 7);  // any cable and channel
  EXPECT_DOUBLE_EQ(enc16->CurrentValue(), 3 / 127.0);
  // The first change sends every active element not yet sent, in list order.
  auto frames = kelmCtl.received();
  ASSERT_EQ(frames.size(), 26u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i][2], 0xB0);
    EXPECT_EQ(frames[i][3], kt.Encoders[i]->InternalID);
  }
  EXPECT_EQ(frames[6], (Frame{0x04, 0x00, 0xB0, 16, 3}));
  kelmCtl.clearReceived();
  // Values above 64 step down by value − 64: 67 takes 3/127 back down to 0.
  midiIn(MidiMessageType::controller, 16, 67);
  EXPECT_DOUBLE_EQ(enc16->CurrentValue(), 0);
  EXPECT_EQ(kelmCtl.received(), (std::vector<Frame>{{0x04, 0x00, 0xB0, 16, 0}}));
  kelmCtl.clearReceived();
  midiIn(MidiMessageType::controller, 16, 64);  // no step
  midiIn(MidiMessageType::controller, 16, 70);  // already at the bottom
  // None of these controller numbers belongs to a transport encoder, and a note with a mapped
  // number is ignored too.
  for (int c : {1, 2, 7, 15, 20, 31, 36, 48})
    midiIn(MidiMessageType::controller, c, 5);
  midiIn(MidiMessageType::noteOn, 16, 5);
  EXPECT_TRUE(kelmCtl.received().empty());
  // Three turns of 63 would reach 189/127, so the value clamps at 1.0.
  for (int i = 0; i < 3; ++i) midiIn(MidiMessageType::controller, 3, 63);
  EXPECT_DOUBLE_EQ(kt.Encoders[0]->CurrentValue(), 1.0);

  auto vornVol = vorn->Transport->Encoders[2];
  // The first model's messages also reach this device, so its controller's frames are cleared
  // before the check.
  vornCtl.clearReceived();  // both models' units hear every MIDI message while both are observed
  ASSERT_EQ(vornVol->InternalID, 4);
  midiIn(MidiMessageType::controller, 4, 1);
  EXPECT_DOUBLE_EQ(vornVol->CurrentValue(), 1 / 127.0);
  EXPECT_TRUE(vornCtl.received().empty());  // the second model's transport sends no ring
}

TEST_F(UnitsTest, SecondModelChannelEncodersTurnAndSendOnChannel1) {
  auto& unit = *vorn->Extensions[4];
  // Cable 4 or 4 + 8 addresses fader unit 4, and its rings are sent as status 0xB1 on the unit's
  // cable.
  midiIn(MidiMessageType::controller, 20, 1, 0, 4);
  EXPECT_DOUBLE_EQ(unit.Encoders[0]->CurrentValue(), 1 / 127.0);
  auto frames = vornCtl.received();
  ASSERT_EQ(frames.size(), 16u);  // every element not yet sent
  EXPECT_EQ(frames[0], (Frame{0x04, 0x04, 0xB1, 20, 1}));
  EXPECT_EQ(frames[8], (Frame{0x04, 0x04, 0xB1, 32, 0}));
  vornCtl.clearReceived();
  // 65 is one step down, taking 1/127 back to 0.
  midiIn(MidiMessageType::controller, 20, 65, 0, 4);
  EXPECT_DOUBLE_EQ(unit.Encoders[0]->CurrentValue(), 0);
  midiIn(MidiMessageType::controller, 35, 2, 0, 12);  // no ring: stored, not sent
  EXPECT_DOUBLE_EQ(unit.Encoders[11]->CurrentValue(), 2 / 127.0);
  EXPECT_EQ(vornCtl.received(), (std::vector<Frame>{{0x04, 0x04, 0xB1, 20, 0}}));
  vornCtl.clearReceived();
  // 28 and 31 fall in the gap between the ID runs, and 40 and 60 lie past the last encoder, so
  // nothing is turned or sent.
  for (int c : {28, 31, 40, 60}) midiIn(MidiMessageType::controller, c, 1, 0, 4);
  EXPECT_TRUE(vornCtl.received().empty());
}

TEST_F(UnitsTest, CalibrationCommandsAddressTheUnitAsIdPlusOne) {
  // Byte 4 of each command is the unit ID + 1. SetCalibrationValue sends index − 1 and then the
  // value, so 10 and 150 become 0x09 and 0x96.
  const struct {
    int unit;
    std::function<void(BrixF&)> call;
    Frame expected;
  } cases[] = {
      {0, [](BrixF& u) { u.StoreCalibration(); }, {0x08, 0x2A, 0x20, 0x2C, 0x01}},
      {7, [](BrixF& u) { u.RequestCalibrationValues(); }, {0x08, 0x2A, 0x20, 0x0C, 0x08, 0x02}},
      {2, [](BrixF& u) { u.SetCalibrationValue(10, 150); }, {0x08, 0x2A, 0x20, 0x1C, 0x03, 0x09, 0x96}},
      {1, [](BrixF& u) { u.SendCalibrationMeasure(true); }, {0x08, 0x2A, 0x20, 0x0C, 0x02, 0x01}},
      {1, [](BrixF& u) { u.SendCalibrationMeasure(false); }, {0x08, 0x2A, 0x20, 0x0C, 0x02, 0x00}},
      {1, [](BrixF& u) { u.SendCalibrationValue(0, 5); }, {}},
      {1, [](BrixF& u) { u.SendCalibrationValue(11, 5); }, {}},
  };
  for (const auto& c : cases) {
    vornCtl.clearReceived();
    c.call(*vorn->Extensions[static_cast<std::size_t>(c.unit)]);
    if (c.expected.empty())
      EXPECT_TRUE(vornCtl.received().empty());
    else
      EXPECT_EQ(vornCtl.received(), std::vector<Frame>{c.expected});
  }
  vornCtl.clearReceived();
  vorn->SendCloseCommand();
  EXPECT_EQ(vornCtl.received(), (std::vector<Frame>{{0x08, 0x2A, 0x20, 0x02}}));
}

TEST_F(UnitsTest, VersionTextsAndSerialAssembly) {
  auto& unit = *kelm->Displays[1];
  // The first digit and a dot are followed by the remaining digits, so 7 gives "7." and 0 gives
  // "-".
  const std::pair<int, std::string> versions[] = {{0, "-"}, {7, "7."}, {10, "1.0"}, {123, "1.23"}, {1234, "1.234"}};
  for (const auto& [no, textual] : versions) {
    unit.setDeviceVersionAsNo(no);
    EXPECT_EQ(unit.DeviceVersion(), textual);
  }
  const char prefix = ControllerSettings::current().SerialPrefix;
  const std::string serial = std::string(1, prefix) + "AB34567890X";
  // Parts arrive from 12 down to 2, and the serial reads "-" until part 1 is set as well.
  for (int i = 12; i >= 2; --i) {
    unit.SetSerialPart(i, static_cast<std::uint8_t>(serial[static_cast<std::size_t>(i - 1)]));
    EXPECT_EQ(unit.DeviceSerial(), "-");
  }
  // Part 13 is ignored, so it does not replace the character at index 12.
  unit.SetSerialPart(13, 'Q');  // no such part
  unit.SetSerialPart(1, static_cast<std::uint8_t>(prefix));
  EXPECT_EQ(unit.DeviceSerial(), serial);
  unit.SetSerialPart(5, 'Z');
  // A later part overwrites its character in place.
  EXPECT_EQ(unit.DeviceSerial(), serial.substr(0, 4) + "Z" + serial.substr(5));

  auto& other = *kelm->Displays[2];
  for (int i = 1; i <= 12; ++i) other.SetSerialPart(i, i == 1 ? static_cast<std::uint8_t>(prefix + 1) : 'A');
  EXPECT_EQ(other.DeviceSerial(), "-");  // wrong family letter
  // A space counts as a missing part.
  other.SetSerialPart(3, ' ');
  other.SetSerialPart(1, static_cast<std::uint8_t>(prefix));
  EXPECT_EQ(other.DeviceSerial(), "-");  // a part still missing
  // Byte 0xE9 is stored as its two-byte UTF-8 form.
  other.SetSerialPart(3, 0xE9);          // Latin-1 e-acute
  EXPECT_EQ(other.DeviceSerial(), std::string(1, prefix) + "A\xC3\xA9" "AAAAAAAAA");
}

TEST_F(UnitsTest, AStoppedDeviceAndItsUnitsNoLongerFollowMidi) {
  // After Close and RemoveObservers even test mode lets no encoder, fader or knob key change.
  kelm->Close();
  kelm->RemoveObservers();
  kelm->TestModeEnabled = true;
  midiIn(MidiMessageType::controller, 16, 3);
  midiIn(MidiMessageType::pitchBend, 0, 64, 1, 0);
  midiIn(MidiMessageType::noteOn, 6, 2, 0, 0);
  EXPECT_DOUBLE_EQ(kelm->Transport->Encoders[6]->CurrentValue(), 0);
  EXPECT_EQ(kelm->Extensions[0]->FaderNPosition(2), 0);
  EXPECT_FALSE(kelm->Extensions[0]->KnobsLeftsIsOn[0]);
  // A bend on channel 1 is 8192 / 4 = 2048 on the second model's fader 2.
  EXPECT_EQ(vorn->Extensions[0]->FaderNPosition(2), 2048);  // the other model still follows
}

}  // namespace
}  // namespace trimvane::test
