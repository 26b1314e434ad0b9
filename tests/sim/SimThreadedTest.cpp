// The simulated controller with a USB thread of its own, as the threaded
// tests of the engine use it: managers come and go, controllers are plugged
// in and out and their settings change while reports flow. Built to run
// under ThreadSanitizer, which reports what two threads touch without order;
// a delivery to a manager that has been closed and freed shows there (and
// under AddressSanitizer) as a use after free.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "link/ComMessage.h"
#include "link/ControllerSettings.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"
#include "model/BrixF.h"
#include "model/Models.h"
#include "platform/NotificationCenter.h"
#include "sim/SimController.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;
using Answer = SimController::Answer;

// Waits, without sleeping, until the condition holds or the limit has
// passed.
bool waitFor(const std::function<bool()>& done, const std::function<void()>& step = [] {},
             std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    step();
    if (done()) return true;
    std::this_thread::yield();
  }
  return done();
}

// The events of one manager. A call after its manager's close() returned
// is counted as late.
struct Recorder final : platform::HidManagerEvents {
  explicit Recorder(std::atomic<int>& late) : late(late) {}
  void hidDeviceMatched(const platform::HidDeviceInfo&) override { seen(); }
  void hidDeviceRemoved(const platform::HidDeviceInfo&) override { seen(); }
  void hidInputReport(std::span<const std::uint8_t> report) override {
    if (probe && !inDelivery.exchange(true)) {
      // Held in its first delivery until the manager is being closed, then
      // for a moment longer: a close() that does not wait for the delivery
      // returns in that moment.
      waitFor([&] { return closing.load(); });
      waitFor([&] { return closed.load(); }, [] {}, std::chrono::milliseconds(5));
    }
    seen();
    ++reports;
    if (onReport) onReport(report);
  }
  void seen() {
    if (closed.load()) ++late;
  }
  std::atomic<int>& late;
  bool probe = false;  // set before start
  std::atomic<bool> inDelivery{false}, closing{false}, closed{false};
  std::atomic<int> reports{0};
  std::function<void(std::span<const std::uint8_t>)> onReport;  // set before start
};

// The banks the engine announces (main thread).
struct BankLog {
  BankLog() {
    platform::NotificationCenter::defaultCenter().addObserver(this, EventKeys::BankRead, [this](const platform::UserInfo& i) {
      if (auto r = platform::infoValue<BankReadResult>(i, "Result")) banks.push_back(*r);
    });
  }
  ~BankLog() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  BankLog(const BankLog&) = delete;
  BankLog& operator=(const BankLog&) = delete;
  std::vector<BankReadResult> banks;
};

// Markers the test sends through the controller, as the engine announces
// them (main thread).
struct Marks {
  static constexpr std::uint8_t Code = 0x7E;  // no reply of the controller's
  Marks() {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, EventKeys::HIDMessageReceived, [this](const platform::UserInfo& i) {
          if (auto m = platform::infoValue<ComMessagePtr>(i, "Msg"); m && (*m)->Data.size() >= 4 && (*m)->Data[2] == Code)
            seen = (*m)->Data[3];
        });
  }
  ~Marks() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  Marks(const Marks&) = delete;
  Marks& operator=(const Marks&) = delete;
  std::uint8_t next() { return ++last; }
  std::uint8_t last = 0;
  int seen = -1;
};

// Changes the controller's settings over and over.
void churnSettings(SimController& c, int round) {
  c.silent = round % 7 == 3;
  c.connectAnswer = round % 5 == 0 ? SimController::ConnectAnswer::None : SimController::ConnectAnswer::Normal;
  c.faders[static_cast<std::size_t>(round % 8)] = {round % 2 == 0, 60 + round % 40, {}};
  c.displays[static_cast<std::size_t>(round % 8)] = {round % 3 == 0, 50, {}};
  c.transport = sim::SimUnit{true, 100 + round % 20, {}};
  c.dropChunkReply = [round](std::uint8_t, std::uint8_t chunk, int attempt) {
    return attempt == 1 && chunk == round % 43;
  };
  c.afterFrame = round % 2 == 0 ? std::function<void(SimController&, const Frame&)>{} : [](SimController&, const Frame&) {};
  c.extensionDisplay = static_cast<std::uint8_t>(round % 9);
  c.firmwareVersion = static_cast<std::uint8_t>(100 + round % 20);
  c.setAnswering(Answer::Status, round % 4 != 1);
  c.setAnswering(Answer::ExtensionDisplay, round % 3 != 1);
}

