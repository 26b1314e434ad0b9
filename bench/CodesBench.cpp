// Opening the first model's code editor with its banks coming in: from the
// Codes button to the 183-row table painted once. The application runs on
// the virtual clock with the first model's page open and its simulated
// controller connected, on the offscreen platform.
//  - CodesOpenBanksHeld: the banks are announced at once, as when the link
//    has read them: the window's own cost (creation, the key list built from
//    both images, the table laid out and painted).
//  - CodesOpenWithBankRead: the same with the two banks read from the
//    simulated controller over the engine, chunk by chunk.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <memory>

#include "BenchSupport.h"
#include "KelmPageRig.h"
#include "app/AppDelegate.h"
#include "app/DevicePages.h"
#include "app/ViewControllerDeviceSelection.h"
#include "codes/CodeTable.h"
#include "codes/WinCodes.h"
#include "link/Brix.h"
#include "link/DataBank.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"
#include "sim/SimController.h"
#include "ui/Shared.h"

namespace trimvane::bench {
namespace {

struct CodesRig : KelmPageRig {
  CodesRig() : KelmPageRig(5) {}
  WinCodes* window() const { return page != nullptr ? dynamic_cast<WinCodes*>(page->currentDialog.get()) : nullptr; }
};

void announce(std::uint8_t bank, std::vector<std::uint8_t> data) {
  platform::NotificationCenter::defaultCenter().post(EventKeys::BankRead,
                                                     {{"Result", BankReadResult{bank, std::move(data), false}}});
}

void openCodes(benchmark::State& state, bool readBanks) {
  CodesRig rig;
  if (rig.page == nullptr) {
    fail(state, "the page did not open");
    return;
  }
  const auto presetBank = rig.ctl.bankCopy(5);
  const auto huiBank = rig.ctl.bankCopy(19);
  if (!readBanks) rig.ctl.setAnswering(sim::SimController::Answer::BankRead, false);
  for (auto _ : state) {
    rig.page->OpenDialog("WinCodes");
    if (readBanks) {
      rig.settle(2.0);
    } else {
      rig.settle(0);
      announce(5, presetBank);
      announce(19, huiBank);
      rig.settle(0);
    }
    WinCodes* w = rig.window();
    if (w == nullptr || w->model()->rowCount() != 183) {
      fail(state, "the table did not fill");
      break;
    }
    // The table as the user first sees it.
    benchmark::DoNotOptimize(w->grab());

    state.PauseTiming();
    rig.page->CloseDialog();
    rig.settle(0);
    rig.ctl.clearReceived();
    state.ResumeTiming();
  }
}

void CodesOpenBanksHeld(benchmark::State& state) { openCodes(state, false); }
void CodesOpenWithBankRead(benchmark::State& state) { openCodes(state, true); }
BENCHMARK(CodesOpenBanksHeld)->Unit(benchmark::kMillisecond);
BENCHMARK(CodesOpenWithBankRead)->Unit(benchmark::kMillisecond);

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
