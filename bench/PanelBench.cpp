// The cost of redrawing each model's panel view, each beside its floor:
// drawing one pre-rendered image of the view's size into the same target.
// At device-pixel ratios 1 and 2 (four times the pixels), it measures a
// full repaint at rest, a full repaint with every light on, a full repaint
// in which every light has just come on (or gone off), and the redraw of
// the region one fader's move asks for. The views keep their pictures
// between repaints as on screen; the counter "floor_ratio" is each figure
// divided by its floor. Run from a Release build (see
// CMakeLists.txt); the picture is painted into images on the offscreen
// platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "panel/KelmView.h"
#include "panel/VornView.h"
#include "panelstate/PanelState.h"

namespace {

using namespace trimvane;
using Clock = std::chrono::steady_clock;

// The floor's time per iteration for each view and ratio, measured first.
std::map<std::pair<std::string, double>, double> g_floor;

QImage Target(QSize size, double ratio) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  return image;
}

template <typename Panel>
void ResetState() {
  for (const PanelFlagName& f : Panel::Flags()) *f.flag = false;
  for (const PanelAngleName& a : Panel::Angles()) *a.angle = 0;
  for (int i = 0; i < 8; ++i) {
    Panel::SetFaderPosition(i, kRawFaderCentre);
    *Panel::FaderTouchOf(i) = false;
  }
}

// Times the loop body and sets the counters: seconds per iteration beside
// the floor's.
template <typename Body>
void Measure(benchmark::State& state, const std::string& view, double ratio, bool isFloor, Body body) {
  const Clock::time_point start = Clock::now();
  for (auto _ : state) body();
  const double perIteration =
      std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  const auto key = std::make_pair(view, ratio);
  if (isFloor) g_floor[key] = perIteration;
  const auto floor = g_floor.find(key);
  if (floor != g_floor.end() && floor->second > 0) state.counters["floor_ratio"] = perIteration / floor->second;
}

enum class Case { Floor, Rest, AllLit, AllLightsSwitch, FaderMove };

template <typename View, typename Panel>
void Redraw(benchmark::State& state, const char* name, int width, int height, Case what) {
  const double ratio = static_cast<double>(state.range(0));
  ResetState<Panel>();
  View view;
  view.resize(width, height);
  QImage target = Target(view.size(), ratio);
  {
    // The first paint keeps the static picture, as the first paint on
    // screen does.
    QPainter painter(&target);
    view.Paint(painter);
  }
  const std::string key = name;
  // Paints the view into the target, within `clip` when one is given.
  auto repaint = [&](const QRegion& clip = QRegion()) {
    QPainter painter(&target);
    if (!clip.isEmpty()) painter.setClipRegion(clip);
    view.Paint(painter);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  };
  switch (what) {
    case Case::Floor: {
      const QImage picture = target.copy();
      Measure(state, key, ratio, true, [&] {
        QPainter painter(&target);
        painter.drawImage(QPointF(0, 0), picture);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
      });
      break;
    }
    case Case::Rest:
    case Case::AllLit: {
      if (what == Case::AllLit)
        for (const PanelFlagName& f : Panel::Flags()) *f.flag = true;
      Measure(state, key, ratio, false, [&] { repaint(); });
      break;
    }
    case Case::AllLightsSwitch: {
      // Every light comes on, or goes off again, before each repaint: the
      // repaint redraws all of them.
      bool on = false;
      Measure(state, key, ratio, false, [&] {
        on = !on;
        for (const PanelFlagName& f : Panel::Flags()) *f.flag = on;
        repaint();
      });
      break;
    }
    case Case::FaderMove: {
      // Fader 3 steps between two positions; each step repaints where its
      // cap stood and where it stands now, as the view asks the screen to.
      int raw = kRawFaderCentre;
      Measure(state, key, ratio, false, [&] {
        const double before = *Panel::FaderPositionOf(2);
        raw = raw == kRawFaderCentre ? kRawFaderCentre + 40 : kRawFaderCentre;
        Panel::SetFaderPosition(2, raw);
        const double after = *Panel::FaderPositionOf(2);
        const artwork::LiveAreas::Cap& cap = view.Artwork().Areas->caps[2];
        QRegion region;
        for (double y : {before, after}) region += view.ViewRect({cap.x, y, cap.width, cap.height});
        repaint(region);
      });
      break;
    }
  }
  ResetState<Panel>();
}

void Register() {
  struct Model {
    const char* name;
    void (*run)(benchmark::State&, const char*, int, int, Case);
    int w, h;
  };
  const Model models[] = {
      {"Kelm", [](benchmark::State& s, const char* n, int w, int h, Case c) { Redraw<KelmView, KelmPanel>(s, n, w, h, c); },
       2296, 1266},
      {"Vorn", [](benchmark::State& s, const char* n, int w, int h, Case c) { Redraw<VornView, VornPanel>(s, n, w, h, c); },
       1602, 1302},
  };
  const std::pair<Case, const char*> cases[] = {
      {Case::Floor, "Floor"},
      {Case::Rest, "FullRepaintAtRest"},
      {Case::AllLit, "FullRepaintAllLit"},
      {Case::AllLightsSwitch, "AllLightsSwitch"},
      {Case::FaderMove, "OneFaderMoves"}};
  for (const Model& m : models)
    for (int ratio : {1, 2})
      for (const auto& [what, label] : cases) {
        const std::string name = std::string("BM_") + m.name + "/" + label + "/ratio:" + std::to_string(ratio);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [m, what](benchmark::State& s) { m.run(s, m.name, m.w, m.h, what); })
            ->Arg(ratio)
            ->Unit(benchmark::kMillisecond);
      }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QApplication app(argc, argv);
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
