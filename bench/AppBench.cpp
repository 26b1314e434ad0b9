// The controller link's hot paths as the running application pays for them:
// the engine on Qt's event loop (QtMainLoop), with the reports delivered on a
// USB thread of their own as hidapi delivers them, each figure next to its
// floor measured in the same run.
//
// These machines are shared virtual machines whose absolute CPU times swing
// from run to run, so what counts is the ratio of a figure to its floor:
//  - Virtual/*: the same engines on the virtual clock, both sides on one
//    thread, no thread ever woken: what the work itself costs;
//  - Wakeup/*: a bare thread wake-up, an eventfd written on one thread and
//    polled on the other, paced (one per millisecond, the pacing thread
//    sleeping in between as a USB thread does) or as a ping-pong of two
//    threads (two wake-ups per round trip, as a bank read needs).
// Every figure is the CPU time of the whole process (all threads) per unit,
// so that the USB thread's share and the wake-ups themselves are counted.
// At the end the program prints each figure, its floor and their ratio.
//
// Engines are made as the application makes them: `/1` is the chosen engine
// alone (a device page), `/2` both models' engines with both transports open
// (the selection page), where each engine parses every report.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "link/DataBank.h"
#include "link/EventKeys.h"
#include "model/Models.h"
#include "platform/Hid.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualMainLoop.h"
#include "platform/qt/QtMainLoop.h"
#include "sim/SimController.h"

namespace trimvane::bench {
namespace {

constexpr std::uint8_t kBank = 3;  // a preset bank (not the names bank)
constexpr int kChunkBytes = 24;
constexpr int kBurst = 256;  // reports per burst
constexpr int kPaced = 50;   // reports (or wake-ups) per paced iteration, one per millisecond
constexpr auto kPace = std::chrono::milliseconds(1);
constexpr int kVornChunks = 86;

// ----- eventfd, the bare wake-up -----

// Counts: each wait() takes one signal().
class EventFd {
 public:
  EventFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_SEMAPHORE)) {}
  ~EventFd() { ::close(fd_); }
  EventFd(const EventFd&) = delete;
  EventFd& operator=(const EventFd&) = delete;

