// The second model's static layer: placed where the design puts it, the
// background only on request, the painter left as it was found.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "artwork/VornBackStatic.h"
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

TEST(VornBackStaticTest, AnInactivePainterPaintsNothing) {
  QPainter idle;
  VornBackStatic::Draw(idle, true, 1, 1, 0, 0);
  EXPECT_FALSE(idle.isActive());
}

}  // namespace
}  // namespace trimvane::test
