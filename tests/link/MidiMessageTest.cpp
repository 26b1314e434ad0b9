/*
 * Checks how MIDI reports are decoded into MidiMessage values, how raw numbers map to the small
 * MIDI enumerations, and how ComMessage rebuilds its data from a MidiMessage. In a report the
 * second byte is the cable, the third is the status, and the fourth and fifth are the two data
 * bytes. The status carries the kind in its high nibble and the channel in its low nibble.
 */
#include <gtest/gtest.h>

#include "link/ComMessage.h"
#include "link/MidiMessage.h"

namespace trimvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MidiMessage, DecodesTheSixAcceptedKinds) {
  const struct {
    std::uint8_t status;
    MidiMessageType type;
  } kinds[] = {{0x9A, MidiMessageType::noteOn},          {0x80, MidiMessageType::noteOff},
               {0xE3, MidiMessageType::pitchBend},       {0xB1, MidiMessageType::controller},
               {0x40, MidiMessageType::sysEx},           {0xDF, MidiMessageType::channelPreasure}};
  for (const auto& k : kinds) {
    // The sixth byte lies past the five that are read, so a longer report still decodes.
    const Bytes report{0x04, 0x02, k.status, 0x30, 0x02, 0xEE};
    auto m = MidiMessage::Decode(report);
    ASSERT_TRUE(m.has_value()) << int(k.status);
    EXPECT_EQ(m->Type, k.type);
    EXPECT_EQ(m->Channel, k.status & 0x0F);
    EXPECT_EQ(m->Cable, 2);
    EXPECT_EQ(m->Data1, 0x30);
    EXPECT_EQ(m->Data2, 0x02);
    EXPECT_TRUE(m->IsIncoming);
  }
}

TEST(MidiMessage, IgnoresShortReportsAndOtherKinds) {
  // High nibbles 0, 3, 5, 7, A, C and F give no message, even with both data bytes present.
  for (std::uint8_t status : {0x00, 0x30, 0x50, 0x70, 0xA0, 0xC0, 0xF0})
    EXPECT_FALSE(MidiMessage::Decode(Bytes{0x04, 0x00, status, 0x30, 0x02})) << int(status);
  EXPECT_FALSE(MidiMessage::Decode(Bytes{0x04, 0x00, 0x90}));
  EXPECT_FALSE(MidiMessage::Decode(Bytes{0x04, 0x00, 0x90, 0x3C}));
}

TEST(MidiMessage, RawValuesOfTheSmallEnumerations) {
  EXPECT_EQ(midiMessageTypeFromRaw(14), MidiMessageType::pitchBend);
  EXPECT_FALSE(midiMessageTypeFromRaw(10));
  EXPECT_EQ(midiMessageTypeKnobFromRaw(11), MidiMessageTypeKnob::controller);
  EXPECT_FALSE(midiMessageTypeKnobFromRaw(14));
  EXPECT_EQ(midiProtocolFromRaw(2), MidiProtocol::hui);
  EXPECT_FALSE(midiProtocolFromRaw(3));
}

// The seven old bytes are replaced, not patched. A note-off with the default channel and cable
// gives 0x00 and then 0x80 after the leading 0x04.
TEST(ComMessage, SettingAMidiMessageRebuildsTheData) {
  ComMessage c;
  c.Data = {1, 2, 3, 4, 5, 6, 7};
  MidiMessage m;
  m.Type = MidiMessageType::noteOff;
  m.Data1 = 0x3C;
  m.Data2 = 0;
  ASSERT_TRUE(c.SetMidiMsg(m));
  EXPECT_EQ(c.Data, (Bytes{0x04, 0x00, 0x80, 0x3C, 0x00}));
  EXPECT_TRUE(c.HasMidiMsg());

  ComMessage fresh;
  EXPECT_FALSE(fresh.SetMidiMsg(MidiMessage{}));  // data bytes left unset
  EXPECT_FALSE(fresh.HasMidiMsg());
  EXPECT_EQ(fresh.MsgCount, 1);
  EXPECT_FALSE(fresh.IsIncoming);
}

}  // namespace
}  // namespace trimvane::test
