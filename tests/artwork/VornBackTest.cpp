// The second model's live layer over its static layer, on the view's black:
// lit keys and encoders in their colours and nowhere else, the fader caps
// at their heights, the notch rings turned counter-clockwise, the symbols.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "VornArtworkSupport.h"
#include "artwork/VornBack.h"
#include "artwork/VornBackStatic.h"
#include "panelstate/PanelState.h"

namespace trimvane::test {
namespace {

const QColor kOrangeOuter = rgbF(1, 0.412, 0);
const QColor kBlueOuter = rgbF(0, 0.475, 1);
const QColor kOrangeMiddle = rgbF(1, 0.647, 0.404);
const QColor kBlueMiddle = rgbF(0, 0.655, 1);
const QColor kEncoderGrey = rgbF(0.898, 0.898, 0.898);

class VornBackTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    for (const PanelFlagName& f : VornPanel::Flags()) *f.flag = false;
    for (const PanelAngleName& a : VornPanel::Angles()) *a.angle = 0;
    for (int i = 0; i < 8; ++i) {
      *VornPanel::FaderTouchOf(i) = false;
      *VornPanel::FaderPositionOf(i) = 198.9;
    }
  }

  // Both layers as the panel view paints them, on black.
  static QImage picture() {
    return vornImage(
        [](QPainter& p) {
          VornBackStatic::Draw(p, false, kVornScale, kVornScale, 0, 0);
          VornBack::Draw(p, VornPanel{}, kVornScale, kVornScale, 0, 0);
        },
        kBlack);
  }
};

TEST_F(VornBackTest, CopyBlendFacesAreWhiteAndTheCopyStaysWithinThem) {
  const QImage image = picture();
  // Mode Pan and strip 1's Mute key: the two faces painted with the copy
  // blend. White inside; black beside them, between Mode Pan and Mode EQ,
  // and in the corners the rounding cuts off.
  EXPECT_EQ(at(image, 739.33, 591.45), kWhite);
  EXPECT_EQ(at(image, 739.33, 577.0), kBlack);
  EXPECT_EQ(at(image, 723.0, 591.45), kBlack);
  EXPECT_EQ(at(image, 726.7, 582.4), kBlack);
  EXPECT_EQ(at(image, 59.72, 486.9), kWhite);
  EXPECT_EQ(at(image, 44.0, 486.9), kBlack);
  EXPECT_EQ(at(image, 47.1, 477.8), kBlack);
  // The static art painted before the copy is still there: the main
  // rectangle's outline and the separator left of strip 2's keys.
  EXPECT_GE(brightestAround(image, 300, 632.26).alpha(), 250);
  EXPECT_TRUE(near(brightestAround(image, 115.58, 472.78), kWhite));
}

TEST_F(VornBackTest, KeysGlowOrangeThenBlueConfinedToTheirFaces) {
  // Play's face reaches 25.5 either side of its glow centre, past the glow
  // radius of 21.68: its ends take the gradient's last colour.
  VornPanel::IDKnobTranspPlay = true;
  // Strip 3's Solo key: orange and blue, blue painted last; strip 4's
  // Select key orange alone; strip 5's Rec key blue alone.
  VornPanel::IDKnobFaderLowerLeft3 = VornPanel::BtnSolo3Dbl = true;
  VornPanel::IDKnobFaderLower4 = true;
  VornPanel::BtnRec5Dbl = true;
  const QImage image = picture();

  EXPECT_TRUE(near(at(image, 715.5, 203.05), kOrangeOuter));
  EXPECT_TRUE(near(at(image, 739.28 - 0.57 * 21.68, 203.05), kOrangeMiddle, 6));
  EXPECT_EQ(at(image, 712.5, 203.05), kBlack);  // outside the face
  EXPECT_EQ(at(image, 739.28, 258), kWhite);    // Record above stays unlit

  EXPECT_TRUE(near(at(image, 203.6, 458.7), kBlueOuter));
  EXPECT_TRUE(near(at(image, 215.64 - 0.57 * 11.13, 458.7), kBlueMiddle, 6));
  EXPECT_TRUE(near(at(image, 315.6, 458.7), kOrangeOuter));
  EXPECT_TRUE(near(at(image, 393.6, 486.88), kBlueOuter));
  // Neighbours keep plain faces.
  EXPECT_EQ(at(image, 249.66, 458.7), kWhite);
  EXPECT_EQ(at(image, 215.64, 486.88), kWhite);
  EXPECT_EQ(at(image, 739.28, 156.87 + 12), kWhite);
}

TEST_F(VornBackTest, FaderCapsStandAtTheirPositionsWithTheTouchBand) {
  VornPanel::SetFaderPosition(0, 4096);  // top of the travel
  VornPanel::SetFaderPosition(3, 0);     // bottom
  VornPanel::SetFaderPosition(4, 2048);
  VornPanel::FaderTouch4 = true;
  const QImage image = picture();
  const double top = VornPanel::FaderPosition1, bottom = VornPanel::FaderPosition4;
  const double middle = VornPanel::FaderPosition5;
  ASSERT_GT(top, middle);
  ASSERT_LT(bottom, middle);

  // Untouched cap 1 (with its transparency layer) and cap 5: light grey in
  // the middle of the gradient, the lower grey rising to white in between.
  const QColor centreGrey = rgbF(0.894, 0.894, 0.894);
  EXPECT_TRUE(near(at(image, 64.8 + 11.87, top + 24.1), centreGrey, 8));
  EXPECT_TRUE(near(at(image, 376.6 + 11.88, middle + 24.1), centreGrey, 8));
  const double quarter = 0.239 + (1 - 0.239) * (0.25 / 0.47);
  EXPECT_TRUE(near(at(image, 64.8 + 5, top + 0.25 * 48.19), rgbF(quarter, quarter, quarter), 8));
  // Touched cap 4: the orange band.
  EXPECT_TRUE(near(at(image, 298.65 + 11.88, bottom + 24.1), rgbF(1, 0.502, 0), 4));
  // Above cap 1 and below cap 4 the slot shows through.
  EXPECT_EQ(at(image, 64.8 + 2, top + 48.2 + 3), kBlack);
  EXPECT_EQ(at(image, 298.65 + 2, bottom - 3), kBlack);
}

