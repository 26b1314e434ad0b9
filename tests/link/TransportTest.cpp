/*
 * Checks the engine's USB side against simulated controllers. It covers what a fresh engine
 * reports, the notifications and console lines for attach, data and removal, the size limit on
 * output reports, and what happens to writes queued while no controller is matched. It also checks
 * that a closed engine reports nothing, that a removal reaches every engine still observing, and
 * that the shipped controller settings file has every value.
 */
#include <gtest/gtest.h>

#include "LinkFixture.h"
#include "link/ControllerSettings.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;

// Adds nothing to LinkFixture; the tests use its backend, its loop and its engine helpers.
class TransportTest : public LinkFixture {};

TEST_F(TransportTest, FreshDeviceHasNoSerialAndIsDetached) {
  Brix& e = makeEngine(SimModel::Kelm());
  EXPECT_EQ(e.SerialNumberText(), "SN: -");
  EXPECT_FALSE(e.IsAttached());
  EXPECT_EQ(e.connectionState(), ConnectionState::potentiallyConnected);
  // 6 is also the value an input report restores the keep-alive counter to.
  EXPECT_EQ(e.disconnectCount.load(), 6);
  EXPECT_EQ(e.CurrentLayerNo, 1);
  EXPECT_TRUE(e.MidiAppInputDisabled.load());
  EXPECT_TRUE(e.MidiAppOutputDisabled.load());
  EXPECT_EQ(e.RawSerial(), EmptySerialParts());
}

// Capturing stdout around connectedEngine shows that the attach prints exactly one line, and the
// DeviceAttached info carries the engine itself as Device.
TEST_F(TransportTest, AttachAnnouncesTheDeviceWithItsSerialAndName) {
  SimController kelm(SimModel::Kelm());
  NotificationLog log({EventKeys::DeviceAttached});
  testing::internal::CaptureStdout();
  Brix& e = connectedEngine(kelm);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Device connected\n");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(*platform::infoValue<Device*>(log.entries[0].info, "Device"), &e);
  EXPECT_TRUE(e.IsAttached());
  EXPECT_EQ(e.DeviceSerial(), kelm.model().serial);
  EXPECT_EQ(e.SerialNumberText(), "SN: " + kelm.model().serial);
  EXPECT_EQ(e.DeviceName(), "Kelm");
}

TEST_F(TransportTest, UnplugAnnouncesRemovalTwiceAroundTheLostState) {
  // Observing before the engine does, the log sees the notifications in the
  // order they are posted.
  NotificationLog log({EventKeys::DeviceDisconnected, EventKeys::DeviceRemoved, EventKeys::ConnectionStateChanged});
  SimController kelm(SimModel::Kelm());
  Brix& e = connectedEngine(kelm);
  log.entries.clear();
  testing::internal::CaptureStdout();
  backend.detach(kelm);
  loop.runUntilIdle();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Device removed\n");
  // DeviceRemoved is posted twice, before and after the connection state change, and the first
  // notification carries the class HIDDevice.
  EXPECT_EQ(log.names(), (std::vector<std::string>{EventKeys::DeviceDisconnected, EventKeys::DeviceRemoved,
                                                   EventKeys::ConnectionStateChanged, EventKeys::DeviceRemoved}));
  EXPECT_EQ(*platform::infoValue<int>(log.entries[2].info, "State"), 4);
  EXPECT_EQ(*platform::infoValue<std::string>(log.entries[0].info, "class"), "HIDDevice");
  EXPECT_FALSE(e.IsAttached());
  EXPECT_EQ(e.DeviceName(), "Kelm");  // the last name is kept
}

TEST_F(TransportTest, InputReportsAreAnnouncedAndKeepTheLinkAlive) {
  SimController kelm(SimModel::Kelm());
  Brix& e = connectedEngine(kelm);
  // Lowered from 6 so that the reset caused by the incoming report is visible.
  e.disconnectCount = 2;
  NotificationLog log({EventKeys::DeviceDataReceived});
  kelm.send({0x03, 0x2A, 0x23});
  loop.runUntilIdle();
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(*platform::infoValue<std::vector<std::uint8_t>>(log.entries[0].info, "Data"),
            (std::vector<std::uint8_t>{0x03, 0x2A, 0x23}));
  EXPECT_EQ(e.disconnectCount.load(), 6);
}

TEST_F(TransportTest, OutputReportsGoOutExactlyAndNeverAbove65Bytes) {
  SimController kelm(SimModel::Kelm());
  Brix& e = connectedEngine(kelm);
  e.WriteData(Frame{0x08, 0x2A, 0x00});
  // 65 bytes is the largest report that goes out. The 66-byte one is refused with a console line
  // and never reaches the controller, while the earlier frames arrive unchanged and in order.
  e.WriteData(Frame(65, 0x11));
  testing::internal::CaptureStdout();
  e.WriteData(Frame(66, 0x22));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "output data too large for USB report\n");
  EXPECT_EQ(kelm.received(), (std::vector<Frame>{{0x08, 0x2A, 0x00}, Frame(65, 0x11)}));
}

