/*
 * Tests outgoing and incoming frames of a device attached to one simulated Kelm controller.
 * Outgoing, it covers command framing, 33-byte bank-data frames, the conversion of MIDI messages
 * to five-byte reports with range checks, the send buffer while detached, and two threads sending
 * at once. IncomingTest reuses the same fixture. It checks how incoming reports are cut to their
 * length byte, filtered and announced, and that queued notifications wait for the main loop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "LinkFixture.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;

class FramesTest : public LinkFixture {
 protected:
  // The controller member is declared before the engine reference, so it is built first and
  // connectedEngine can attach it.
  FramesTest() : kelm(SimModel::Kelm()), engine(connectedEngine(kelm)) {}
  SimController kelm;
  Brix& engine;
};

TEST_F(FramesTest, CommandFramesCarryTheirPayloadAfter08And2A) {
  engine.SendCommand({0x00});
  engine.SendCommand({0x20, 0x03, 0x03});
  const Frame payload{0x22, 0x44, 0x07};
  engine.SendCommand(payload, true);  // a long command: 0x10 in front, nothing padded
  EXPECT_EQ(kelm.received(), (std::vector<Frame>{{0x08, 0x2A, 0x00},
                                                 {0x08, 0x2A, 0x20, 0x03, 0x03},
                                                 {0x10, 0x2A, 0x22, 0x44, 0x07}}));
}

TEST_F(FramesTest, BankDataFramesArePaddedTo33Bytes) {
  Frame payload(27);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i + 1);
  engine.SendLongCommand(payload);
  engine.SendLongCommand(Frame(32, 0x55));  // too long for a frame: refused
  // 32 payload bytes plus the two header bytes would make 34, more than 33, so only the first
  // frame went out.
  ASSERT_EQ(kelm.received().size(), 1u);
  const Frame f = kelm.received()[0];
  // 27 payload bytes plus the two header bytes make 29, and zeros pad the frame up to 33, which is
  // why the last four bytes are 0.
  ASSERT_EQ(f.size(), 33u);
  EXPECT_EQ(f[0], 0x20);
  EXPECT_EQ(f[1], 0x2A);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), f.begin() + 2));
  EXPECT_EQ(Frame(f.end() - 4, f.end()), Frame(4, 0x00));
}

struct MidiCase {
  MidiMessageType type;
  int data1, data2, channel, cable;
  Frame expected;  // empty: nothing is sent
};

TEST_F(FramesTest, MidiMessagesBecomeFiveByteReports) {
  // The status byte is the type nibble plus the channel, and the second byte is the cable. Pitch
  // bend splits data1 into a low and a high seven-bit byte and ignores data2: 8192 becomes 0x00
  // then 0x40, and 16380 = 127 × 128 + 124 becomes 0x7C then 0x7F.
  const MidiCase cases[] = {
      {MidiMessageType::pitchBend, 8192, 99, 2, 1, {0x04, 0x01, 0xE2, 0x00, 0x40}},
      {MidiMessageType::pitchBend, 16380, 0, 3, 1, {0x04, 0x01, 0xE3, 0x7C, 0x7F}},
      {MidiMessageType::noteOn, 0x5E, 1, 0, 0, {0x04, 0x00, 0x90, 0x5E, 0x01}},
      {MidiMessageType::controller, 16, 127, 1, 2, {0x04, 0x02, 0xB1, 0x10, 0x7F}},
      {MidiMessageType::channelPreasure, 1, 2, 5, 0, {0x04, 0x00, 0xD5, 0x01, 0x02}},
      {MidiMessageType::noteOn, 1, 1, 16, 0, {}},       // channel does not fit the status nibble
      {MidiMessageType::noteOn, 256, 1, 0, 0, {}},      // data byte does not fit
      {MidiMessageType::noteOn, 1, -1, 0, 0, {}},       // unset data byte
      {MidiMessageType::pitchBend, 32768, 0, 0, 0, {}},  // bend beyond two 7-bit halves of a byte
      {MidiMessageType::controller, 1, 1, 0, 256, {}},  // cable does not fit
  };
  // Output starts disabled after connecting, as the next test asserts, so it is opened here first.
  engine.MidiAppOutputDisabled = false;
  for (const auto& c : cases) {
    kelm.clearReceived();
    engine.SendMidiMessage(c.type, c.data1, c.data2, c.channel, c.cable);
    const auto got = kelm.received();
    if (c.expected.empty())
      EXPECT_TRUE(got.empty()) << "data1 " << c.data1 << " channel " << c.channel;
    else
      EXPECT_EQ(got, std::vector<Frame>{c.expected}) << "data1 " << c.data1;
  }
  // Refused messages are dropped rather than kept in the send buffer.
  EXPECT_EQ(engine.SendBufferCount(), 0u);
}

TEST_F(FramesTest, NoMidiIsSentWhileOutputIsDisabled) {
  ASSERT_TRUE(engine.MidiAppOutputDisabled.load());
  engine.SendMidiMessage(MidiMessageType::noteOn, 1, 1, 0, 0);
  EXPECT_TRUE(kelm.received().empty());
  EXPECT_EQ(engine.SendBufferCount(), 0u);
}

TEST_F(FramesTest, WaitingMessagesGoOutNewestFirstAndAreAnnouncedOldestFirst) {
  engine.setIsAttached(false);  // messages now wait in the buffer
  engine.SendCommand({0x0A});
  engine.SendCommand({0x0B});  // same time stamp as 0x0A: stays behind it
  loop.advance(1.0);
  engine.SendCommand({0x0C});
  loop.advance(1.0);
  engine.SendCommand({0x0D});
  ASSERT_EQ(engine.SendBufferCount(), 4u);

  NotificationLog log({EventKeys::MessageSent});
  engine.setIsAttached(true);
  engine.ProcessSendBuffer();
  // Sent by time stamp, newest first: 0x0D from 2 seconds, 0x0C from 1 second, then the two from 0
  // seconds in the order they were queued.
  EXPECT_EQ(kelm.received(), (std::vector<Frame>{{0x08, 0x2A, 0x0D}, {0x08, 0x2A, 0x0C}, {0x08, 0x2A, 0x0A},
                                                 {0x08, 0x2A, 0x0B}}));
  std::vector<std::uint8_t> announced;
  // Data[2] is the first payload byte, after 0x08 and 0x2A.
  for (auto& entry : log.entries) announced.push_back((*platform::infoValue<ComMessagePtr>(entry.info, "Msg"))->Data[2]);
  // The announcements come in exactly the reverse of the sending order, so 0x0B comes before 0x0A.
  EXPECT_EQ(announced, (std::vector<std::uint8_t>{0x0B, 0x0A, 0x0C, 0x0D}));
  EXPECT_EQ(engine.SendBufferCount(), 0u);
}

TEST_F(FramesTest, SendersOnTwoThreadsWriteEveryMessageExactlyOnce) {
  constexpr int kPerThread = 300;
  auto sender = [this](std::uint8_t tag) {
    for (int i = 0; i < kPerThread; ++i)
      engine.SendCommand({tag, static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)});
  };
  std::thread other(sender, 0x02);
  sender(0x01);
  other.join();
  auto frames = kelm.received();
  ASSERT_EQ(frames.size(), 2u * kPerThread);
  // Sorting puts any duplicate next to its twin. No adjacent pair together with a count of 600
  // means each message was written exactly once.
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(std::adjacent_find(frames.begin(), frames.end()), frames.end());
}

}  // namespace
}  // namespace trimvane::test

namespace trimvane::test {
namespace {

class IncomingTest : public FramesTest {
 protected:
  // Returns the data of HID announcements only, in log order, skipping MIDI announcements.
  std::vector<Frame> announcedData(const NotificationLog& log) const {
    std::vector<Frame> out;
    for (auto& e : log.entries)
      if (e.name == EventKeys::HIDMessageReceived) out.push_back((*platform::infoValue<ComMessagePtr>(e.info, "Msg"))->Data);
    return out;
  }
};

TEST_F(IncomingTest, ReportsAreAnnouncedUpToTheirOwnLength) {
  NotificationLog log({EventKeys::HIDMessageReceived, EventKeys::MidiMessageReceived});
  Frame report(64, 0xEE);
  report[0] = 0x08;
  kelm.send(report);
  kelm.send({0x00, 0x2A, 0x21});     // a length of 0: ignored
  kelm.send({0x09, 0x2A, 0x21});     // longer than delivered: ignored
  kelm.send({});                     // empty: ignored
  kelm.send({0x04, 0x00, 0xA0, 0x00, 0x00});  // polyphonic pressure: ignored
  kelm.send({0x04, 0x00, 0x90});              // a MIDI report too short: ignored
  loop.runUntilIdle();
  // The first byte, 0x08, is the report's length, so only the first eight of its 64 bytes are
  // announced.
  EXPECT_EQ(announcedData(log), (std::vector<Frame>{Frame(report.begin(), report.begin() + 8)}));
  EXPECT_EQ(log.count(EventKeys::MidiMessageReceived), 0u);
}

TEST_F(IncomingTest, ControllerMidiIsAnnouncedOnlyWhileInputIsEnabled) {
  NotificationLog log({EventKeys::HIDMessageReceived, EventKeys::MidiMessageReceived});
  kelm.send({0x04, 0x00, 0x91, 0x3C, 0x7F});
  loop.runUntilIdle();
  // With MIDI input disabled, the report is still announced as HID but produces no MIDI
  // announcement.
  EXPECT_EQ(log.names(), std::vector<std::string>{EventKeys::HIDMessageReceived});
  engine.MidiAppInputDisabled = false;
  kelm.send({0x04, 0x03, 0x91, 0x3C, 0x7F, 0x55});
  loop.runUntilIdle();
  // The sixth byte, 0x55, is left out of the announced data.
  EXPECT_EQ(announcedData(log), (std::vector<Frame>{{0x04, 0x00, 0x91, 0x3C, 0x7F}, {0x04, 0x03, 0x91, 0x3C, 0x7F}}));
  ASSERT_EQ(log.count(EventKeys::MidiMessageReceived), 1u);
  const auto& m = *platform::infoValue<MidiMessage>(log.entries.back().info, "Msg");
  EXPECT_EQ(m.Type, MidiMessageType::noteOn);
  // The channel comes from the low nibble of 0x91, and the cable from the second byte, 0x03.
  EXPECT_EQ(m.Channel, 1);
  EXPECT_EQ(m.Cable, 3);
  EXPECT_EQ(m.Data1, 0x3C);
  EXPECT_EQ(m.Data2, 0x7F);
  // entries[1] is the second HID announcement, the one for the report sent while input was
  // enabled.
  const auto& com = *platform::infoValue<ComMessagePtr>(log.entries[1].info, "Msg");
  EXPECT_TRUE(com->IsIncoming);
  EXPECT_TRUE(com->HasMidiMsg());
}

TEST_F(IncomingTest, QueuedAnnouncementsComeAfterTheCurrentWorkInOrder) {
  NotificationLog log({EventKeys::ActiveLayerChanged, EventKeys::ConnectedSlavesChanged,
                       EventKeys::CurrentPresetOptionsChanged});
  engine.NotifyActiveLayerChanged(2);
  engine.NotifyConnectedSlavesChanged();
  engine.NotifyCurrentPresetOptionsChanged(3);
  // The Notify calls only queue their announcements; nothing reaches the log before the loop runs.
  EXPECT_TRUE(log.entries.empty());
  loop.runUntilIdle();
  EXPECT_EQ(log.names(), (std::vector<std::string>{EventKeys::ActiveLayerChanged, EventKeys::ConnectedSlavesChanged,
                                                   EventKeys::CurrentPresetOptionsChanged}));
  EXPECT_EQ(*platform::infoValue<std::uint8_t>(log.entries[0].info, "Preset"), 2);
  // The options notification carries its value under the lower-case key mode.
  EXPECT_EQ(*platform::infoValue<std::uint8_t>(log.entries[2].info, "mode"), 3);
}

}  // namespace
}  // namespace trimvane::test
