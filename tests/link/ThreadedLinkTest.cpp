// The engine and the model objects with a USB thread of their own, as on real
// hardware: reports arrive on that thread while the main thread runs its
// loop. Built to run under ThreadSanitizer, which reports what two threads
// touch without order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "LinkFixture.h"
#include "platform/Hid.h"
#include "model/Models.h"

namespace trimvane::test {
namespace {

using sim::SimController;
using sim::SimModel;

class ThreadedLinkTest : public ::testing::Test {
 protected:
  ThreadedLinkTest() {
    kelm = std::make_unique<Kelm>();
    vorn = std::make_unique<Vorn>();
  }
  ~ThreadedLinkTest() override {
    backend.detach(kelmCtl);
    backend.detach(vornCtl);
    settle([] { return false; }, std::chrono::milliseconds(50));
    kelm.reset();
    vorn.reset();
  }

  // Runs the main loop until the condition holds (or a generous limit).
  bool settle(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      loop.runUntilIdle();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loop.runUntilIdle();
    return done();
  }

  sim::SimPlatform sim{true};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  SimController kelmCtl{SimModel::Kelm()};
  SimController vornCtl{SimModel::Vorn()};
  std::unique_ptr<Kelm> kelm;
  std::unique_ptr<Vorn> vorn;
};

TEST_F(ThreadedLinkTest, AControllerConnectsIsReadAndIsLostAcrossThreads) {
  kelmCtl.faders[2] = {true, 90, {}};
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  ASSERT_TRUE(settle([&] { return kelm->IsAttached() && vorn->IsAttached(); }));
  // The user chooses the first model: the other one stops, as the selection
  // page does it, while its controller stays plugged in.
  vorn->Close();
  vorn->RemoveObservers();
  kelm->Activate();
  loop.advance(1.0);
  ASSERT_TRUE(settle([&] {
    return kelm->connectionState() == ConnectionState::connected && kelm->PresetNamesValid() &&
           kelm->Extensions[2]->DeviceVersionAsNo() == 90;
  }));
  EXPECT_EQ(kelm->DeviceSerial(), kelmCtl.model().serial);
  EXPECT_TRUE(kelm->Extensions[2]->IsConnected());

  // A bank read, controller MIDI and the keep-alive clock, all at once.
  NotificationLog log({EventKeys::BankRead});
  kelm->ReadPresetBank(5);
  kelm->MidiAppInputDisabled = false;
  kelmCtl.sendMidi(0x00, 0xE1, 0x00, 0x40);  // fader 2 of unit 0 to the middle
  for (int i = 0; i < 8; ++i) {
    // The virtual clock must not run ahead of the controller's real-time
    // answers: each tick waits for the keep-alive's answer.
    loop.advance(1.0);
    ASSERT_TRUE(settle([&] { return kelm->disconnectCount.load() == 6; }));
  }
  ASSERT_TRUE(settle([&] { return log.entries.size() == 1 && kelm->Extensions[0]->FaderNPosition(2) == 2048; }));
  EXPECT_EQ(platform::infoValue<BankReadResult>(log.entries[0].info, "Result")->rawData, kelmCtl.bank(5));
  EXPECT_EQ(kelm->connectionState(), ConnectionState::connected);

  backend.detach(kelmCtl);
  // The removal is handled on the USB thread: the state is announced before
  // the current preset is cleared, so the test waits for the whole reset.
  EXPECT_TRUE(settle([&] {
    return kelm->connectionState() == ConnectionState::connectionLost && !kelm->Extensions[2]->IsConnected() &&
           kelm->CurrentPreset() == nullptr;
  }));
}

TEST_F(ThreadedLinkTest, AnEngineIsBuiltAttachedUnpluggedAndDestroyedWhileReportsFlow) {
  vornCtl.silent = true;  // it talks on its own; only its own thread drives it
  backend.attach(vornCtl);
  // The first model's controller stays on the bus: every new engine finds it,
  // attaches, and is unplugged now and then, while the other model reports.
  backend.attach(kelmCtl);
  ASSERT_TRUE(settle([&] { return vorn->IsAttached() && kelm->IsAttached(); }));
  kelm.reset();

  // Counts the reports delivered, on the USB thread.
  struct Delivered {
    std::atomic<int> count{0};
    Delivered() {
      platform::NotificationCenter::defaultCenter().addObserver(
          this, EventKeys::DeviceDataReceived, [this](const platform::UserInfo&) { count.fetch_add(1); });
    }
    ~Delivered() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  } delivered;

  // The other model's controller reports without pause (each report
  // delivered before the next two go) and is unplugged and plugged in again
  // now and then; every engine sees its notifications on the USB thread,
  // also one that is being built or torn down.
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0};
  std::thread controller([&] {
    for (int n = 1; !stop.load(); ++n) {
      if (n % 8 == 0) {
        backend.detach(vornCtl);
        backend.attach(vornCtl);
      }
      if (n % 5 == 0) {
        backend.detach(kelmCtl);
        backend.attach(kelmCtl);
      }
      vornCtl.sendUnitStatus();
      vornCtl.sendStatus();
      sent.fetch_add(2);
      while (!stop.load() && delivered.count.load() < sent.load()) std::this_thread::yield();
    }
  });
  for (int i = 0; i < 40; ++i) {
    auto engine = std::make_unique<Kelm>();
    // A few reports reach the new engine before it goes.
    const int seen = delivered.count.load();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (delivered.count.load() < seen + 4 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    engine.reset();
    // Work the engine had queued for the main thread finds it gone.
    loop.runUntilIdle();
  }
  stop = true;
  controller.join();
  ASSERT_TRUE(settle([&] { return delivered.count.load() >= sent.load() && vorn->IsAttached(); }));
}

}  // namespace
}  // namespace trimvane::test
