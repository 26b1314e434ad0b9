/*
 * Tests how the two model objects connect to simulated controllers through a simulated HID backend
 * and a virtual main loop. Covered are the connect handshake and the frames it sends, keep-alives
 * and unit-status polling on a one-second tick, loss on silence and on unplug, update mode, status
 * replies, preset options and how a serial is put together. Every test gets both devices and one
 * controller per model. The connect helper stops the other model, plugs the chosen controller in,
 * activates the device and advances one second until it is connected. Time moves only through
 * loop.advance or runUntilIdle, so tick counts follow from the seconds advanced.
 */
#include <gtest/gtest.h>

#include "LinkFixture.h"
#include "link/ControllerSettings.h"
#include "link/PresetElement.h"
#include "model/Models.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;

// Both model objects, as the application makes them, with one simulated
// controller per model that tests plug in as they need. The log observes
// before the devices do, so it sees notifications in the order they are
// posted.
class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() {
    log = std::make_unique<NotificationLog>(std::vector<std::string>{
        EventKeys::DeviceDisconnected, EventKeys::DeviceRemoved, EventKeys::ConnectionStateChanged,
        EventKeys::ConnectedSlavesChanged, EventKeys::ConnectedInUpdateMode, EventKeys::HIDMessageReceived,
        EventKeys::ActiveLayerChanged, EventKeys::ActivePresetChanged, EventKeys::DefaultPresetChanged,
        EventKeys::PresetNameChanged, EventKeys::BankRead});
    kelm = std::make_unique<Kelm>();
    vorn = std::make_unique<Vorn>();
  }
  // Tears down in the reverse of construction: both devices go before the log, which was made
  // first.
  ~ConnectionTest() override {
    kelm.reset();
    vorn.reset();
    log.reset();
  }

  // The expected connect request is 0x08, 0x2A, 0x2B followed by the first three bytes of the
  // ConnectGuard in force, so tests compare against whatever settings are current.
  Frame connectRequest() const {
    const auto& g = ControllerSettings::current().ConnectGuard;
    return {0x08, 0x2A, 0x2B, g[0], g[1], g[2]};
  }
  // Collects only the State values of ConnectionStateChanged entries, as ints, in the order they
  // were posted.
  std::vector<int> states() const {
    std::vector<int> out;
    for (auto& e : log->entries)
      if (e.name == EventKeys::ConnectionStateChanged) out.push_back(*platform::infoValue<int>(e.info, "State"));
    return out;
  }
  // Chooses the device as the selection page does (the other model stops),
  // plugs its controller in, activates it and lets it connect.
  void connect(Brix& device, SimController& ctl) {
    // The other model is found by comparing addresses. Closing it and removing its observers keeps
    // it from reacting to the controller plugged in next.
    Brix& other = &device == kelm.get() ? static_cast<Brix&>(*vorn) : *kelm;
    other.Close();
    other.RemoveObservers();
    backend.attach(ctl);
    device.Activate();
    // The first connect attempt comes one tick after activation, so one second is the shortest
    // wait. A failing ASSERT here only leaves this helper, and the calling test keeps running.
    loop.advance(1.0);
    ASSERT_EQ(device.connectionState(), ConnectionState::connected);
  }

  // Members are initialized in declaration order, so the platform is declared first and the loop
  // and backend references below bind to an already built object.
  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  SimController kelmCtl{SimModel::Kelm()};
  SimController vornCtl{SimModel::Vorn()};
  std::unique_ptr<NotificationLog> log;
  std::unique_ptr<Kelm> kelm;
  std::unique_ptr<Vorn> vorn;
};