TEST_F(TransportTest, NothingIsWrittenBeforeAControllerIsMatched) {
  SimController kelm(SimModel::Kelm());
  Brix& e = makeEngine(kelm.model());
  e.WriteData(Frame{0x08, 0x2A, 0x00});
  e.SendCommand({0x00});
  backend.attach(kelm);
  loop.runUntilIdle();
  EXPECT_TRUE(kelm.received().empty());
  // What was queued while detached belongs to no controller and is dropped
  // when one attaches.
  EXPECT_EQ(e.SendBufferCount(), 0u);
}

TEST_F(TransportTest, ASendDuringTheAttachAnnouncementWritesNothingQueuedBefore) {
  // Something that asks the controller as soon as one is announced,
  // observing before the engine does.
  struct AskOnAttach {
    Brix* engine = nullptr;
    AskOnAttach() {
      platform::NotificationCenter::defaultCenter().addObserver(this, EventKeys::DeviceAttached,
                                                                [this](const platform::UserInfo&) {
                                                                  if (engine) engine->SendCommand({0x2D});
                                                                });
    }
    ~AskOnAttach() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  } asker;
  SimController kelm(SimModel::Kelm());
  Brix& e = makeEngine(kelm.model());
  asker.engine = &e;
  // A bank write made while no controller is there waits in the buffer.
  e.WriteBank(9, std::vector<std::uint8_t>(static_cast<std::size_t>(kelm.model().bankSize), 0x5A));
  // The whole-bank write is queued as flashBankParts + 2 frames, and none of them is sent while
  // detached.
  ASSERT_EQ(e.SendBufferCount(), 1u + kelm.model().flashBankParts + 1u);

  backend.attach(kelm);
  loop.runUntilIdle();
  // SendCommand({0x2D}) arrives framed as 0x08, 0x2A, 0x2D, and none of the queued bank-write
  // frames follow it.
  EXPECT_EQ(kelm.received(), (std::vector<Frame>{{0x08, 0x2A, 0x2D}}));
  EXPECT_EQ(e.SendBufferCount(), 0u);
}

TEST_F(TransportTest, AClosedTransportReportsNothingMore) {
  SimController kelm(SimModel::Kelm());
  Brix& e = connectedEngine(kelm);
  // Close is called before the log starts observing; the send, unplug and replug that follow must
  // raise none of the four notifications.
  e.Close();
  NotificationLog log({EventKeys::DeviceAttached, EventKeys::DeviceRemoved, EventKeys::DeviceDataReceived,
                       EventKeys::DeviceDisconnected});
  kelm.send({0x03, 0x2A, 0x23});
  backend.detach(kelm);
  backend.attach(kelm);
  loop.runUntilIdle();
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(TransportTest, BothEnginesResetOnEitherRemovalUntilOneStopsObserving) {
  SimController kelm(SimModel::Kelm());
  SimController vorn(SimModel::Vorn());
  Brix& k = connectedEngine(kelm);
  Brix& v = connectedEngine(vorn);
  // Removing one controller sets both engines to connectionLost, including the one whose
  // controller stays attached.
  backend.detach(kelm);
  loop.runUntilIdle();
  EXPECT_EQ(k.connectionState(), ConnectionState::connectionLost);
  EXPECT_EQ(v.connectionState(), ConnectionState::connectionLost);
  EXPECT_TRUE(v.IsAttached());

  // Both states are reset by hand so the next removal's effect can be told apart. After Close and
  // RemoveObservers, v no longer follows removals.
  v.setConnectionState(ConnectionState::potentiallyConnected);
  k.setConnectionState(ConnectionState::potentiallyConnected);
  v.Close();
  v.RemoveObservers();
  backend.attach(kelm);
  loop.runUntilIdle();
  backend.detach(kelm);
  loop.runUntilIdle();
  EXPECT_EQ(k.connectionState(), ConnectionState::connectionLost);
  EXPECT_EQ(v.connectionState(), ConnectionState::potentiallyConnected);
}

TEST(ControllerSettings, TheShippedFileHasEveryValue) {
  // Reads the settings file shipped with the program. Only the vendor ID is pinned; the product
  // IDs just have to be set and distinct, and the serial prefix must not be '\0'.
  const auto s = ControllerSettings::read();
  EXPECT_EQ(s.VendorId, 0x04D8);
  EXPECT_NE(s.KelmProductId, 0);
  EXPECT_NE(s.VornProductId, 0);
  EXPECT_NE(s.KelmProductId, s.VornProductId);
  EXPECT_NE(s.SerialPrefix, '\0');
}

}  // namespace
}  // namespace trimvane::test
