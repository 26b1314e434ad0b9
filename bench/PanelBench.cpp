// One full repaint of each model's panel view at a large window size:
// background, static layer and live layer, everything drawn anew as on
// screen. Run from a Release build (see CMakeLists.txt); the picture is
// painted into an image on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "panel/KelmView.h"
#include "panel/VornView.h"
#include "panelstate/PanelState.h"

namespace {

using namespace trimvane;

template <typename View>
void Repaint(benchmark::State& state, int width, int height) {
  View view;
  view.resize(width, height);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    view.Paint(painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// A panel in use: some controls lit, caps spread, one fader touched.
void LightUp() {
  for (const char* name : {"IDKnobTranspPlay", "IDKnobFaderLower3", "EncoHighlightVolDDbl", "BtnSelect1Dbl"})
    KelmPanel::SetHighlight(name, true);
  for (const char* name : {"IDKnobTranspPlay", "IDKnobFaderLowerLeft3", "EncoHighlightFader2", "BtnSolo1Dbl"})
    VornPanel::SetHighlight(name, true);
  for (int i = 0; i < 8; ++i) {
    KelmPanel::SetFaderPosition(i, 512 * i);
    VornPanel::SetFaderPosition(i, 4096 - 512 * i);
  }
  KelmPanel::FaderTouch2 = VornPanel::FaderTouch5 = true;
  KelmPanel::AngleJog = 35;
  VornPanel::AnglePot4 = -70;
}

void BM_KelmRepaint(benchmark::State& state) { Repaint<KelmView>(state, 2296, 1266); }
void BM_VornRepaint(benchmark::State& state) { Repaint<VornView>(state, 1602, 1302); }
BENCHMARK(BM_KelmRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VornRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QApplication app(argc, argv);
  LightUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