TEST_F(ConnectionTest, WithoutAControllerEveryTickTriesAndLosesAgain) {
  log->entries.clear();
  kelm->Activate();
  EXPECT_TRUE(kelm->IsActivated());
  loop.advance(0.5);
  EXPECT_TRUE(log->entries.empty());  // the first attempt comes one tick after activation
  loop.advance(3.0);
  // Ticks at 1, 2 and 3 seconds each post 2 and then 4, which gives three pairs in 3.5 seconds.
  EXPECT_EQ(states(), (std::vector<int>{2, 4, 2, 4, 2, 4}));
  EXPECT_TRUE(kelmCtl.received().empty());
}

TEST_F(ConnectionTest, ASilentControllerIsAskedEverySixSeconds) {
  kelmCtl.connectAnswer = SimController::ConnectAnswer::None;
  backend.attach(kelmCtl);
  log->entries.clear();
  kelm->Activate();
  std::vector<double> asked;
  // The hook is set after Activate but before any tick, so it still sees the first request and
  // stamps it with the loop's virtual time.
  kelmCtl.afterFrame = [&](SimController&, const Frame& f) {
    if (f == connectRequest()) asked.push_back(loop.now());
  };
  loop.advance(14.0);
  // The first request goes out at 1 second and the next ones six seconds apart, so 14 seconds hold
  // three of them: 1, 7 and 13.
  EXPECT_EQ(asked, (std::vector<double>{1, 7, 13}));
  EXPECT_EQ(states(), (std::vector<int>{2, 1, 6, 2, 1, 6, 2, 1}));
}

TEST_F(ConnectionTest, AConnectAsksForUnitsNamesUnitInformationAndFirmware) {
  kelmCtl.activePreset = 4;
  // The fader's serial starts with the current SerialPrefix character, read from the settings
  // rather than written out.
  kelmCtl.faders[1] = {true, 77, std::string(1, ControllerSettings::current().SerialPrefix) + "F0000000002"};
  kelmCtl.displays[0] = {true, 55, {}};
  log->entries.clear();
  connect(*kelm, kelmCtl);
  const auto frames = kelmCtl.received();
  ASSERT_GE(frames.size(), 6u);
  // The first six frames must come in exactly this order; frames after them are not checked here.
  EXPECT_EQ(std::vector<Frame>(frames.begin(), frames.begin() + 6),
            (std::vector<Frame>{connectRequest(),
                                {0x08, 0x2A, 0x2D},
                                {0x08, 0x2A, 0x21, 0x01},
                                {0x08, 0x2A, 0x22, 0x22, 16, 0},
                                {0x08, 0x2A, 0x20, 0x0B, 0x02},
                                {0x08, 0x2A, 0x20, 0x0A}}));
  // What the controller answered is in the object model now.
  EXPECT_EQ(kelm->DeviceSerial(), kelmCtl.model().serial);
  EXPECT_EQ(kelm->CurrentPreset()->ID, 4);
  EXPECT_FALSE(kelm->MidiAppInputDisabled.load());
  EXPECT_EQ(log->count(EventKeys::PresetNameChanged), 1u);
  EXPECT_EQ(log->count(EventKeys::ActivePresetChanged), 1u);
  EXPECT_TRUE(kelm->Transport->IsConnected());
  EXPECT_EQ(kelm->Transport->DeviceVersionAsNo(), 101);
  EXPECT_TRUE(kelm->Extensions[1]->IsConnected());
  EXPECT_EQ(kelm->Extensions[1]->DeviceVersionAsNo(), 77);
  EXPECT_EQ(kelm->Extensions[1]->DeviceSerial(), kelmCtl.faders[1].serial);
  EXPECT_FALSE(kelm->Extensions[2]->IsConnected());
  EXPECT_TRUE(kelm->Displays[0]->IsConnected());
  EXPECT_EQ(kelm->Displays[0]->DeviceVersionAsNo(), 55);
  EXPECT_EQ(kelmCtl.receivedStartingWith({0x08, 0x2A, 0x0A, 0x71}),
            (std::vector<Frame>{{0x08, 0x2A, 0x0A, 0x71, 1}, {0x08, 0x2A, 0x0A, 0x71, 2}}));
}

