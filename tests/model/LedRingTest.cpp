#include <gtest/gtest.h>

#include "ModelFixture.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class LedRingTest : public ModelFixture {};

TEST_F(LedRingTest, ValuesAreLimitedAndOnlyChangesWithARingAreSent) {
  auto& unit = *kelm->Extensions[1];
  auto ringed = std::make_shared<LedRingElement>(20, &unit, "a", "g", false, false, true);
  auto plain = std::make_shared<LedRingElement>(21, &unit, "b", "g");
  unit.CurrentlyActiveEncoders = {ringed, plain};

  ringed->SetCurrentValue(1.7);
  EXPECT_DOUBLE_EQ(ringed->CurrentValue(), 1.0);
  // The first change also sends the other element that was never sent.
  EXPECT_EQ(kelmCtl.received(), (std::vector<Frame>{{0x04, 0x01, 0xB1, 20, 127}, {0x04, 0x01, 0xB1, 21, 0}}));
  kelmCtl.clearReceived();
  ringed->SetCurrentValue(1.0);  // unchanged
  plain->SetCurrentValue(0.3);   // no ring: stored only
  EXPECT_TRUE(kelmCtl.received().empty());
  ringed->SetCurrentValue(-0.2);
  EXPECT_DOUBLE_EQ(ringed->CurrentValue(), 0);
  EXPECT_EQ(kelmCtl.received(), (std::vector<Frame>{{0x04, 0x01, 0xB1, 20, 0}, {0x04, 0x01, 0xB1, 21, 38}}));

  ringed->SetCurrentValue(0.5);
  EXPECT_EQ(ringed->CurrentMidiValue(), 63);
  ringed->SetCurrentMidiValue(127);
  EXPECT_DOUBLE_EQ(ringed->CurrentValue(), 1.0);

  // Even a first value of 0 goes on to the send step.
  auto fresh = std::make_shared<LedRingElement>(22, kelm->Transport.get(), "c", "g", false, false, true);
  kelm->Transport->CurrentlyActiveEncoders = {fresh};
  kelmCtl.clearReceived();
  fresh->SetCurrentValue(0);
  EXPECT_EQ(kelmCtl.received(), (std::vector<Frame>{{0x04, 0x00, 0xB0, 22, 0}}));
}

TEST_F(LedRingTest, ForcedSendingSendsEveryActiveElement) {
  auto& t = *kelm->Transport;
  t.SendEncoderValues(false);
  EXPECT_EQ(kelmCtl.received().size(), 26u);
  kelmCtl.clearReceived();
  t.SendEncoderValues(false);
  EXPECT_TRUE(kelmCtl.received().empty());
  t.SendEncoderValues(true);
  EXPECT_EQ(kelmCtl.received().size(), 26u);
  kelmCtl.clearReceived();
  kelm->Extensions[0]->SendEncoderValues(true);  // no encoders
  EXPECT_TRUE(kelmCtl.received().empty());
  // With MIDI output closed nothing goes out, yet the values count as sent.
  kelm->MidiAppOutputDisabled = true;
  t.Encoders[0]->SetCurrentValue(0.25);
  EXPECT_DOUBLE_EQ(t.Encoders[0]->LastSentValue, 0.25);
  EXPECT_TRUE(kelmCtl.received().empty());
}

TEST_F(LedRingTest, ModesAndEnableFlagLoadFromTheModelsBankPositions) {
  std::vector<std::uint8_t> kelmBank(1024, 0);
  kelmBank[529] = 0x60;
  kelmBank[961] = 0x04;
  kelmBank[22] = 0x40;
  LedRingElement k17(17, kelm->Transport.get(), "k", "g");
  k17.LoadFromBank(kelmBank);
  EXPECT_EQ(k17.CurrentEncoderSendMode, EncoderSendMode::absolute);
  EXPECT_EQ(k17.CurrentRingMode, RingLedMode::panFullStep);
  EXPECT_TRUE(k17.IsEnabled);

  LedRingElement k5(5, kelm->Transport.get(), "k", "g");
  kelmBank[517] = 0x40;
  kelmBank[994] = 0x0A;
  k5.LoadFromBank(kelmBank);
  EXPECT_EQ(k5.CurrentEncoderSendMode, EncoderSendMode::mackie);
  EXPECT_EQ(k5.CurrentRingMode, RingLedMode::mackie);

  std::vector<std::uint8_t> vornBank(2048, 0);
  vornBank[739] = 0xA3;
  vornBank[23] = 0x00;
  LedRingElement v35(35, vorn->Extensions[0].get(), "v", "g");
  v35.CurrentRingMode = RingLedMode::hui;
  v35.IsEnabled = true;
  v35.LoadFromBank(vornBank);
  EXPECT_EQ(v35.CurrentEncoderSendMode, EncoderSendMode::normal);  // code 5 has no mode
  EXPECT_EQ(v35.CurrentRingMode, RingLedMode::hui);                // not a ring-mode id
  EXPECT_FALSE(v35.IsEnabled);

  LedRingElement v22(22, vorn->Extensions[0].get(), "v", "g");
  for (int nibble : {0, 5, 6, 7, 8, 11, 15}) {
    v22.CurrentRingMode = RingLedMode::mackie;
    vornBank[966] = static_cast<std::uint8_t>(0xF0 | nibble);
    v22.LoadFromBank(vornBank);
    EXPECT_EQ(v22.CurrentRingMode, RingLedMode::normalHalfStep) << nibble;
  }

  // A bank too short for a position leaves what it would hold unchanged;
  // an element without an owner loads nothing.
  LedRingElement shortOne(17, kelm->Transport.get(), "k", "g");
  shortOne.CurrentEncoderSendMode = EncoderSendMode::mackieInv;
  shortOne.LoadFromBank(std::vector<std::uint8_t>(100, 0xFF));
  EXPECT_EQ(shortOne.CurrentEncoderSendMode, EncoderSendMode::mackieInv);
  EXPECT_TRUE(shortOne.IsEnabled);  // byte 22 is inside the short bank
  LedRingElement orphan;
  orphan.InternalID = 17;
  orphan.LoadFromBank(kelmBank);
  EXPECT_EQ(orphan.CurrentEncoderSendMode, EncoderSendMode::normal);
  EXPECT_FALSE(orphan.IsEnabled);
}

}  // namespace
}  // namespace trimvane::test