TEST(SimThreadedTest, ManagersComeAndGoWhileReportsFlowAndControllersArePluggedInAndOut) {
  sim::SimHidBackend backend{sim::SimHidBackend::UsbThread{}};
  SimController ctl{SimModel::Kelm()};
  const int vid = ctl.model().vendorId, pid = ctl.model().productId;
  std::atomic<int> late{0};
  backend.attach(ctl);

  // One manager stays, as an engine would, and answers some reports from
  // within their delivery, as the model's status reader does.
  Recorder engine(late);
  auto engineManager = backend.createManager(vid, pid);
  engine.onReport = [&](std::span<const std::uint8_t> report) {
    if (report.size() > 3 && report[3] % 16 == 0) engineManager->write(Frame{0x08, 0x2A, 0x0A, 0xA2});
  };
  engineManager->start(&engine);

  std::vector<std::jthread> helpers;
  helpers.emplace_back([&](std::stop_token stop) {  // the controller's MIDI
    for (int i = 0; i < 3000 && !stop.stop_requested(); ++i) {
      if (backend.pending() > 32) {
        --i;
        std::this_thread::yield();
        continue;
      }
      ctl.sendMidi(0, 0x90, static_cast<std::uint8_t>(i % 128), 2);
      std::this_thread::yield();
    }
  });
  helpers.emplace_back([&](std::stop_token stop) {  // the cable
    for (int i = 0; i < 200 && !stop.stop_requested(); ++i) {
      if (i % 2 == 0)
        backend.detach(ctl);
      else
        backend.attach(ctl);
      std::this_thread::yield();
    }
    backend.attach(ctl);
  });
  helpers.emplace_back([&](std::stop_token stop) {  // the test's changes
    for (int i = 0; i < 400 && !stop.stop_requested(); ++i) {
      churnSettings(ctl, i);
      std::this_thread::yield();
    }
    ctl.silent = false;
  });
  helpers.emplace_back([&](std::stop_token stop) {  // frames written by the application's main thread
    for (int i = 0; i < 600 && !stop.stop_requested(); ++i) {
      engineManager->write(Frame{0x08, 0x2A, 0x00});
      engineManager->write(Frame{0x08, 0x2A, 0x22, 0x22, static_cast<std::uint8_t>(i % 15), static_cast<std::uint8_t>(i % 43)});
      std::this_thread::yield();
    }
  });

  // Managers made, started, written to and closed, their events object
  // freed at once, as a transport does when its device goes.
  int probed = 0;
  for (int i = 0; i < 300; ++i) {
    auto events = std::make_unique<Recorder>(late);
    // Now and then closed in the middle of a delivery.
    events->probe = i % 10 == 0;
    auto manager = backend.createManager(vid, pid);
    manager->start(events.get());
    manager->write(Frame{0x08, 0x2A, 0x0A, 0xA1});
    if (events->probe && waitFor([&] { return events->inDelivery.load(); }, [] {}, std::chrono::milliseconds(50)))
      ++probed;
    events->closing = true;
    manager->close();
    events->closed = true;
    manager.reset();
    events.reset();
  }
  helpers.clear();

  EXPECT_EQ(late.load(), 0);
  EXPECT_GT(probed, 0);
  EXPECT_GT(engine.reports.load(), 0);
  // Everything settles: the controller is plugged in and answers the engine.
  ctl.setAnswering(Answer::ExtensionDisplay, true);
  ctl.extensionDisplay = 5;
  const int before = engine.reports.load();
  ASSERT_TRUE(waitFor([&] { return ctl.attached(); }));
  engineManager->write(Frame{0x08, 0x2A, 0x0A, 0xA2});
  EXPECT_TRUE(waitFor([&] { return engine.reports.load() > before; }));
  engineManager->close();
  engine.closed = true;
}