TEST_F(ConnectionTest, AConnectedControllerIsKeptAliveAndAskedForItsUnitsEverySeventhTick) {
  connect(*vorn, vornCtl);
  vornCtl.clearReceived();
  loop.advance(7.0);
  const Frame keepAlive{0x08, 0x2A, 0x00}, unitStatus{0x08, 0x2A, 0x2D};
  std::vector<Frame> clock;
  for (auto& f : vornCtl.received())
    if (f == keepAlive || f == unitStatus) clock.push_back(f);
  // Each of the seven ticks sends a keep-alive, and the seventh also sends a unit-status request
  // after it. That gives seven keep-alives and then one status frame.
  std::vector<Frame> expected(7, keepAlive);
  expected.push_back(unitStatus);
  EXPECT_EQ(clock, expected);
  EXPECT_EQ(vorn->connectionState(), ConnectionState::connected);
}

TEST_F(ConnectionTest, TheKeepAliveCountCarriesOverAReconnect) {
  connect(*kelm, kelmCtl);
  loop.advance(4.0);  // four keep-alives counted
  backend.detach(kelmCtl);
  // The ticks while detached, and the reconnect itself, do not advance the keep-alive count, as
  // the sequence checked below shows.
  loop.advance(2.0);
  backend.attach(kelmCtl);
  loop.advance(1.0);  // the next tick connects again
  ASSERT_EQ(kelm->connectionState(), ConnectionState::connected);
  kelmCtl.clearReceived();
  // Four more ticks: with four counted before the unplug, the third of these is the seventh (4 + 3
  // = 7). Its unit-status frame follows it, and the fourth keep-alive starts a new count.
  loop.advance(4.0);
  const Frame keepAlive{0x08, 0x2A, 0x00}, unitStatus{0x08, 0x2A, 0x2D};
  std::vector<Frame> clock;
  for (auto& f : kelmCtl.received())
    if (f == keepAlive || f == unitStatus) clock.push_back(f);
  // The seventh keep-alive since the count began is the third after the
  // reconnect.
  EXPECT_EQ(clock, (std::vector<Frame>{keepAlive, keepAlive, keepAlive, unitStatus, keepAlive}));
}

TEST_F(ConnectionTest, SilenceLosesTheConnectionOnTheSixthTickAndTheSeventhReconnects) {
  connect(*kelm, kelmCtl);
  log->entries.clear();
  kelmCtl.silent = true;
  kelmCtl.clearReceived();
  loop.advance(5.0);
  EXPECT_EQ(kelm->connectionState(), ConnectionState::connected);
  loop.advance(1.0);
  EXPECT_EQ(kelm->connectionState(), ConnectionState::connectionLost);
  // The sixth tick declares the loss instead of sending a keep-alive, so only five frames went
  // out.
  EXPECT_EQ(kelmCtl.received().size(), 5u);  // the keep-alives of ticks 1 to 5
  kelmCtl.silent = false;
  loop.advance(1.0);
  EXPECT_EQ(kelmCtl.receivedStartingWith({0x08, 0x2A, 0x2B}).size(), 1u);
  EXPECT_EQ(kelm->connectionState(), ConnectionState::connected);
  // Only the loss and the reconnect post state changes: one value for the loss, then three on the
  // way back.
  EXPECT_EQ(states(), (std::vector<int>{4, 2, 1, 0}));
}

