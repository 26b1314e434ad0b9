// Trimvane with a simulated Kelm and Vorn attached: for trying the windows and
// taking screenshots without hardware. Test support only; not installed.
#include "app/AppDelegate.h"
#include "sim/SimController.h"

int main(int argc, char** argv) {
  using namespace trimvane;
  sim::SimHidBackend backend;  // delivers on whatever main loop runs
  sim::SimController kelm(sim::SimModel::Kelm());
  sim::SimController vorn(sim::SimModel::Vorn());
  // Measuring runs for the automatic fader calibration, each closer to even.
  vorn.calibrationRuns = std::vector<std::array<int, 8>>{
      {20, -16, 2, 2, 29, -25, 2, 2}, {13, -9, 2, 2, 13, -9, 2, 2}, {6, -4, 2, 2, 7, -5, 2, 2}};
  return RunApplication(argc, argv, backend, QStringLiteral("Trimvane (simulated controllers)"),
                        [&](AppDelegate&) {
                          backend.attach(kelm);
                          backend.attach(vorn);
                        });
}