// The engine of each model on a USB thread of its own: one model is chosen
// while the other's controller keeps sending, and the chosen one stays
// connected and follows its controller while the test changes the
// controller's settings, plugs the other controller in and out, and plays
// MIDI on both.
TEST(SimThreadedTest, TheEngineFollowsItsControllerWhileTheTestChangesIt) {
  sim::SimPlatform sim{true};
  platform::VirtualMainLoop& loop = sim.loop;
  SimController kelmCtl{SimModel::Kelm()};
  SimController vornCtl{SimModel::Vorn()};
  auto kelm = std::make_unique<Kelm>();
  auto vorn = std::make_unique<Vorn>();
  auto settle = [&](const std::function<bool()>& done) { return waitFor(done, [&] { loop.runUntilIdle(); }); };

  sim.backend.attach(kelmCtl);
  sim.backend.attach(vornCtl);
  ASSERT_TRUE(settle([&] { return kelm->IsAttached() && vorn->IsAttached(); }));

  // Helpers that run until they are stopped, never more than a few events
  // ahead of the USB thread.
  std::vector<std::jthread> helpers;
  auto helper = [&](std::function<void(int)> step) {
    helpers.emplace_back([&sim, step](std::stop_token stop) {
      for (int i = 0; !stop.stop_requested(); ++i) {
        if (sim.backend.pending() < 32) step(i);
        std::this_thread::yield();
      }
    });
  };
  helper([&](int i) {  // MIDI from both controllers
    kelmCtl.moveFader(1 + i % 8, i % 4097, static_cast<std::uint8_t>(i % 2));
    vornCtl.pressKey(static_cast<std::uint8_t>(i % 128));
  });
  helper([&](int i) {  // the other model's cable
    if (i % 2 == 0)
      sim.backend.detach(vornCtl);
    else
      sim.backend.attach(vornCtl);
  });
  helper([&](int i) {  // the test's changes that keep the connection
    kelmCtl.faders[static_cast<std::size_t>(i % 8)] = {i % 2 == 0, 60 + i % 40, {}};
    kelmCtl.displays[static_cast<std::size_t>(i % 8)] = {i % 3 == 0, 50, {}};
    kelmCtl.extensionDisplay = static_cast<std::uint8_t>(i % 9);
    kelmCtl.defaultPreset = static_cast<std::uint8_t>(i % 15);
    kelmCtl.dropChunkReply = [i](std::uint8_t, std::uint8_t chunk, int attempt) {
      return attempt == 1 && chunk == i % 43;
    };
    kelmCtl.setAnswering(Answer::FirmwareVersion, i % 2 == 0);
    churnSettings(vornCtl, i);
  });

  // The user chooses the first model while the second keeps sending.
  vorn->Close();
  vorn->RemoveObservers();
  kelm->Activate();
  loop.advance(1.0);
  ASSERT_TRUE(settle([&] { return kelm->connectionState() == ConnectionState::connected; }));
  // Waits until the engine has taken every answer the controller owes it: a
  // marker report sent now arrives after them; the engine may ask again on
  // an answer, so until a round in which it wrote nothing new.
  Marks marks;
  auto quiesce = [&] {
    for (;;) {
      const auto written = kelmCtl.received().size();
      const std::uint8_t mark = marks.next();
      kelmCtl.send({0x05, 0x2A, Marks::Code, mark, 0});
      if (!settle([&] { return marks.seen == mark; })) return false;
      if (kelmCtl.received().size() == written) return true;
    }
  };
  // One tick of the connection clock. The virtual clock must not run ahead
  // of the controller's real-time answers.
  auto tick = [&] {
    loop.advance(1.0);
    return quiesce();
  };
  // Chunks the controller drops are asked for again on the error timer's ticks.
  auto tickUntil = [&](const std::function<bool()>& done) {
    for (int t = 0; t < 60 && !done(); ++t)
      if (!tick()) return false;
    return done();
  };
  ASSERT_TRUE(tickUntil([&] { return kelm->PresetNamesValid(); }));
  BankLog log;
  auto& banks = log.banks;
  for (std::uint8_t n = 0; n < 6; ++n) {
    kelm->SelectPreset(n);
    kelm->ReadPresetBank(n);
    kelm->RequestExtensionDisplay();
    ASSERT_TRUE(tick());
    ASSERT_TRUE(settle([&] { return kelm->CurrentPreset() && kelm->CurrentPreset()->ID == n; }));
  }
  ASSERT_TRUE(tickUntil([&] { return banks.size() == 6; }));
  ASSERT_EQ(banks.size(), 6u);
  helpers.clear();

  EXPECT_EQ(kelm->connectionState(), ConnectionState::connected);
  for (const auto& b : banks) {
    EXPECT_FALSE(b.error);
    EXPECT_EQ(b.rawData, kelmCtl.bankCopy(b.dataBank));
  }
  EXPECT_EQ(kelm->lsPresets[3]->Name(), "Preset 4");
  // The last settings reach the engine.
  kelmCtl.faders[5] = {true, 66, {}};
  kelm->SendCommand200B03(6);
  ASSERT_TRUE(settle([&] { return kelm->Extensions[5]->DeviceVersionAsNo() == 66; }));

  sim.backend.detach(kelmCtl);
  ASSERT_TRUE(settle([&] { return kelm->connectionState() == ConnectionState::connectionLost; }));
  // The application never destroys a device; a test that does closes it
  // first, which waits for a delivery that may still run on it.
  kelm->Close();
  kelm->RemoveObservers();
  kelm.reset();
  vorn.reset();
}