TEST_F(ConnectionTest, AnUpdateModeAnswerIsKeptUntilTheControllerIsRemoved) {
  vornCtl.connectAnswer = SimController::ConnectAnswer::UpdateMode;
  log->entries.clear();
  connect(*vorn, vornCtl);
  EXPECT_TRUE(vorn->IsInUpdateMode());
  EXPECT_EQ(log->count(EventKeys::ConnectedInUpdateMode), 1u);
  // In update mode the connect request is followed by only two 0x20 requests, none of the unit,
  // status or bank reads of a normal connect.
  EXPECT_EQ(vornCtl.received(), (std::vector<Frame>{connectRequest(), {0x08, 0x2A, 0x20, 0x09}, {0x08, 0x2A, 0x20, 0x0A}}));
  vornCtl.clearReceived();
  vornCtl.send({0x03, 0x2A, 0x2B});  // a normal connect answer changes nothing now
  vornCtl.sendStatus();             // nor does a status reply
  loop.runUntilIdle();
  EXPECT_TRUE(vorn->IsInUpdateMode());
  EXPECT_EQ(vorn->CurrentPreset(), nullptr);
  EXPECT_TRUE(vornCtl.received().empty());
  // Only the removal of the controller ends update mode.
  backend.detach(vornCtl);
  loop.runUntilIdle();
  EXPECT_FALSE(vorn->IsInUpdateMode());
}

TEST_F(ConnectionTest, AWrongUpdateModeGuardIsNoConnectReply) {
  backend.attach(kelmCtl);
  kelmCtl.connectAnswer = SimController::ConnectAnswer::None;
  kelm->Activate();
  loop.advance(1.0);
  ASSERT_EQ(kelm->connectionState(), ConnectionState::waitingForDevice);
  const auto& g = ControllerSettings::current().UpdateModeGuard;
  // XOR with 0xFF flips every bit of the second guard byte, so it differs from the expected value
  // whatever that value is, while the first byte still matches.
  kelmCtl.send({0x05, 0x2A, 0x2C, g[0], static_cast<std::uint8_t>(g[1] ^ 0xFF)});
  loop.runUntilIdle();
  EXPECT_EQ(kelm->connectionState(), ConnectionState::waitingForDevice);
  EXPECT_FALSE(kelm->IsInUpdateMode());
  kelmCtl.clearReceived();
  kelmCtl.send({0x02, 0x2B});  // the controller asks for a connect request
  loop.runUntilIdle();
  // The mismatched guard left the device in the waiting state, able to answer a later request as
  // usual.
  EXPECT_EQ(kelmCtl.received(), std::vector<Frame>{connectRequest()});
}

TEST_F(ConnectionTest, OneUnplugAnnouncesRemovalThenTheUnitsOnTheMainThread) {
  log->entries.clear();
  connect(*kelm, kelmCtl);
  EXPECT_TRUE(kelm->Extensions[0]->IsConnected());
  log->entries.clear();
  kelmCtl.afterFrame = nullptr;
  backend.detach(kelmCtl);
  ASSERT_TRUE(backend.pump());  // the USB context alone: the removal
  EXPECT_EQ(log->names(), (std::vector<std::string>{EventKeys::DeviceDisconnected, EventKeys::DeviceRemoved,
                                                   EventKeys::ConnectionStateChanged, EventKeys::DeviceRemoved}));
  loop.runUntilIdle();  // then the main queue
  // Sixteen is two runs of the removal reaction, eight announcements each.
  EXPECT_EQ(log->count(EventKeys::ConnectedSlavesChanged), 16u);  // the removal reaction runs twice
  EXPECT_EQ(states(), std::vector<int>{4});
  EXPECT_FALSE(kelm->Transport->IsConnected());
  EXPECT_FALSE(kelm->Extensions[0]->IsConnected());
  EXPECT_EQ(kelm->CurrentPreset(), nullptr);
}

