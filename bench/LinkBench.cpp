// The CPU cost of the controller link's hot paths, against the simulated
// controller on the virtual clock:
//  - one received report, from the transport's input-report callback through
//    the engine and the model status parser (the USB-thread side) and the
//    main-queue parsing and notifications: a MIDI event, a status reply, a
//    unit-status reply and a chunk of a bank being read;
//  - a whole bank read of each model, against a controller that answers at
//    once.
// The USB link brings about one report per millisecond; the cost of one
// report must stay a small fraction of that. Both sides run on this one
// thread here, so a figure is the sum of the two threads' work. `IdleLoop`
// is what one runUntilIdle() of the virtual loop costs with nothing to do:
// the harness's share of every per-report figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "link/DataBank.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"
#include "model/BrixF.h"
#include "model/Models.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualMainLoop.h"
#include "sim/SimController.h"

namespace trimvane::bench {
namespace {

constexpr std::uint8_t kBank = 3;            // a preset bank (not the names bank)
constexpr int kChunkBytes = 24;
constexpr std::int64_t kTidyEvery = 4096;    // iterations between two clean-ups outside the timing

// A device of one model on the virtual clock, plugged into its simulated
// controller (attached, not connected: the connection clock does not run).
template <typename Model>
struct Rig {
  explicit Rig(sim::SimModel model) : ctl(std::move(model)) {
    platform::setMainLoop(&loop);
    platform::setHidBackend(&backend);
    QuietStdout quiet;
    device = std::make_unique<Model>();
    backend.attach(ctl);
    loop.runUntilIdle();
  }
  ~Rig() {
    device.reset();
    platform::setHidBackend(nullptr);
    platform::setMainLoop(nullptr);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // The transport's input-report callback, as the HID manager calls it.
  void receive(const Frame& report) { device->usbDev()->hidInputReport(report); }

  // Drops what only piles up in a benchmark: the frames the controller has
  // recorded and the spent timers the virtual loop still lists (the clock
  // never moves here, so none comes due).
  void tidy() {
    ctl.clearReceived();
    loop.advance(0);
  }

  platform::VirtualMainLoop loop;
  sim::SimHidBackend backend{loop};
  sim::SimController ctl;
  std::unique_ptr<Model> device;
};

// Hands the report that next() returns to the transport callback and runs
// the main queue dry, once per iteration.
template <typename Model, typename Next>
void runReports(benchmark::State& state, Rig<Model>& rig, Next next) {
  std::int64_t n = 0;
  for (auto _ : state) {
    rig.receive(next());
    rig.loop.runUntilIdle();
    if (++n % kTidyEvery == 0) {
      state.PauseTiming();
      rig.tidy();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// ----- the harness alone -----

void IdleLoop(benchmark::State& state) {
  Rig<Kelm> rig(sim::SimModel::Kelm());
  for (auto _ : state) rig.loop.runUntilIdle();
}
BENCHMARK(IdleLoop);

// ----- one received report -----

// A fader move: pitch bend on fader unit 0's cable, a new position each
// time. MIDI input is enabled, so the transport unit and the eight fader
// units all receive it.
void ReportMidiEvent(benchmark::State& state) {
  Rig<Kelm> rig(sim::SimModel::Kelm());
  rig.device->MidiAppInputDisabled = false;
  Watch midi(EventKeys::MidiMessageReceived);
  std::vector<Frame> reports;
  for (int v = 0; v < 128; ++v)
    reports.push_back(wire({0x04, 0x00, 0xE2, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)}));
  std::size_t i = 0;
  runReports(state, rig, [&]() -> const Frame& { return reports[i++ % reports.size()]; });

  const int last = static_cast<int>((i - 1) % reports.size());
  if (midi.count != state.iterations() || rig.device->Extensions[0]->FaderNPosition(3) != (last * 128 + last) / 4)
    fail(state, "the fader moves did not reach the fader unit");
}
BENCHMARK(ReportMidiEvent);

// The reply to the status request, with the active preset changing each
// time, so that every report also announces the new preset.
void ReportStatusReply(benchmark::State& state) {
  Rig<Kelm> rig(sim::SimModel::Kelm());
  Watch changed(EventKeys::ActivePresetChanged);
  const std::vector<Frame> reports{wire({0x08, 0x2A, 0x21, 0x01, 0, 1, 0x10, 3}),
                                   wire({0x08, 0x2A, 0x21, 0x01, 0, 2, 0x10, 3})};
  std::size_t i = 0;
  runReports(state, rig, [&]() -> const Frame& { return reports[i++ % reports.size()]; });

  const auto current = rig.device->CurrentPreset();
  if (changed.count != state.iterations() || !current || current->ID != static_cast<int>((i - 1) % 2 + 1))
    fail(state, "the status replies did not change the active preset");
}
BENCHMARK(ReportStatusReply);

// The unit-status reply of the connection clock: the transport unit and
// fader unit 0 present, nothing changed (as every seventh tick).
void ReportUnitStatusReply(benchmark::State& state) {
  Rig<Kelm> rig(sim::SimModel::Kelm());
  const Frame report = wire({0x0C, 0x2A, 0x2D, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  rig.receive(report);  // the first one changes the presence; the rest repeat it
  rig.loop.runUntilIdle();
  rig.ctl.clearReceived();
  runReports(state, rig, [&]() -> const Frame& { return report; });

  if (!rig.device->Transport->IsConnected() || !rig.device->Extensions[0]->IsConnected() ||
      rig.device->Extensions[1]->IsConnected() || !rig.ctl.received().empty())
    fail(state, "the unit-status replies were not read as the same presence");
}
BENCHMARK(ReportUnitStatusReply);

// One chunk of a preset bank being read. The controller stays silent; the
// benchmark hands the engine the chunks in the order it asks for them, and
// asks for the bank again once it is complete, so that the figure is the
// mean over the chunks of whole bank reads (the engine's next chunk request
// included).
void ReportBankChunk(benchmark::State& state) {
  Rig<Kelm> rig(sim::SimModel::Kelm());
  rig.ctl.dropChunkReply = [](std::uint8_t, std::uint8_t, int) { return true; };
  Watch read(EventKeys::BankRead);
  const auto& data = rig.ctl.bank(kBank);
  std::vector<Frame> chunks;
  for (std::size_t c = 0; c * kChunkBytes < data.size(); ++c) {
    Frame r{0x20, 0x00, 0xE3, kBank, static_cast<std::uint8_t>(c), 0x00, 0x00};
    for (std::size_t b = c * kChunkBytes; b < (c + 1) * kChunkBytes; ++b) r.push_back(b < data.size() ? data[b] : 0);
    chunks.push_back(wire(std::move(r)));
  }
  std::size_t c = 0;
  runReports(state, rig, [&]() -> const Frame& {
    if (c == 0) rig.device->ReadPresetBank(kBank);
    const Frame& f = chunks[c];
    c = (c + 1) % chunks.size();
    return f;
  });

  const auto lastInfo = read.last();
  const auto whole = state.iterations() / static_cast<std::int64_t>(chunks.size());
  const auto* result = platform::infoValue<BankReadResult>(lastInfo, "Result");
  if (read.count != whole || (whole > 0 && (result == nullptr || result->error || result->rawData != data)))
    fail(state, "the chunks did not make up the bank");
  state.counters["chunks_per_bank"] = static_cast<double>(chunks.size());
}
BENCHMARK(ReportBankChunk);

// ----- a whole bank read -----

template <typename Model>
sim::SimModel simModel();
template <>
sim::SimModel simModel<Kelm>() {
  return sim::SimModel::Kelm();
}
template <>
sim::SimModel simModel<Vorn>() {
  return sim::SimModel::Vorn();
}

// ReadPresetBank, then the virtual loop until the bank's notification comes;
// the simulated controller answers each chunk request at once.
template <typename Model>
void BankRead(benchmark::State& state) {
  Rig<Model> rig(simModel<Model>());
  Watch read(EventKeys::BankRead);
  constexpr int kMaxRounds = 1000;  // a read that settles nowhere is an error, not a hang
  for (auto _ : state) {
    const auto before = read.count.load();
    rig.device->ReadPresetBank(kBank);
    for (int round = 0; read.count == before && round < kMaxRounds; ++round) rig.loop.runUntilIdle();
    state.PauseTiming();
    rig.tidy();
    state.ResumeTiming();
    if (read.count == before) {
      fail(state, "the bank read did not end");
      break;
    }
  }

  const auto lastInfo = read.last();
  const auto* result = platform::infoValue<BankReadResult>(lastInfo, "Result");
  if (read.count != state.iterations() || result == nullptr || result->error || result->rawData != rig.ctl.bank(kBank))
    fail(state, "the bank read did not bring the controller's bank");
  const int chunks = rig.device->FlashBankParts + 1;
  state.counters["bank_bytes"] = rig.device->DataBankSize;
  state.counters["chunks"] = chunks;
  // CPU time per chunk (request, reply and parsing).
  state.counters["per_chunk"] = benchmark::Counter(static_cast<double>(state.iterations()) * chunks,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BankRead, Kelm)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BankRead, Vorn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trimvane::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return trimvane::bench::failed ? 1 : 0;
}