// ----- firmware -----

// Update mode on and off make the controller leave the bus and come back on
// its USB thread while the main thread writes to it; in update mode the erase, a bank write
// and its read-back reach the firmware flash.
TEST(SimThreadedTest, TheFirmwareUpdateModeComesAndGoesOnTheUsbThread) {
  sim::SimPlatform sim{true};
  platform::VirtualMainLoop& loop = sim.loop;
  SimController kelmCtl{SimModel::Kelm()};
  auto kelm = std::make_unique<Kelm>();
  auto settle = [&](const std::function<bool()>& done) { return waitFor(done, [&] { loop.runUntilIdle(); }); };
  std::vector<BankReadResult> reads;
  platform::NotificationCenter::defaultCenter().addObserver(&reads, EventKeys::SpecialBankRead, [&](const platform::UserInfo& i) {
    if (auto r = platform::infoValue<BankReadResult>(i, "Result")) reads.push_back(*r);
  });
  const auto& settings = ControllerSettings::current();

  sim.backend.attach(kelmCtl);
  ASSERT_TRUE(settle([&] { return kelm->IsAttached(); }));
  kelm->Activate();
  loop.advance(1.0);
  ASSERT_TRUE(settle([&] { return kelm->connectionState() == ConnectionState::connected; }));
  // Leaves the bus and comes back in the other mode.
  auto restart = [&](std::uint8_t opcode, bool updateMode) {
    kelm->SendCommand({0x20, opcode, settings.FirmwareModeGuard});
    if (!settle([&] { return kelm->connectionState() == ConnectionState::connectionLost; })) return false;
    // Gone first (the controller's own flag is cleared before the engine
    // hears of it), then back.
    if (!settle([&] { return kelmCtl.attached() && kelm->IsAttached(); })) return false;
    auto back = [&] {
      return kelm->connectionState() == ConnectionState::connected && kelm->IsInUpdateMode() == updateMode;
    };
    for (int tick = 0; tick < 5 && !back(); ++tick) {
      loop.advance(1.0);
      waitFor(back, [&] { loop.runUntilIdle(); }, std::chrono::seconds(2));
    }
    return back();
  };

  ASSERT_TRUE(restart(0x06, true));
  EXPECT_TRUE(kelmCtl.inUpdateMode());
  kelm->SendCommand({0x20, 0x39, settings.FirmwareEraseGuard, 3, 4});
  EXPECT_EQ(kelmCtl.firmwareBank(4), std::vector<std::uint8_t>(1024, 0xFF));
  std::vector<std::uint8_t> image(1024);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
  kelm->WriteBankData(3, image);
  EXPECT_EQ(kelmCtl.firmwareBank(3), image);
  kelm->ReadRawBank(3);
  ASSERT_TRUE(settle([&] { return !reads.empty(); }));
  EXPECT_FALSE(reads[0].error);
  EXPECT_EQ(reads[0].rawData, image);

  ASSERT_TRUE(restart(0x07, false));
  EXPECT_FALSE(kelmCtl.inUpdateMode());
  platform::NotificationCenter::defaultCenter().removeObserver(&reads);
  sim.backend.detach(kelmCtl);
  ASSERT_TRUE(settle([&] { return kelm->connectionState() == ConnectionState::connectionLost; }));
  kelm->Close();
  kelm->RemoveObservers();
}

}  // namespace
}  // namespace trimvane::test