  void signal() {
    const std::uint64_t one = 1;
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
  // Blocks until signalled, then takes the signal.
  void wait() {
    pollfd p{fd_, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    std::uint64_t value = 0;
    while (::read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
    }
  }

 private:
  int fd_;
};

// Sleeps until the next tick of a 1 ms grid, as a USB thread sleeps between
// the reports of a controller that sends one per millisecond.
class Pacer {
 public:
  Pacer() { ::clock_gettime(CLOCK_MONOTONIC, &next_); }
  void sleep() {
    next_.tv_nsec += std::chrono::nanoseconds(kPace).count();
    if (next_.tv_nsec >= 1'000'000'000) {
      next_.tv_nsec -= 1'000'000'000;
      ++next_.tv_sec;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_, nullptr) == EINTR) {
    }
  }

 private:
  timespec next_{};
};

// Seconds per unit: the figure the summary compares.
void perUnit(benchmark::State& state, std::int64_t unitsPerIteration) {
  state.counters["per_unit"] =
      benchmark::Counter(static_cast<double>(state.iterations() * unitsPerIteration),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A floor measured right next to each batch of the figure it belongs to:
// wake-ups that sleep between reports swing with whatever else the machine
// runs, so a figure and a floor taken seconds apart are no ratio at all.
class WakeFloor {
 public:
  WakeFloor() : thread_([this] { run(); }) {}
  ~WakeFloor() {
    job_ = Job::Stop;
    go_.signal();
    thread_.join();
  }
  WakeFloor(const WakeFloor&) = delete;
  WakeFloor& operator=(const WakeFloor&) = delete;

  // Process CPU seconds per wake-up, paced one per millisecond.
  double paced(int count) {
    const double start = processCpuSeconds();
    count_ = count;
    job_ = Job::Paced;
    go_.signal();
    for (int i = 0; i < count; ++i) tick_.wait();
    return (processCpuSeconds() - start) / count;
  }
  // Process CPU seconds of `roundTrips` round trips (two wake-ups each).
  double pingPong(int roundTrips) {
    const double start = processCpuSeconds();
    count_ = roundTrips;
    job_ = Job::PingPong;
    go_.signal();
    for (int i = 0; i < roundTrips; ++i) {
      go_.signal();
      tick_.wait();
    }
    return processCpuSeconds() - start;
  }

 private:
  enum class Job { Paced, PingPong, Stop };
  void run() {
    while (true) {
      go_.wait();
      switch (job_.load()) {
        case Job::Stop:
          return;
        case Job::Paced: {
          Pacer pace;
          for (int i = 0, n = count_; i < n; ++i) {
            pace.sleep();
            tick_.signal();
          }
          break;
        }
        case Job::PingPong:
          for (int i = 0, n = count_; i < n; ++i) {
            go_.wait();
            tick_.signal();
          }
          break;
      }
    }
  }

  std::atomic<Job> job_{Job::Paced};
  std::atomic<int> count_{0};
  EventFd go_, tick_;
  std::thread thread_;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Pairs of (figure, floor) per unit, one pair per iteration; reported as
// their medians and the median of their ratios.
class Pairs {
 public:
  void add(double figure, double floor) {
    figure_.push_back(figure);
    floor_.push_back(floor);
    ratio_.push_back(floor > 0 ? figure / floor : 0);
  }
  void report(benchmark::State& state) const {
    state.counters["per_unit"] = median(figure_);
    state.counters["floor_unit"] = median(floor_);
    state.counters["ratio"] = median(ratio_);
  }

 private:
  std::vector<double> figure_, floor_, ratio_;
};

// ----- floors: a bare wake-up -----

// One wake-up per millisecond: a pacing thread sleeps to the next tick and
// writes the eventfd, this thread polls it.
void Wakeup_Paced(benchmark::State& state) {
  EventFd go, tick;
  std::atomic<bool> stop{false};
  std::thread pacer([&] {
    while (true) {
      go.wait();
      if (stop) return;
      Pacer pace;
      for (int i = 0; i < kPaced; ++i) {
        pace.sleep();
        tick.signal();
      }
    }
  });
  for (auto _ : state) {
    go.signal();
    for (int i = 0; i < kPaced; ++i) tick.wait();
  }
  stop = true;
  go.signal();
  pacer.join();
  perUnit(state, kPaced);
}
BENCHMARK(Wakeup_Paced)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The wake-ups of a Vorn bank read: 86 round trips between two threads, two
// wake-ups each.
void Wakeup_PingPong(benchmark::State& state) {
  EventFd ping, pong;
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (true) {
      ping.wait();
      if (stop) return;
      pong.signal();
    }
  });
  for (auto _ : state) {
    for (int i = 0; i < kVornChunks; ++i) {
      ping.signal();
      pong.wait();
    }
  }
  stop = true;
  ping.signal();
  other.join();
  perUnit(state, 1);
}
BENCHMARK(Wakeup_PingPong)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// ----- floors: the engines on the virtual clock -----

Frame pitchBend(int v) {
  return wire({0x04, 0x00, 0xE2, static_cast<std::uint8_t>(v & 0x7F), static_cast<std::uint8_t>(v & 0x7F)});
}

std::vector<Frame> faderMoves() {
  std::vector<Frame> reports;
  for (int v = 0; v < 128; ++v) reports.push_back(pitchBend(v));
  return reports;
}

// The engines of the first `engines` models (Kelm, then Vorn), made as the
// selection page makes them, with MIDI input enabled.
struct Engines {
  explicit Engines(int engines) {
    QuietStdout quiet;
    kelm = std::make_unique<Kelm>();
    if (engines > 1) vorn = std::make_unique<Vorn>();
    kelm->MidiAppInputDisabled = false;
    if (vorn) vorn->MidiAppInputDisabled = false;
  }
  std::unique_ptr<Kelm> kelm;
  std::unique_ptr<Vorn> vorn;
};

// A MIDI fader move from the Kelm controller, from the transport's input
// callback to the last MidiMessageReceived.
void Virtual_MidiReport(benchmark::State& state) {
  const int engines = static_cast<int>(state.range(0));
  sim::SimPlatform platform;
  sim::SimController ctl(sim::SimModel::Kelm());
  Engines e(engines);
  {
    QuietStdout quiet;
    platform.backend.attach(ctl);
    platform.loop.runUntilIdle();
  }
  Watch midi(EventKeys::MidiMessageReceived, false);
  const auto reports = faderMoves();
  std::size_t i = 0;
  for (auto _ : state) {
    e.kelm->usbDev()->hidInputReport(reports[i++ % reports.size()]);
    platform.loop.runUntilIdle();
  }
  if (midi.count != state.iterations() * engines) fail(state, "a fader move was not announced by every engine");
  perUnit(state, 1);
}
BENCHMARK(Virtual_MidiReport)->Arg(1)->Arg(2)->MeasureProcessCPUTime();

// A whole Vorn bank read, the simulated controller answering at once.
void Virtual_BankRead(benchmark::State& state) {
  sim::SimPlatform platform;
  sim::SimController ctl(sim::SimModel::Vorn());
  std::unique_ptr<Vorn> vorn;
  {
    QuietStdout quiet;
    vorn = std::make_unique<Vorn>();
    platform.backend.attach(ctl);
    platform.loop.runUntilIdle();
  }
  Watch read(EventKeys::BankRead);
  for (auto _ : state) {
    const auto before = read.count.load();
    vorn->ReadPresetBank(kBank);
    for (int round = 0; read.count == before && round < 1000; ++round) platform.loop.runUntilIdle();
    state.PauseTiming();
    ctl.clearReceived();
    platform.loop.advance(0);
    state.ResumeTiming();
  }
  const auto last = read.last();
  const auto* result = platform::infoValue<BankReadResult>(last, "Result");
  if (read.count != state.iterations() || result == nullptr || result->error || result->rawData != ctl.bank(kBank))
    fail(state, "the bank read did not bring the controller's bank");
  perUnit(state, 1);
}
BENCHMARK(Virtual_BankRead)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// ----- the application: Qt's event loop and a USB thread -----

// A HID backend whose managers each run a USB thread of their own, woken by
// an eventfd as hidapi's thread is woken by its device node. The manager of
// the plugged-in model matches its controller at start; on request it then
// delivers bursts or paced runs of reports, and it answers every chunk read
// request of the engine from its own thread with the bank's chunk.
class ThreadedBackend final : public platform::HidBackend {
 public:
  explicit ThreadedBackend(sim::SimModel plugged) : plugged_(std::move(plugged)) {
    bank_ = sim::SimController::plausibleBank(kBank, plugged_.bankSize);
  }

  class Manager;
  std::unique_ptr<platform::HidManager> createManager(int vendorId, int productId) override;

  // The manager of the plugged-in controller.
  Manager* plugged() const { return plugged_manager_; }
  const std::vector<std::uint8_t>& bank() const { return bank_; }

 private:
  sim::SimModel plugged_;
  std::vector<std::uint8_t> bank_;
  Manager* plugged_manager_ = nullptr;
};

class ThreadedBackend::Manager final : public platform::HidManager {
 public:
  Manager(ThreadedBackend& backend, bool plugged) : backend_(backend), plugged_(plugged) {}
  ~Manager() override { close(); }

  void start(platform::HidManagerEvents* events) override {
    events_ = events;
    thread_ = std::thread([this] { run(); });
  }

  bool write(std::span<const std::uint8_t> report) override {
    // A chunk read request: 0x08 0x2A 0x22 0x22 bank chunk.
    if (report.size() >= 6 && report[0] == 0x08 && report[1] == 0x2A && report[2] == 0x22 && report[3] == 0x22) {
      // Noted without allocating and answered from a fixed buffer, as
      // hidapi reads into one: the harness adds no work of its own.
      {
        std::lock_guard lk(mutex_);
        requests_.push_back({report[4], report[5]});
      }
      wake_.signal();
    }
    return true;
  }

  void close() override {
    if (!thread_.joinable()) return;
    post({});  // an empty job ends the thread
    thread_.join();
  }

  // Delivers the reports one after another, as fast as the engine takes them.
  void burst(const std::vector<Frame>* reports, int count, std::size_t* next) {
    post([this, reports, count, next] {
      for (int i = 0; i < count; ++i) events_->hidInputReport((*reports)[(*next)++ % reports->size()]);
    });
  }
  // Delivers one report per millisecond.
  void paced(const std::vector<Frame>* reports, int count, std::size_t* next) {
    post([this, reports, count, next] {
      Pacer pace;
      for (int i = 0; i < count; ++i) {
        pace.sleep();
        events_->hidInputReport((*reports)[(*next)++ % reports->size()]);
      }
    });
  }

 private:
  void answerChunk(std::uint8_t bank, std::uint8_t chunk) {
    reply_.fill(0);
    reply_[0] = 0x20;
    reply_[2] = 0xE3;
    reply_[3] = bank;
    reply_[4] = chunk;
    const auto& data = backend_.bank();
    for (std::size_t i = 0, b = chunk * std::size_t{kChunkBytes}; i < kChunkBytes; ++i, ++b)
      reply_[7 + i] = b < data.size() ? data[b] : 0;
    events_->hidInputReport(reply_);
  }

  void post(std::function<void()> job) {
    {
      std::lock_guard lk(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.signal();
  }

  void run() {
    if (plugged_) events_->hidDeviceMatched({"/dev/bench-hidraw", "BENCH", "Bench"});
    std::vector<std::pair<std::uint8_t, std::uint8_t>> requests;
    requests.reserve(16);
    {
      std::lock_guard lk(mutex_);
      requests_.reserve(16);
    }
    while (true) {
      wake_.wait();
      {
        std::lock_guard lk(mutex_);
        requests.swap(requests_);
      }
      for (const auto& [bank, chunk] : requests) answerChunk(bank, chunk);
      requests.clear();
      while (true) {
        std::function<void()> job;
        {
          std::lock_guard lk(mutex_);
          if (jobs_.empty()) break;
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
        if (!job) return;
        job();
      }
    }
  }

  ThreadedBackend& backend_;
  const bool plugged_;
  platform::HidManagerEvents* events_ = nullptr;
  EventFd wake_;
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> requests_;  // chunk reads: bank, chunk
  std::array<std::uint8_t, kWireReportSize> reply_{};
  std::thread thread_;
};

std::unique_ptr<platform::HidManager> ThreadedBackend::createManager(int vendorId, int productId) {
  const bool plugged = vendorId == plugged_.vendorId && productId == plugged_.productId;
  auto m = std::make_unique<Manager>(*this, plugged);
  if (plugged) plugged_manager_ = m.get();
  return m;
}

// Runs Qt's event loop (as QApplication::exec does) until `done` holds.
template <typename Done>
void runLoopUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The Qt main loop and the threaded backend, installed for as long as this
// lives; the engines come after it and go before it.
struct QtPlatform {
  explicit QtPlatform(sim::SimModel plugged) : backend(std::move(plugged)) {
    platform::setMainLoop(&loop);
    platform::setHidBackend(&backend);
  }
  ~QtPlatform() {
    platform::setHidBackend(nullptr);
    platform::setMainLoop(nullptr);
  }
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  platform::QtMainLoop loop;
  ThreadedBackend backend;
};

// Waits until the engine has seen its controller attach.
// Waits until the engine has seen its controller attach (on the USB thread,
// which queues nothing for the main thread), then runs what that queued.
void awaitAttach(Brix& device) {
  QuietStdout quiet;
  while (!device.IsAttached()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  QCoreApplication::processEvents();
}

// A fader move per report, from the USB thread's input callback to the last
// MidiMessageReceived on the main thread; a burst of reports at a time.
void Qt_MidiBurst(benchmark::State& state) {
  const int engines = static_cast<int>(state.range(0));
  QtPlatform platform(sim::SimModel::Kelm());
  Engines e(engines);
  awaitAttach(*e.kelm);
  Watch midi(EventKeys::MidiMessageReceived, false);
  const auto reports = faderMoves();
  std::size_t next = 0;
  for (auto _ : state) {
    const auto target = midi.count.load() + std::int64_t{kBurst} * engines;
    platform.backend.plugged()->burst(&reports, kBurst, &next);
    runLoopUntil([&] { return midi.count.load(std::memory_order_acquire) >= target; });
  }
  if (midi.count != state.iterations() * kBurst * engines) fail(state, "a fader move was not announced");
  perUnit(state, kBurst);
}
BENCHMARK(Qt_MidiBurst)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The same, one report per millisecond: every report wakes the main thread.
// Each batch follows a batch of as many bare paced wake-ups, its floor.
void Qt_MidiPaced(benchmark::State& state) {
  const int engines = static_cast<int>(state.range(0));
  QtPlatform platform(sim::SimModel::Kelm());
  Engines e(engines);
  awaitAttach(*e.kelm);
  Watch midi(EventKeys::MidiMessageReceived, false);
  const auto reports = faderMoves();
  std::size_t next = 0;
  WakeFloor floor;
  Pairs pairs;
  for (auto _ : state) {
    const double floorUnit = floor.paced(kPaced);
    const double start = processCpuSeconds();
    const auto target = midi.count.load() + std::int64_t{kPaced} * engines;
    platform.backend.plugged()->paced(&reports, kPaced, &next);
    runLoopUntil([&] { return midi.count.load(std::memory_order_acquire) >= target; });
    pairs.add((processCpuSeconds() - start) / kPaced, floorUnit);
  }
  if (midi.count != state.iterations() * kPaced * engines) fail(state, "a fader move was not announced");
  pairs.report(state);
}
BENCHMARK(Qt_MidiPaced)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The hand-off alone: an empty piece of work queued on the main loop from a
// pacing thread once per millisecond, next to bare paced wake-ups.
void Qt_EmptyHandoffPaced(benchmark::State& state) {
  platform::QtMainLoop loop;
  std::atomic<std::int64_t> ran{0};
  EventFd go;
  std::atomic<bool> stop{false};
  std::thread pacer([&] {
    while (true) {
      go.wait();
      if (stop) return;
      Pacer pace;
      for (int i = 0; i < kPaced; ++i) {
        pace.sleep();
        loop.async([&ran] { ran.fetch_add(1, std::memory_order_release); });
      }
    }
  });
  WakeFloor floor;
  Pairs pairs;
  std::int64_t target = 0;
  for (auto _ : state) {
    const double floorUnit = floor.paced(kPaced);
    const double start = processCpuSeconds();
    target += kPaced;
    go.signal();
    runLoopUntil([&] { return ran.load(std::memory_order_acquire) >= target; });
    pairs.add((processCpuSeconds() - start) / kPaced, floorUnit);
  }
  stop = true;
  go.signal();
  pacer.join();
  pairs.report(state);
}
BENCHMARK(Qt_EmptyHandoffPaced)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The hand-off alone in a bank read's rhythm: 86 round trips, each waking a
// thread that queues an empty piece of work on the main loop, next to the
// bare round trips.
void Qt_EmptyRoundTrips(benchmark::State& state) {
  platform::QtMainLoop loop;
  std::atomic<std::int64_t> ran{0};
  EventFd go;
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (true) {
      go.wait();
      if (stop) return;
      loop.async([&ran] { ran.fetch_add(1, std::memory_order_release); });
    }
  });
  WakeFloor floor;
  Pairs pairs;
  std::int64_t target = 0;
  for (auto _ : state) {
    const double floorRead = floor.pingPong(kVornChunks);
    const double start = processCpuSeconds();
    for (int i = 0; i < kVornChunks; ++i) {
      ++target;
      go.signal();
      runLoopUntil([&] { return ran.load(std::memory_order_acquire) >= target; });
    }
    pairs.add(processCpuSeconds() - start, floorRead);
  }
  stop = true;
  go.signal();
  other.join();
  pairs.report(state);
}
BENCHMARK(Qt_EmptyRoundTrips)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A whole Vorn bank read on the device page: each chunk request goes to the
// USB thread, which answers with the chunk at once. Each read follows its
// floor, the 86 round trips of bare wake-ups between two threads.
void Qt_BankRead(benchmark::State& state) {
  QtPlatform platform(sim::SimModel::Vorn());
  std::unique_ptr<Vorn> vorn;
  {
    QuietStdout quiet;
    vorn = std::make_unique<Vorn>();
  }
  awaitAttach(*vorn);
  Watch read(EventKeys::BankRead);
  WakeFloor floor;
  Pairs pairs;
  for (auto _ : state) {
    const double floorRead = floor.pingPong(kVornChunks);
    const double start = processCpuSeconds();
    const auto before = read.count.load();
    vorn->ReadPresetBank(kBank);
    runLoopUntil([&] { return read.count.load(std::memory_order_acquire) != before; });
    pairs.add(processCpuSeconds() - start, floorRead);
  }
  const auto last = read.last();
  const auto* result = platform::infoValue<BankReadResult>(last, "Result");
  if (read.count != state.iterations() || result == nullptr || result->error ||
      result->rawData != platform.backend.bank())
    fail(state, "the bank read did not bring the controller's bank");
  pairs.report(state);
}
BENCHMARK(Qt_BankRead)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// ----- the summary -----

// Keeps each benchmark's cost per unit (the median when repeated) for the
// table printed at the end.
class SummaryReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      auto it = run.counters.find("per_unit");
      if (it == run.counters.end()) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (!median && medians_.count(name)) continue;
      costs_[name] = it->second.value;
      for (const char* paired : {"floor_unit", "ratio"})
        if (auto p = run.counters.find(paired); p != run.counters.end()) costs_[name + ":" + paired] = p->second.value;
      if (median) medians_[name] = true;
    }
  }

  void printSummary() const {
    struct Row {
      const char* what;
      const char* figure;
      const char* floor;  // null: the floor measured next to the figure
      double aim;         // 0: no aim, shown for comparison
    };
    const Row rows[] = {
        {"MIDI report in a burst, chosen engine", "Qt_MidiBurst/1", "Virtual_MidiReport/1", 2.0},
        {"MIDI report in a burst, both engines", "Qt_MidiBurst/2", "Virtual_MidiReport/2", 2.0},
        {"MIDI report, 1 per ms, chosen engine", "Qt_MidiPaced/1", nullptr, 1.5},
        {"MIDI report, 1 per ms, both engines", "Qt_MidiPaced/2", nullptr, 1.5},
        {"empty hand-off, 1 per ms", "Qt_EmptyHandoffPaced", nullptr, 0},
        {"Vorn bank read (172 wake-ups)", "Qt_BankRead", nullptr, 1.2},
        {"86 empty round trips through the main loop", "Qt_EmptyRoundTrips", nullptr, 0},
        {"Vorn bank read against the virtual clock", "Qt_BankRead", "Virtual_BankRead", 0},
    };
    std::printf("\n%-42s %12s %12s %7s %5s\n", "process CPU per unit", "application", "floor", "ratio", "aim");
    for (const auto& r : rows) {
      auto f = costs_.find(r.figure);
      auto b = costs_.find(r.floor != nullptr ? std::string(r.floor) : std::string(r.figure) + ":floor_unit");
      if (f == costs_.end() || b == costs_.end() || b->second <= 0) continue;
      auto paired = costs_.find(std::string(r.figure) + ":ratio");
      const double ratio = r.floor == nullptr && paired != costs_.end() ? paired->second : f->second / b->second;
      char aim[16] = "-";
      if (r.aim > 0) std::snprintf(aim, sizeof aim, "%.1f%s", r.aim, ratio <= r.aim ? "" : "!");
      std::printf("%-42s %9.2f us %9.2f us %6.2fx %5s\n", r.what, f->second * 1e6, b->second * 1e6, ratio, aim);
    }
    std::printf("(floors: the same engines on the virtual clock, or bare eventfd wake-ups measured next to each\n"
                " batch of the figure, whose ratio is the median of the batches' ratios)\n");
  }

 private:
  std::map<std::string, double> costs_;
  std::map<std::string, bool> medians_;
};

}  // namespace
}  // namespace trimvane::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int qtArgc = 1;
  char name[] = "app_bench";
  char* qtArgv[] = {name, nullptr};
  QCoreApplication app(qtArgc, qtArgv);
  trimvane::bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return trimvane::bench::failed ? 1 : 0;
}