TEST_F(ConnectionTest, AStatusReplyAnnouncesItselfFirstThenLayerAndPreset) {
  connect(*vorn, vornCtl);
  log->entries.clear();
  const auto before = vorn->CurrentPreset();
  vornCtl.send({0x08, 0x2A, 0x21, 0x01, 25, 7, 0x21, 0x03});  // default 25 is beyond the 20 presets
  loop.runUntilIdle();
  EXPECT_EQ(log->names(), (std::vector<std::string>{EventKeys::HIDMessageReceived, EventKeys::ActiveLayerChanged,
                                                   EventKeys::DefaultPresetChanged, EventKeys::ActivePresetChanged}));
  // The layer notification carries its number under the key Preset, here 2.
  EXPECT_EQ(*platform::infoValue<std::uint8_t>(log->entries[1].info, "Preset"), 2);
  // The default-preset notification carries the preset that was current before the reply, compared
  // by pointer.
  EXPECT_EQ(*platform::infoValue<std::shared_ptr<PresetElement>>(log->entries[2].info, "Preset"), before);
  EXPECT_EQ(vorn->CurrentPreset()->ID, 7);
  EXPECT_EQ(vorn->CurrentLayerNo, 2);
  // With 25 out of range, the first preset becomes the default and no other one is.
  EXPECT_TRUE(vorn->lsPresets[0]->IsDefault());
  EXPECT_EQ(std::count_if(vorn->lsPresets.begin(), vorn->lsPresets.end(), [](auto& p) { return p->IsDefault(); }), 1);
}

TEST_F(ConnectionTest, PresetOptionsOpenMidiOnlyInConnectorModeOnLayerOne) {
  connect(*kelm, kelmCtl);
  const struct {
    std::uint8_t layer, mode;
    bool open;
  } cases[] = {{1, 3, true}, {2, 3, false}, {1, 0, false}, {1, 3, true}};
  for (const auto& c : cases) {
    kelmCtl.layer = c.layer;
    kelmCtl.protocolMode = c.mode;
    // The status reply sets the layer and the 0x22 0x42 frame carries the mode. Both are queued
    // before the loop runs, so the checks see their combined effect.
    kelmCtl.sendStatus();
    kelmCtl.send({0x05, 0x2A, 0x22, 0x42, c.mode});
    loop.runUntilIdle();
    EXPECT_EQ(!kelm->MidiAppOutputDisabled.load(), c.open) << int(c.layer) << "/" << int(c.mode);
    EXPECT_EQ(!kelm->MidiAppInputDisabled.load(), c.open);
    EXPECT_EQ(kelm->IsInConnectorMode, c.mode == 3);
  }
}

TEST_F(ConnectionTest, ASerialNumberIsNeverMixedFromTwoControllers) {
  connect(*kelm, kelmCtl);
  ASSERT_EQ(kelm->DeviceSerial(), kelmCtl.model().serial);
  backend.detach(kelmCtl);
  loop.runUntilIdle();

  // Another controller whose first part gets lost on the way.
  SimModel other = SimModel::Kelm();
  // An empty model serial gives the new controller an empty USB serial, which the device reports
  // until every part of the serial has arrived.
  other.serial = "";
  SimController second(other);
  backend.attach(second);
  loop.advance(1.0);
  ASSERT_EQ(kelm->connectionState(), ConnectionState::connected);
  // The same first character with a different tail, so any mix of old and new parts would not
  // match.
  const std::string serial = kelmCtl.model().serial.substr(0, 1) + "Q9999999999";
  // Part numbers start at 1, so part i carries serial[i - 1]; parts 2 to 12 carry characters 1 to
  // 11, leaving out only the first.
  for (int i = 2; i <= 12; ++i)
    second.send({0x06, 0x2A, 0xBE, 0x00, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(serial[static_cast<std::size_t>(i - 1)])});
  loop.runUntilIdle();
  EXPECT_EQ(kelm->DeviceSerial(), "");  // the USB serial of the new controller, not a mix
  second.send({0x06, 0x2A, 0xBE, 0x00, 0x31, static_cast<std::uint8_t>(serial[0])});  // part 1 (high nibble ignored)
  loop.runUntilIdle();
  EXPECT_EQ(kelm->DeviceSerial(), serial);
}

}  // namespace
}  // namespace trimvane::test