namespace trimvane::test {
namespace {

// The fader calibration answers on the USB thread, also from within a
// delivery, while the test changes the script and the values.
TEST(SimThreadedTest, CalibrationAnswersWhileTheTestChangesItsScriptAndValues) {
  sim::SimHidBackend backend{sim::SimHidBackend::UsbThread{}};
  SimController ctl{SimModel::Vorn()};
  std::atomic<int> late{0};
  backend.attach(ctl);
  Recorder engine(late);
  auto manager = backend.createManager(ctl.model().vendorId, ctl.model().productId);
  std::atomic<int> calibrationReports{0};
  engine.onReport = [&](std::span<const std::uint8_t> report) {
    if (report.size() < 7 || report[2] != 0xFC) return;
    ++calibrationReports;
    // The last value asks for the next run, as the window does.
    if (report[5] == 28 || report[5] == 19) manager->write(Frame{0x08, 0x2A, 0x20, 0x0C, 0x01, 0x01});
  };
  manager->start(&engine);
  // Answered once the manager has found the controller.
  const Frame request{0x08, 0x2A, 0x20, 0x0C, 0x01, 0x02};
  ASSERT_TRUE(waitFor([&] { return calibrationReports.load() > 0; }, [&] {
    if (backend.pending() == 0) manager->write(request);
  }));

  std::jthread writer([&](std::stop_token stop) {
    for (int i = 0; i < 400 && !stop.stop_requested(); ++i) {
      if (backend.pending() > 64) {
        --i;
        std::this_thread::yield();
        continue;
      }
      const auto u = static_cast<std::uint8_t>(1 + i % 8);
      manager->write(Frame{0x08, 0x2A, 0x20, 0x1C, u, static_cast<std::uint8_t>(i % 10), static_cast<std::uint8_t>(i)});
      manager->write(Frame{0x08, 0x2A, 0x20, 0x0C, u, static_cast<std::uint8_t>(i % 3)});
      if (i % 5 == 0) manager->write(Frame{0x08, 0x2A, 0x20, 0x2C, u});
    }
  });
  for (int round = 0; round < 400; ++round) {
    ctl.calibrationRuns = std::vector<std::array<int, 8>>(static_cast<std::size_t>(round % 4), {round % 50, -3, 0, 1, 2, 3, 4, 5});
    ctl.setCalibrationValues(round % 8, {static_cast<std::uint8_t>(round), 0, 0, 0, 100, 0, 0, 0, 0, 100});
    EXPECT_EQ(ctl.calibrationStored((round + 1) % 8).size(), 10u);
    ctl.calibrationReportUnit = round % 3 == 0 ? std::optional<std::uint8_t>{5} : std::nullopt;
    std::this_thread::yield();
  }
  writer.join();
  // Still answering, with the values last set.
  EXPECT_TRUE(waitFor([&] { return backend.pending() == 0; }));
  ctl.calibrationReportUnit = std::nullopt;
  ctl.setCalibrationValues(0, {9, 0, 0, 0, 100, 0, 0, 0, 0, 100});
  const int before = calibrationReports.load();
  manager->write(request);
  EXPECT_TRUE(waitFor([&] { return calibrationReports.load() >= before + 10; }));
  manager->close();
  EXPECT_EQ(late.load(), 0);
  EXPECT_EQ(ctl.calibrationValues(0)[0], 9);
}

}  // namespace
}  // namespace trimvane::test