// A point on encoder 1's notch ring: radius r about its pointer centre at
// `degrees` counter-clockwise from +x.
QPointF onEncoder1(double r, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {76.87 + r * std::cos(a), 553.2 + r * std::sin(a)};
}

TEST_F(VornBackTest, EncodersGlowBlueThenOrangeAndTurnTheirNotchesCounterClockwise) {
  VornPanel::EncoHighlightFader1 = VornPanel::EncoHighlightFader1Dbl = true;  // orange wins
  VornPanel::EncoHighlightFader2Dbl = true;
  VornPanel::AnglePot3 = 20;
  VornPanel::AngleVolume = 90;
  const QImage image = picture();
  EXPECT_TRUE(near(at(image, 76.86 + 0.57 * 18.96, 553.21), kOrangeMiddle, 6));
  EXPECT_TRUE(near(at(image, 154.78 + 0.57 * 18.96, 553.21), kBlueMiddle, 6));
  EXPECT_EQ(at(image, 232.7 + 0.57 * 18.96, 553.21), kBlack);
  // No glow outside the outline circle.
  EXPECT_EQ(at(image, 76.86 + 21.5, 553.21), kBlack);

  // At angle 0 a notch's floor lies straight down; turned by 20 degrees it
  // has left.
  const QPointF down = onEncoder1(15.4, -90.7);
  EXPECT_TRUE(near(brightestAround(image, down.x(), down.y()), kEncoderGrey));
  const double shift3 = 232.67 - 76.87;
  EXPECT_EQ(at(image, down.x() + shift3, down.y()), kBlack);
  // The volume encoder turned by +90: that notch now lies at the right,
  // the left is plain rim.
  const double vx = 739.03 - 76.87, vy = 395.1 - 553.2;
  const QPointF right = onEncoder1(15.4, -0.7), left = onEncoder1(15.4, 179.3);
  EXPECT_TRUE(near(brightestAround(image, right.x() + vx, right.y() + vy), kEncoderGrey));
  EXPECT_EQ(at(image, left.x() + vx, left.y() + vy), kBlack);
}

TEST_F(VornBackTest, TurningTheOtherWayMirrorsTheRing) {
  VornPanel::AngleVolume = -90;
  const QImage image = picture();
  const double vx = 739.03 - 76.87, vy = 395.1 - 553.2;
  const QPointF right = onEncoder1(15.4, -0.7), left = onEncoder1(15.4, 180 - 0.7);
  EXPECT_EQ(at(image, right.x() + vx, right.y() + vy), kBlack);
  EXPECT_TRUE(near(brightestAround(image, left.x() + vx, left.y() + vy), kEncoderGrey));
}

TEST_F(VornBackTest, SymbolsLieOverFacesAndGlows) {
  const QColor dark = rgbF(0.114, 0.114, 0.106);
  const QColor red = rgbF(0.8, 0.09, 0.098);
  for (bool lit : {false, true}) {
    for (const PanelFlagName& f : VornPanel::Flags()) *f.flag = lit;
    const QImage image = picture();
    EXPECT_EQ(at(image, 739.37, 249.25), red) << lit;
    EXPECT_EQ(at(image, 740.37, 155.8), dark) << lit;
    EXPECT_EQ(at(image, 740.0, 203.03), dark) << lit;  // inside the play triangle
    EXPECT_EQ(at(image, 739.75, 463.46), dark) << lit;  // the asterisk's centre
    // Each bank arrow's head: its centre.
    EXPECT_EQ(at(image, 737.88, 100.55), dark) << lit;
    EXPECT_EQ(at(image, 740.88, 42.95), dark) << lit;
  }
}

TEST_F(VornBackTest, LeavesThePainterAsItFoundItAndPaintsAlikeEveryTime) {
  VornPanel::IDKnobFaderLeft1 = VornPanel::IDKnobTransp1 = VornPanel::EncoHighlightVol = true;
  VornPanel::FaderTouch1 = true;
  VornPanel::AnglePot1 = 33;
  QImage image(801, 651, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter p(&image);
  p.translate(3, 4);
  p.setBrush(QColor(1, 2, 3));
  p.setPen(QColor(4, 5, 6));
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setClipRect(0, 0, 700, 600);
  const PainterState before = stateOf(p);
  VornBack::Draw(p, VornPanel{}, 1, 1, 0, 0);
  EXPECT_EQ(stateOf(p), before);
  EXPECT_EQ(p.clipBoundingRect(), QRectF(0, 0, 700, 600));
  p.end();

  EXPECT_EQ(picture(), picture());
}

TEST_F(VornBackTest, AnInactivePainterPaintsNothing) {
  QPainter idle;
  VornBack::Draw(idle, VornPanel{}, 1, 1, 0, 0);
  EXPECT_FALSE(idle.isActive());
}

}  // namespace
}  // namespace trimvane::test
