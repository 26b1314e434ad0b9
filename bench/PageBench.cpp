// The controller's MIDI as the device page mirrors it: one report from the
// transport's input-report callback, through the engine's parse on the main
// queue and the units' handlers, to the page's panel state and the panel
// view marked for redraw. The application runs on the virtual clock with the
// first model's page open and its simulated controller connected, on the
// offscreen platform; the redraw itself is not part of the figure (see
// panel_bench for that).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <cmath>
#include <memory>

#include "BenchSupport.h"
#include "KelmPageRig.h"
#include "app/AppDelegate.h"
#include "app/DevicePages.h"
#include "app/ViewControllerDeviceSelection.h"
#include "link/HIDDevice.h"
#include "panelstate/PanelState.h"
#include "sim/SimController.h"
#include "ui/Shared.h"

namespace trimvane::bench {
namespace {

constexpr std::int64_t kTidyEvery = 4096;  // iterations between two clean-ups outside the timing

using PageRig = KelmPageRig;

// Fader 1 of the shown unit moved by the controller: pitch bend on channel 0
// and cable 0, a new position each time.
void PageFaderReport(benchmark::State& state) {
  PageRig rig;
  if (rig.page == nullptr || rig.page->CurrentDevice->connectionState() != ConnectionState::connected) {
    fail(state, "the page did not open connected");
    return;
  }
  HIDDevice& transport = *rig.page->CurrentDevice->usbDev();
  std::vector<Frame> reports;
  for (int v = 0; v < 128; ++v)
    reports.push_back(wire({0x04, 0x00, 0xE0, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)}));
  std::size_t i = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    transport.hidInputReport(reports[i++ % reports.size()]);
    rig.sim.loop.runUntilIdle();
    if (++n % kTidyEvery == 0) {
      // Paints the coalesced redraw request and drops the frames the
      // controller recorded, outside the timing.
      state.PauseTiming();
      rig.ctl.clearReceived();
      QApplication::sendPostedEvents();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());

  const int last = static_cast<int>((i - 1) % reports.size());
  const double expected = ((last * 128 + last) / 4 - 2048) / 14.2 + KelmPanel::FaderCentre;
  if (std::abs(KelmPanel::FaderPosition1 - expected) > 1e-9) fail(state, "the fader moves did not reach the panel");
}
BENCHMARK(PageFaderReport);

}  // namespace
}  // namespace trimvane::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return trimvane::bench::failed ? 1 : 0;
}
