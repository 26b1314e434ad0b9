#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "PanelFixture.h"
#include "panel/KelmView.h"
#include "panel/VornView.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// The pitch-bend frame the controller receives for a fader position.
Frame bend(int cable, int fader, int position) {
  const int value = std::min(position * 4, 16383);
  return {0x04, static_cast<std::uint8_t>(cable), static_cast<std::uint8_t>(0xE0 | (fader - 1)),
          static_cast<std::uint8_t>(value & 0x7F), static_cast<std::uint8_t>(value >> 7)};
}

// Gathers the regions of the paint events a widget receives.
struct PaintRegions : QObject {
  QRegion region;
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      region += static_cast<QPaintEvent*>(e)->region();
      ++paints;
    }
    return false;
  }
};

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      most = std::max({most, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                       std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
    }
  }
  return most;
}

class PanelViewTest : public PanelFixture {
 protected:
  // The view of the model, painted at a size.
  template <typename View>
  std::unique_ptr<View> view(int w, int h) {
    auto v = std::make_unique<View>();
    v->resize(w, h);
    paint(*v);
    return v;
  }
  std::vector<Frame> bends(const sim::SimController& ctl) const { return ctl.receivedStartingWith({0x04}); }

  // The view of the model, shown at a size, painted once, and watched for
  // the regions it is asked to repaint from now on.
  template <typename View>
  std::unique_ptr<View> shown(int w, int h, PaintRegions& regions) {
    auto v = view<View>(w, h);
    v->show();
    EXPECT_TRUE(spinUntil([&] { return v->isVisible(); }));
    QApplication::processEvents();
    v->installEventFilter(&regions);
    return v;
  }
  // The view painted whole at a device-pixel ratio.
  static QImage paintAt(PanelView& v, double ratio) {
    QImage image(static_cast<int>(v.width() * ratio), static_cast<int>(v.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    v.Paint(painter);
    return image;
  }
};

TEST_F(PanelViewTest, TheViewScalesThePictureUniformlyAndCentresIt) {
  const struct {
    bool kelm;
    int w, h;
    double scale, x, y;
  } cases[] = {
      {true, 2296, 1266, 2.0, 0, 0},     {true, 1148, 1000, 1.0, 0, 183.5}, {true, 574, 633, 0.5, 0, 158.25},
      {true, 2296, 633, 1.0, 574, 0},    {false, 801, 651, 1.0, 0, 0},      {false, 1602, 651, 1.0, 400.5, 0},
      {false, 1602, 1302, 2.0, 0, 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<PanelView> v;
    if (c.kelm)
      v = view<KelmView>(c.w, c.h);
    else
      v = view<VornView>(c.w, c.h);
    EXPECT_DOUBLE_EQ(v->DrawScale(), c.scale) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(v->DrawOffsetX(), c.x) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(v->DrawOffsetY(), c.y) << c.w << "x" << c.h;
  }
}

TEST_F(PanelViewTest, TheBackgroundIsThePanelColourOverTheWholeView) {
  auto k = view<KelmView>(1148, 1000);  // margins above and below the picture
  const QImage ki = paint(*k);
  for (QPoint p : {QPoint(0, 0), QPoint(1147, 999), QPoint(574, 20), QPoint(574, 990)})
    EXPECT_EQ(ki.pixelColor(p), QColor(17, 17, 17)) << p.x() << "," << p.y();
  auto v = view<VornView>(1602, 651);
  const QImage vi = paint(*v);
  for (QPoint p : {QPoint(0, 0), QPoint(1601, 650), QPoint(200, 300), QPoint(1400, 300)})
    EXPECT_EQ(vi.pixelColor(p), QColor(0, 0, 0)) << p.x() << "," << p.y();
}

TEST_F(PanelViewTest, ConstructingAViewMakesItTheHoldersView) {
  auto first = std::make_unique<KelmView>();
  EXPECT_EQ(KelmPanel::View, first.get());
  auto second = std::make_unique<KelmView>();
  EXPECT_EQ(KelmPanel::View, second.get());
  auto vorn = std::make_unique<VornView>();
  EXPECT_EQ(VornPanel::View, vorn.get());
  EXPECT_EQ(KelmPanel::View, second.get());
}

// A click at each control's centre posts that control, in both models; the
// names are the model's highlight flags and the numbers are distinct.
TEST_F(PanelViewTest, AClickAtEachControlsCentrePostsThatControl) {
  for (bool isKelm : {true, false}) {
    std::unique_ptr<PanelView> v;
    if (isKelm)
      v = view<KelmView>(1148 * 3 / 2, 633 * 2);
    else
      v = view<VornView>(801 * 2, 651 * 3 / 2);
    const std::size_t count = isKelm ? 45 : 44;
    ASSERT_EQ(v->lsVectorElements.size(), count);
    std::set<int> ids;
    for (const VectorElementPtr& e : v->lsVectorElements) {
      EXPECT_NE(v->Model().Flag(e->StringID), nullptr) << e->StringID;
      ids.insert(e->ID);
      PostRecorder clicks(EventKeys::ButtonClicked);
      click(*v, widgetPoint(*v, e->Path.boundingRect().center()));
      ASSERT_EQ(clicks.elements().size(), 1u) << e->StringID;
      EXPECT_EQ(clicks.elements()[0], e) << e->StringID;
      EXPECT_EQ(clicks.posts[0].size(), 1u);  // "Result" alone
    }
    EXPECT_EQ(ids.size(), count);
  }
}

TEST_F(PanelViewTest, ClicksHitTheControlsWhereTheTablesPutThem) {
  const struct {
    bool kelm;
    int w, h;
    QPointF up;  // view point from the bottom-left corner, y up
    const char* name;
    int id;
  } cases[] = {
      {true, 1148, 1000, {100, 250}, "IDKnobFaderLower1", 191},  // design (100, 66.5)
      {true, 1148, 633, {77, 99.5}, "IDKnobFaderLeft1", 189},
      {true, 1148, 633, {111, 99.5}, "IDKnobFaderRight1", 190},
      {true, 1148, 633, {655, 99.5}, "IDKnobFaderRight8", 164},
      {true, 1148, 633, {783, 267}, "IDKnobTranspEQShift", 121},
      {true, 1148, 633, {1080, 157}, "IDKnobTranspBankLeft", 126},
      {true, 1148, 633, {945, 91}, "IDKnobTranspPlay", 100},
      {true, 1148, 633, {1083, 483}, "IDKnobTransp3", 115},
      {true, 1148, 633, {1075, 537}, "IDKnobTransp1", 113},
      {true, 1148, 633, {1074, 425}, "IDKnobTransp5", 117},
      {true, 1148, 633, {1061, 494}, "", 0},  // beside key 3's rounded corner
      {true, 1148, 1000, {100, 20}, "", 0},   // the margin under the picture
      {true, 1148, 633, {700, 300}, "", 0},   // between the controls
      {false, 801, 651, {60, 486}, "IDKnobFaderLeft1", 172},
      {false, 801, 651, {740, 200}, "IDKnobTranspPlay", 100},
      {false, 801, 651, {400, 300}, "", 0},
      {false, 801, 651, {60, 458}, "IDKnobFaderLowerLeft1", 174},
      {false, 801, 651, {94, 458}, "IDKnobFaderLower1", 175},
      {false, 801, 651, {639, 486}, "IDKnobFaderRight8", 184},
      {false, 801, 651, {739, 591}, "IDKnobTransp1", 113},
      {false, 801, 651, {739, 47}, "IDKnobTranspBankRight", 125},
      {false, 1602, 651, {100, 300}, "", 0},  // the margin beside the picture
  };
  for (const auto& c : cases) {
    std::unique_ptr<PanelView> v;
    if (c.kelm)
      v = view<KelmView>(c.w, c.h);
    else
      v = view<VornView>(c.w, c.h);
    PostRecorder clicks(EventKeys::ButtonClicked);
    click(*v, QPointF(c.up.x(), c.h - c.up.y()));
    if (c.id == 0) {
      EXPECT_TRUE(clicks.elements().empty()) << c.up.x() << "," << c.up.y();
    } else {
      ASSERT_EQ(clicks.elements().size(), 1u) << c.name;
      EXPECT_EQ(clicks.elements()[0]->StringID, c.name);
      EXPECT_EQ(clicks.elements()[0]->ID, c.id);
    }
  }
}

TEST_F(PanelViewTest, BeforeTheFirstPaintAClickUsesScale1AndNoOffset) {
  KelmView v;
  v.resize(2296, 1266);  // not painted: the transform is still the initial one
  PostRecorder clicks(EventKeys::ButtonClicked);
  click(v, QPointF(100, 1266 - 66.5));
  ASSERT_EQ(clicks.elements().size(), 1u);
  EXPECT_EQ(clicks.elements()[0]->StringID, "IDKnobFaderLower1");
}

// Fader 3 of the first model stands at x 238.28 .. 262.03 from the cap's y.
TEST_F(PanelViewTest, AFaderDragWritesTheActiveUnitAndTheControllerReceivesThePitchBend) {
  Shared::CurrentDevice = kelm;
  auto& unit = *kelm->Extensions[0];
  // As the controller reported it: the unit holds it and the cap shows it.
  unit.SetFaderPosition(2, 1000);
  KelmPanel::SetFaderPosition(2, 1000);  // cap at 249.0
  auto v = view<KelmView>(574, 633);  // scale 0.5
  const QPointF start = widgetPoint(*v, {250, 270});
  // 12 points up (the drag begins there), then back to 10 points up.
  drag(*v, {start, start + QPointF(0, -12), start + QPointF(0, -10)});
  EXPECT_EQ(unit.FaderNPosition(3), 1284);
  // Every step of the drag moved the motor fader; the release at the same
  // place sends nothing more.
  EXPECT_EQ(bends(kelmCtl), (std::vector<Frame>{bend(0, 3, 1340), bend(0, 3, 1284)}));
  EXPECT_EQ(v->currentFaderDrag, 3);
  EXPECT_EQ(v->currentFaderStart, 1000);

  // Down beyond the bottom at scale 1: -420, which the unit makes 0.
  kelmCtl.clearReceived();
  unit.SetFaderPosition(2, 1000);
  auto big = view<KelmView>(1148, 633);
  const QPointF s2 = widgetPoint(*big, {250, 270});
  drag(*big, {s2, s2 + QPointF(0, 100)});
  EXPECT_EQ(unit.FaderNPosition(3), 0);
  EXPECT_EQ(bends(kelmCtl), std::vector<Frame>{bend(0, 3, 0)});
}

TEST_F(PanelViewTest, AFaderDraggedToTheTopSendsTheHighestPitchBend) {
  Shared::CurrentDevice = vorn;
  auto& unit = *vorn->Extensions[0];
  auto v = view<VornView>(801, 651);
  // Fader 8 at x 610.45, cap drawn at 198.9; up by 400 design units.
  const QPointF s = widgetPoint(*v, {620, 220});
  drag(*v, {s, s + QPointF(0, -400)});
  EXPECT_EQ(unit.FaderNPosition(8), 4096);
  // 16383: no pitch bend beyond the 14-bit range, the controller's 4095.
  EXPECT_EQ(bends(vornCtl), (std::vector<Frame>{{0x04, 0x00, 0xE7, 0x7F, 0x7F}}));
}

TEST_F(PanelViewTest, ADragMovesTheFaderOfTheActiveUnitOnItsCable) {
  Shared::CurrentDevice = kelm;
  kelm->setActiveExtension(kelm->Extensions[3]);
  auto v = view<KelmView>(1148, 633);
  // Fader 7 at x 550.12: the first in the list.
  const QPointF s = widgetPoint(*v, {560, 330});
  drag(*v, {s, s + QPointF(0, -10)});
  // From the cap drawn at mid-travel, 10 units up.
  EXPECT_EQ(kelm->Extensions[3]->FaderNPosition(7), 2190);
  EXPECT_EQ(kelm->Extensions[0]->FaderNPosition(7), 0);
  EXPECT_EQ(bends(kelmCtl), std::vector<Frame>{bend(3, 7, 2190)});
}

TEST_F(PanelViewTest, ADragKeepsItsFaderWhateverThePointerCrosses) {
  Shared::CurrentDevice = kelm;
  auto v = view<KelmView>(1148, 633);
  // Begins on fader 1, wanders sideways over fader 2 and out of the picture.
  const QPointF s = widgetPoint(*v, {90, 330});
  drag(*v, {s, widgetPoint(*v, {170, 340}), widgetPoint(*v, {1000, 350})});
  EXPECT_EQ(kelm->Extensions[0]->FaderNPosition(1), 2332);  // 20 units up from mid-travel
  EXPECT_EQ(kelm->Extensions[0]->FaderNPosition(2), 0);
  for (const Frame& f : bends(kelmCtl)) EXPECT_EQ(f[2], 0xE0);

  // Begins beside every fader and then crosses one: nothing moves.
  kelmCtl.clearReceived();
  const QPointF outside = widgetPoint(*v, {120, 330});
  drag(*v, {outside, widgetPoint(*v, {170, 340}), widgetPoint(*v, {170, 400})});
  EXPECT_EQ(v->currentFaderDrag, 0);
  EXPECT_TRUE(bends(kelmCtl).empty());
}

TEST_F(PanelViewTest, TheFaderRectanglesStandWhereTheCapsStoodWhenTheDragBegan) {
  Shared::CurrentDevice = vorn;
  auto v = view<VornView>(801, 651);
  // Before any update every rectangle stands at 198.9.
  for (const auto& [design, fader] : {std::pair{QPointF(70, 220), 1}, std::pair{QPointF(150, 220), 2}}) {
    const QPointF s = widgetPoint(*v, design);
    drag(*v, {s, s + QPointF(0, -10)});
    EXPECT_EQ(v->currentFaderDrag, fader);
  }
  // The cap of fader 1 moves up; a drag at its old place misses it, one at
  // the new place takes it.
  VornPanel::SetFaderPosition(0, 4000);  // cap at 336.56
  const QPointF old = widgetPoint(*v, {70, 210});
  drag(*v, {old, old + QPointF(0, -10)});
  EXPECT_EQ(v->currentFaderDrag, 0);
  const QPointF now = widgetPoint(*v, {70, 350});
  drag(*v, {now, now + QPointF(0, -10)});
  EXPECT_EQ(v->currentFaderDrag, 1);
  ASSERT_EQ(v->lsVectorFaders.size(), 8u);
  EXPECT_EQ(v->lsVectorFaders[0]->Path.boundingRect(), QRectF(64.8, VornPanel::FaderPosition1, 23.75, 48.2));
  EXPECT_EQ(v->lsVectorFaders[0]->StringID, "f");
}

TEST_F(PanelViewTest, TheFirstModelsFaderRectanglesKeepTheirListOrder) {
  KelmView v;
  const int order[] = {7, 1, 3, 4, 2, 5, 6, 8};
  const double xs[] = {550.12, 82.38, 238.28, 316.23, 160.32, 394.18, 472.12, 628.08};
  ASSERT_EQ(v.lsVectorFaders.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(v.lsVectorFaders[i]->ID, order[i]);
    EXPECT_DOUBLE_EQ(v.lsVectorFaders[i]->Path.boundingRect().x(), xs[i]);
    EXPECT_DOUBLE_EQ(v.lsVectorFaders[i]->Path.boundingRect().y(), 322.8);
  }
}

// A fader's hit area is the cap's plain 23.75 x 48.2 rectangle: a press a
// hair inside any corner takes the fader, one a hair outside does not.
TEST_F(PanelViewTest, AFadersHitAreaIsThePlainRectangleCornersIncluded) {
  KelmView kelmView;
  VornView vornView;
  for (PanelView* v : {static_cast<PanelView*>(&kelmView), static_cast<PanelView*>(&vornView)}) {
    for (const VectorElementPtr& f : v->lsVectorFaders) {
      const QRectF r = f->Path.boundingRect();
      EXPECT_NEAR(r.width(), 23.75, 1e-9);
      EXPECT_NEAR(r.height(), 48.2, 1e-9);
      for (QPointF corner : {r.bottomLeft(), r.bottomRight(), r.topLeft(), r.topRight()}) {
        const QPointF inward((r.center().x() - corner.x()) > 0 ? 0.3 : -0.3,
                             (r.center().y() - corner.y()) > 0 ? 0.3 : -0.3);
        EXPECT_TRUE(f->Contains(corner + inward)) << int(f->ID) << " at " << corner.x() << ", " << corner.y();
        EXPECT_FALSE(f->Contains(corner - inward)) << int(f->ID) << " at " << corner.x() << ", " << corner.y();
      }
    }
  }
}

TEST_F(PanelViewTest, AViewWithoutAUsableScaleIgnoresClicksAndDrags) {
  Shared::CurrentDevice = kelm;
  auto v = view<KelmView>(0, 0);
  EXPECT_EQ(v->DrawScale(), 0);
  PostRecorder clicks(EventKeys::ButtonClicked);
  v->Click(QPointF(0, 0));
  v->Click(QPointF(100, -66));
  v->Pan(PanelView::PanPhase::Began, QPointF(0, 0), QPointF(0, -10));
  v->Pan(PanelView::PanPhase::Ended, QPointF(0, 0), QPointF(0, -20));
  EXPECT_TRUE(clicks.elements().empty());
  EXPECT_EQ(v->currentFaderDrag, 0);

  // Resized to nothing in the middle of a drag: the rest of it does nothing.
  v->resize(1148, 633);
  paint(*v);
  const QPointF s = widgetPoint(*v, {90, 330});
  v->Pan(PanelView::PanPhase::Began, s, s + QPointF(0, -10));
  EXPECT_EQ(kelm->Extensions[0]->FaderNPosition(1), 2190);
  v->resize(0, 0);
  paint(*v);
  v->Pan(PanelView::PanPhase::Changed, s, s + QPointF(0, -30));
  v->Pan(PanelView::PanPhase::Changed, s, s);
  v->Pan(PanelView::PanPhase::Ended, s, s + QPointF(0, 40));
  EXPECT_EQ(kelm->Extensions[0]->FaderNPosition(1), 2190);
  EXPECT_EQ(bends(kelmCtl), std::vector<Frame>{bend(0, 1, 2190)});
}

TEST_F(PanelViewTest, WithoutACurrentDeviceADragDoesNothing) {
  auto v = view<KelmView>(1148, 633);
  const QPointF s = widgetPoint(*v, {90, 330});
  drag(*v, {s, s + QPointF(0, -10)});
  EXPECT_TRUE(bends(kelmCtl).empty());
}

TEST_F(PanelViewTest, TheViewIsRedrawnFromTheStateAfterEveryChange) {
  auto v = view<KelmView>(1148, 633);
  v->show();
  ASSERT_TRUE(spinUntil([&] { return v->isVisible(); }));
  QApplication::processEvents();
  int paints = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);
  v->installEventFilter(&counter);

  const QImage before = paint(*v);
  KelmPanel::SetFaderPosition(0, 4096);
  ASSERT_TRUE(spinUntil([&] { return paints > 0; }));
  const QImage capMoved = paint(*v);
  EXPECT_NE(before, capMoved);

  paints = 0;
  KelmPanel::SetHighlight("IDKnobTranspPlay", true);
  ASSERT_TRUE(spinUntil([&] { return paints > 0; }));
  EXPECT_NE(paint(*v), capMoved);

  // Back to where it began: the same picture, nothing kept between paints.
  KelmPanel::SetHighlight("IDKnobTranspPlay", false);
  KelmPanel::SetFaderPosition(0, 2048);
  EXPECT_EQ(paint(*v), before);
  v->removeEventFilter(&counter);
}

TEST_F(PanelViewTest, TheArtworkIsCalledWithTheViewsTransformStaticLayerFirst) {
  auto v = view<KelmView>(1148, 1000);
  std::vector<std::string> calls;
  QTransform given;
  v->SetArtwork({[&](QPainter& p, bool flag, double sx, double sy, double ox, double oy) {
                   calls.push_back("static " + std::to_string(flag) + " " + std::to_string(sx) + " " +
                                   std::to_string(sy) + " " + std::to_string(ox) + " " + std::to_string(oy));
                   given = p.transform();
                 },
                 [&](QPainter&, double sx, double, double, double oy) {
                   calls.push_back("live " + std::to_string(sx) + " " + std::to_string(oy));
                 }});
  paint(*v);
  EXPECT_EQ(calls, (std::vector<std::string>{"static 0 1.000000 1.000000 0.000000 183.500000", "live 1.000000 183.500000"}));
  // The layers get the view's own coordinates.
  EXPECT_TRUE(given.isIdentity());

  // The stand-in puts design (0, 0) at the bottom-left corner of the picture.
  v->SetArtwork(OutlineArtwork(KelmView::Description()));
  QImage image(1148, 1000, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  v->Paint(painter);
  painter.end();
  // Fader 1's cap at raw 0: design (82.38, 178.57) up to 226.77.
  KelmPanel::SetFaderPosition(0, 0);
  QImage moved(1148, 1000, QImage::Format_ARGB32_Premultiplied);
  QPainter again(&moved);
  v->Paint(again);
  again.end();
  const QPoint capCentre(94, static_cast<int>(1000 - 183.5 - 200));
  EXPECT_NE(image.pixelColor(capCentre), moved.pixelColor(capCentre));
  EXPECT_EQ(moved.pixelColor(capCentre), QColor(200, 200, 200));
}

// A change of the live state repaints, over the kept static picture, only
// the region it asks for; what comes out is the picture a fresh view paints
// whole, at device-pixel ratios 1 and 2.
TEST_F(PanelViewTest, ARedrawOfWhatChangedEqualsAFreshFullPaint) {
  for (double ratio : {1.0, 2.0}) {
    for (bool kelmModel : {true, false}) {
      ResetPanelState();
      PaintRegions regions;
      std::unique_ptr<PanelView> v;
      if (kelmModel)
        v = shown<KelmView>(1148, 700, regions);
      else
        v = shown<VornView>(900, 651, regions);
      QImage screen = paintAt(*v, ratio);

      if (kelmModel) {
        for (const char* name : {"IDKnobTranspPlay", "BtnSelect3Dbl", "EncoHighlightVol", "IDKnobTransp4"})
          KelmPanel::SetHighlight(name, true);
        KelmPanel::SetFaderPosition(2, 3500);
        KelmPanel::SetFaderPosition(6, 100);
        KelmPanel::FaderTouch8 = true;
        KelmPanel::AngleJog = 35;
        KelmPanel::AngleEQ2 = -70;
        KelmPanel::Redraw();
      } else {
        for (const char* name : {"IDKnobTranspStop", "BtnSolo2Dbl", "EncoHighlightFader5", "IDKnobTransp3"})
          VornPanel::SetHighlight(name, true);
        VornPanel::SetFaderPosition(0, 4096);
        VornPanel::SetFaderPosition(5, 0);
        VornPanel::FaderTouch8 = true;
        VornPanel::AnglePot4 = 70;
        VornPanel::Redraw();
      }
      ASSERT_TRUE(spinUntil([&] { return regions.paints > 0; }));
      QApplication::processEvents();
      // Only parts of the view are asked for.
      EXPECT_LT(regions.region.boundingRect().height(), v->height() - 100) << ratio;

      // Repainted as the screen repaints: within the region only.
      {
        QPainter painter(&screen);
        painter.setClipRegion(regions.region);
        v->Paint(painter);
      }
      std::unique_ptr<PanelView> fresh;
      if (kelmModel)
        fresh = std::make_unique<KelmView>();
      else
        fresh = std::make_unique<VornView>();
      fresh->resize(v->size());
      EXPECT_LE(largestDifference(screen, paintAt(*fresh, ratio)), 2) << (kelmModel ? "first" : "second")
                                                                       << " model at ratio " << ratio;
      v->removeEventFilter(&regions);
    }
  }
}

// A fader that moves asks for the strip its cap moved along, and a key that
// lights for the key; not for the whole panel.
TEST_F(PanelViewTest, AFaderMoveAsksForAStripNotThePanel) {
  PaintRegions regions;
  auto v = shown<KelmView>(2296, 1266, regions);  // scale 2
  KelmPanel::SetFaderPosition(0, 2048 + 142);     // 10 units up
  ASSERT_TRUE(spinUntil([&] { return regions.paints > 0; }));
  QRect asked = regions.region.boundingRect();
  // Fader 1's cap: x 82.38, 23.75 wide; from y 322.8 to 332.8 + 48.2.
  const QRect cap = v->ViewRect({82.38, 322.8, 23.75, 58.2});
  EXPECT_TRUE(asked.contains(cap.adjusted(2, 2, -2, -2)));
  EXPECT_LE(asked.width(), 23.75 * 2 + 6);
  EXPECT_LE(asked.height(), 58.2 * 2 + 6);

  regions.region = QRegion();
  regions.paints = 0;
  KelmPanel::SetHighlight("IDKnobTranspPlay", true);
  ASSERT_TRUE(spinUntil([&] { return regions.paints > 0; }));
  asked = regions.region.boundingRect();
  EXPECT_LE(asked.width(), 51 * 2 + 6);
  EXPECT_LE(asked.height(), 34 * 2 + 6);
  v->removeEventFilter(&regions);
}

}  // namespace
}  // namespace trimvane::test
