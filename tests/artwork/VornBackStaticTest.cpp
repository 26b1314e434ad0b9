// The second model's static layer: placed where the design puts it, the
// background only on request, the painter left as it was found.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "artwork/VornBackStatic.h"
#include "artwork/VornShapes.h"
#include "VornArtworkSupport.h"

namespace trimvane::test {
namespace {

TEST(VornBackStaticTest, PaintsTheLineArtWhereTheDesignPutsIt) {
  const QImage image = vornImage([](QPainter& p) { VornBackStatic::Draw(p, false, 2, 2, 0, 0); });
  const QColor white(255, 255, 255);
  // The main rectangle's top edge, a separator's widest point, the 0 dB
  // tick's thickest point, an encoder ring's outer arc at its top, a fader
  // slot's left side.
  EXPECT_TRUE(near(at(image, 300, 632.26), white));
  EXPECT_TRUE(near(at(image, 115.58, 472.78), white));
  EXPECT_TRUE(near(at(image, 115.79, 305.92), white));
  // Lines 1.42 pixels wide straddle pixels: mostly covered, white.
  EXPECT_GE(brightestAround(image, 154.65, 553.11 + 33.86).alpha(), 180);
  EXPECT_GE(brightestAround(image, 154.635 - 3.685, 222.98).alpha(), 180);
  // Nothing between the shapes: inside a slot, inside a ring, beside the
  // separator, in the gap between the two rectangles, right of strip 8's
  // slot where no scale stands.
  for (const QPointF& p : {QPointF(76.685, 222.98), QPointF(232.6, 553.11), QPointF(117.5, 472.78),
                           QPointF(687.27, 300), QPointF(660, 305.92)}) {
    EXPECT_EQ(at(image, p.x(), p.y()).alpha(), 0) << p.x() << ", " << p.y();
  }
}

TEST(VornBackStaticTest, BackgroundReplacesWhatLiesBeneathWithinTheCanvasOnly) {
  const QColor red(200, 0, 0);
  const QImage without = vornImage([](QPainter& p) { VornBackStatic::Draw(p, false, 2, 2, 0, 0); }, red);
  const QImage with = vornImage([](QPainter& p) { VornBackStatic::Draw(p, true, 2, 2, 0, 0); }, red);
  EXPECT_EQ(at(without, 5, 5), red);
  EXPECT_EQ(at(with, 5, 5), QColor(0, 0, 0));
  EXPECT_EQ(at(with, 800.2, 300), QColor(0, 0, 0));
  // The art stays white on it.
  EXPECT_TRUE(near(at(with, 300, 632.26), QColor(255, 255, 255)));
}

TEST(VornBackStaticTest, OffsetsAndUnequalScalesMoveAndStretchThePicture) {
  // Twice as wide as high: the top edge's line stays 0.71 high in y.
  QImage image(1602 + 40, 651 + 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    VornBackStatic::Draw(p, false, 2, 1, 40, 20);
  }
  // The top edge at y 20 + (651 - 632.26), 0.71 high; the left edge at
  // x 40 + 2 * 19.30, 1.42 wide.
  EXPECT_GT(image.pixelColor(40 + 600, 20 + 18).alpha(), 100);
  EXPECT_EQ(image.pixelColor(40 + 600, 20 + 25).alpha(), 0);
  EXPECT_GT(image.pixelColor(78, 300).alpha(), 100);
}

TEST(VornBackStaticTest, LeavesThePainterAsItFoundItAndPaintsAlikeEveryTime) {
  for (bool background : {false, true}) {
    QImage image(801, 651, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.translate(3, 4);
    p.setBrush(QColor(1, 2, 3));
    p.setPen(QColor(4, 5, 6));
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const PainterState before = stateOf(p);
    VornBackStatic::Draw(p, background, 1, 1, 0, 0);
    EXPECT_EQ(stateOf(p), before) << background;
  }
  const auto draw = [](QPainter& p) { VornBackStatic::Draw(p, false, 1.5, 1.5, 0.5, 0.25); };
  EXPECT_EQ(vornImage(draw), vornImage(draw));
}

// The ring band's ends: the arcs' ends, the flat between the two corners
// and the lowest point, to the hundredth, on both sides.
TEST(VornBackStaticTest, TheRingBandEndsWhereTheDesignPutsThem) {
  const QPainterPath band = artwork::ringBand({0, 0}).qt();
  std::vector<QPointF> onCurve;
  for (int i = 0; i < band.elementCount(); ++i) {
    const QPainterPath::Element e = band.elementAt(i);
    if (e.type == QPainterPath::CurveToElement) {
      i += 2;
      onCurve.emplace_back(band.elementAt(i).x, band.elementAt(i).y);
    } else {
      onCurve.emplace_back(e.x, e.y);
    }
  }
  for (const QPointF right : {QPointF(15.66, -30.02), QPointF(14.00, -26.90), QPointF(13.77, -29.47),
                              QPointF(13.42, -28.86)}) {
    for (const QPointF p : {right, QPointF(-right.x(), right.y())}) {
      double nearest = 1e9;
      for (QPointF q : onCurve) nearest = std::min(nearest, std::hypot(q.x() - p.x(), q.y() - p.y()));
      EXPECT_LE(nearest, 0.01) << p.x() << ", " << p.y();
    }
  }
  const QRectF box = band.boundingRect();
  EXPECT_NEAR(box.top(), -30.18, 0.01);  // the lowest point, y upwards
  EXPECT_NEAR(box.bottom(), 33.86, 0.01);
  EXPECT_NEAR(box.left(), -33.86, 0.01);
  EXPECT_NEAR(box.right(), 33.86, 0.01);
}

// The scale labels as glyphs in their own boxes: the short minus of -24 and
// -48 set low, the longer one of -inf centred on the sign, the sign 7.24
// wide; semi-bold figures, the lighter +7.
TEST(VornBackStaticTest, TheScaleLabelsHaveTheirGlyphBoxesAndWeights) {
  const DesignWindow::Draw draw = [](QPainter& p, double s, double ox, double oy) {
    VornBackStatic::Draw(p, false, s, s, ox, oy);
  };
  // Scale 3 of 7: every label stands 2 x 77.95 further right than scale 1's.
  for (double shift : {0.0, 155.9}) {
    const DesignWindow w(651, {105 + shift, 80, 20, 45}, 20, draw);
    // -48: the minus 1.62 long, 0.55 thick, 1.14 to 1.69 above the baseline
    // (120.33); nothing at the figures' mid-height beside them.
    EXPECT_NEAR(w.inkAlongRow(121.745, 110.5 + shift, 113.5 + shift), 1.62, 0.08) << shift;
    EXPECT_LT(w.inkAlongRow(122.45, 110.5 + shift, 113.5 + shift), 0.05) << shift;
    EXPECT_LT(w.inkAlongRow(121.3, 110.5 + shift, 113.5 + shift), 0.05) << shift;
    // -inf: the minus 2.23 long at the sign's middle height, the sign 7.24
    // wide from 113.12.
    EXPECT_NEAR(w.inkAlongRow(90.735, 109.5 + shift, 112.8 + shift), 2.23, 0.08) << shift;
    double from = 1e9, to = -1e9;
    for (double y = 89.3; y < 92.3; y += 0.05) {
      const auto [left, right] = w.inkSpan(y, 112.7 + shift, 121 + shift, 100);
      if (right == 0) continue;
      from = std::min(from, left);
      to = std::max(to, right);
    }
    EXPECT_NEAR(from, 113.12 + shift, 0.08) << shift;
    EXPECT_NEAR(to, 120.36 + shift, 0.08) << shift;
  }
  const DesignWindow minus24(651, {105, 180, 20, 12}, 20, draw);
  EXPECT_NEAR(minus24.inkAlongRow(185.605, 110.5, 113.5), 1.62, 0.08);
  EXPECT_LT(minus24.inkAlongRow(186.5, 110.5, 113.5), 0.05);

  // Weights: the stem of the d of 0 dB (right of its counter) is semi-bold,
  // 0.65 to 0.70; the plus of +7 is lighter, its upright bar 0.45.
  const DesignWindow zeroDb(651, {105, 305, 20, 12}, 20, draw);
  EXPECT_NEAR(zeroDb.inkAlongRow(310.9, 116.95, 118.2), 0.675, 0.05);
  const DesignWindow plus7(651, {105, 360, 20, 12}, 20, draw);
  EXPECT_NEAR(plus7.inkAlongRow(364.6, 112.5, 114.6), 0.45, 0.04);
  EXPECT_NEAR(plus7.inkAlongRow(365.79, 110.5, 115.5), 3.61, 0.08);
}

TEST(VornBackStaticTest, AnInactivePainterPaintsNothing) {
  QPainter idle;
  VornBackStatic::Draw(idle, true, 1, 1, 0, 0);
  EXPECT_FALSE(idle.isActive());
}

}  // namespace
}  // namespace trimvane::test
