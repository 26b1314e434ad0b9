// The drawing toolkit: where design coordinates land, the fill and stroke
// rules it defaults to, gradients, layers, the copy blend, turns, legends,
// and that a draw call leaves the painter as it found it.

#include "artwork/Toolkit.h"

#include <QApplication>
#include <QWidget>
#include <QPainter>
#include <array>
#include <cmath>

#include "QtTestSupport.h"
#include "artwork/ArtworkTestSupport.h"

using namespace trimvane::artwork;
using trimvane::test::canvasImage;
using trimvane::test::kBackground;
using trimvane::test::near;
using trimvane::test::pixelAt;

// The program's one application object (for the legend face and the widget
// case), shared by all the artwork tests.
[[maybe_unused]] static auto* const kApp =
    testing::AddGlobalTestEnvironment(new trimvane::test::QtApplicationEnvironment<QApplication>);

namespace {

constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlueRgba{0, 0, 1, 1};
const QColor kRedColour(255, 0, 0);
const QColor kBlueColour(0, 0, 255);

// A 100 x 100 design canvas painted at `scale` onto a fresh image.
struct Picture {
  explicit Picture(double scale = 2) : scale(scale), image(canvasImage(int(100 * scale), int(100 * scale), kBackground)) {}
  QColor at(double x, double y) const { return pixelAt(image, x, y, 100, scale); }
  double scale;
  QImage image;
};

template <typename Paint>
void paint(Picture& picture, Paint paintOn) {
  QPainter painter(&picture.image);
  Canvas canvas(painter, {100, 100}, picture.scale, picture.scale, 0, 0);
  paintOn(canvas);
}

TEST(ToolkitTest, DesignCoordinatesRunUpwardsFromTheBottomLeftAfterTheOffsets) {
  // Scale 2 with offsets (10, 20) in painter units: the design rect
  // (0, 0, 100, 50) covers the painter rect (10, 20, 200, 100).
  QImage image = canvasImage(240, 140, kBackground);
  {
    QPainter painter(&image);
    Canvas canvas(painter, {100, 50}, 2, 2, 10, 20);
    canvas.fill(Path().rect({0, 0, 1, 1}), kRed);          // bottom-left corner
    canvas.fill(Path().rect({99, 49, 1, 1}), kBlueRgba);   // top-right corner
  }
  EXPECT_TRUE(near(image.pixelColor(11, 119), kRedColour));
  EXPECT_TRUE(near(image.pixelColor(11, 121), kBackground));
  EXPECT_TRUE(near(image.pixelColor(9, 119), kBackground));
  EXPECT_TRUE(near(image.pixelColor(209, 21), kBlueColour));
  EXPECT_TRUE(near(image.pixelColor(209, 23), kBackground));
  EXPECT_TRUE(near(image.pixelColor(211, 21), kBackground));
}

TEST(ToolkitTest, UnequalScalesStretchThePicture) {
  QImage image = canvasImage(300, 100, kBackground);
  {
    QPainter painter(&image);
    Canvas canvas(painter, {100, 100}, 3, 1, 0, 0);
    canvas.fill(Path().oval({40, 40, 20, 20}), kRed);  // a circle becomes a wide ellipse
  }
  EXPECT_TRUE(near(image.pixelColor(125, 50), kRedColour));   // x 41.7
  EXPECT_TRUE(near(image.pixelColor(150, 42), kRedColour));   // y 58
  EXPECT_TRUE(near(image.pixelColor(150, 38), kBackground));  // y 62
}

TEST(ToolkitTest, FillsUseNonZeroWindingUnlessTheyAskForEvenOdd) {
  auto overlapping = [](Qt::FillRule rule) {
    Path path(rule);
    path.rect({10, 10, 30, 30}).rect({25, 25, 30, 30});
    return path;
  };
  Picture winding, evenOdd;
  paint(winding, [&](Canvas& c) { c.fill(overlapping(Qt::WindingFill), kRed); });
  paint(evenOdd, [&](Canvas& c) { c.fill(overlapping(Qt::OddEvenFill), kRed); });
  EXPECT_TRUE(near(winding.at(32, 32), kRedColour));
  EXPECT_TRUE(near(evenOdd.at(32, 32), kBackground));
  EXPECT_TRUE(near(evenOdd.at(15, 15), kRedColour));

  // Under the winding rule a contour that winds the other way cuts a hole
  // (the counters of letters).
  Picture counter;
  paint(counter, [&](Canvas& c) {
    Path ring;
    ring.polygon({{10, 10}, {90, 10}, {90, 90}, {10, 90}}).polygon({{30, 30}, {30, 70}, {70, 70}, {70, 30}});
    c.fill(ring, kRed);
  });
  EXPECT_TRUE(near(counter.at(50, 50), kBackground));
  EXPECT_TRUE(near(counter.at(20, 50), kRedColour));
}

TEST(ToolkitTest, StrokesEndButtAndJoinMiteredUpToALimitOfTen) {
  Picture line;
  paint(line, [&](Canvas& c) { c.stroke(Path().line({20, 50}, {60, 50}), kRed, Stroke{10}); });
  EXPECT_TRUE(near(line.at(58, 50), kRedColour));
  EXPECT_TRUE(near(line.at(62, 50), kBackground));  // a square cap would reach 65
  EXPECT_TRUE(near(line.at(18, 50), kBackground));

  // A V standing on its point at (x, 80), its arms opening downwards by
  // `opening` degrees. The miter of a join reaches (w / 2) / sin(opening / 2)
  // past the point: 2.9 w at 20 degrees (within the limit), 5.7 w at 10
  // degrees, beyond the limit, where the join is bevelled instead.
  auto vee = [](double x, double opening) {
    const double half = radians(opening / 2), arm = 40;
    Path path;
    path.moveTo(x - arm * std::sin(half), 80 - arm * std::cos(half))
        .lineTo(x, 80)
        .lineTo(x + arm * std::sin(half), 80 - arm * std::cos(half));
    return path;
  };
  Picture joins(4);
  paint(joins, [&](Canvas& c) {
    c.stroke(vee(25, 20), kRed, Stroke{2});
    c.stroke(vee(75, 10), kRed, Stroke{2});
  });
  EXPECT_TRUE(near(joins.at(25, 84), kRedColour));     // inside the miter, 2.9 w long
  EXPECT_TRUE(near(joins.at(75, 82), kBackground));    // the bevel stops at the point
}

TEST(ToolkitTest, GradientsExtendTheirEndColoursOverTheWholeArea) {
  constexpr std::array<GradientStop, 2> redToBlue{{{0, kRed}, {1, kBlueRgba}}};
  Picture linear;
  paint(linear, [&](Canvas& c) { c.fillLinear(Path().rect({0, 40, 100, 20}), redToBlue, {40, 0}, {60, 0}); });
  EXPECT_TRUE(near(linear.at(10, 50), kRedColour));
  EXPECT_TRUE(near(linear.at(90, 50), kBlueColour));
  EXPECT_TRUE(near(linear.at(50.1, 50), QColor(127, 0, 128), 4));
  EXPECT_TRUE(near(linear.at(50, 30), kBackground));  // only the area is painted

  Picture radial;
  paint(radial, [&](Canvas& c) { c.fillRadial(Path().rect({10, 10, 80, 80}), redToBlue, {50, 50}, 20); });
  EXPECT_TRUE(near(radial.at(50, 50), kRedColour, 6));
  EXPECT_TRUE(near(radial.at(85, 85), kBlueColour));  // beyond the radius, in the corner
  EXPECT_TRUE(near(radial.at(50, 60), QColor(128, 0, 127), 6));
  EXPECT_TRUE(near(radial.at(5, 5), kBackground));
}

TEST(ToolkitTest, GradientsAndLayersLandInPlaceOnHighDensityDevices) {
  // Logical 100 x 100 on 200 x 200 device pixels.
  QImage image = canvasImage(200, 200, kBackground);
  image.setDevicePixelRatio(2);
  constexpr std::array<GradientStop, 2> flat{{{0, kRed}, {1, kRed}}};
  {
    QPainter painter(&image);
    Canvas canvas(painter, {100, 100}, 1, 1, 0, 0);
    canvas.fillLinear(Path().rect({10, 10, 20, 20}), flat, {0, 0}, {1, 0});
    Canvas::Layer layer(canvas, {0, 0, 100, 100});
    canvas.fill(Path().rect({60, 60, 20, 20}), kBlueRgba);
  }
  EXPECT_TRUE(near(image.pixelColor(40, 160), kRedColour));   // design (20, 20)
  EXPECT_TRUE(near(image.pixelColor(40, 100), kBackground));
  EXPECT_TRUE(near(image.pixelColor(140, 60), kBlueColour));  // design (70, 70)
  EXPECT_TRUE(near(image.pixelColor(100, 60), kBackground));
}

// A widget that paints a gradient and a layer over all of itself.
class ShadedWidget : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Canvas canvas(painter, {100, 100}, width() / 100.0, height() / 100.0, 0, 0);
    constexpr std::array<GradientStop, 1> red{{{0, kRed}}};
    canvas.fillLinear(Path().rect({0, 50, 100, 50}), red, {0, 0}, {1, 0});
    Canvas::Layer layer(canvas, {0, 0, 100, 50});
    canvas.fill(Path().rect({0, 0, 100, 50}), kBlueRgba);
  }
};

TEST(ToolkitTest, GradientsAndLayersLandInPlaceInAWidgetPlacedInsideItsWindow) {
  // A child widget paints into its window's backing store at its own place.
  QWidget window;
  window.setFixedSize(300, 300);
  window.setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, kBackground);
  window.setPalette(palette);
  ShadedWidget child(&window);
  child.setGeometry(100, 150, 100, 100);
  const QImage image = window.grab().toImage();
  EXPECT_TRUE(near(image.pixelColor(150, 170), kRedColour));   // upper half of the child
  EXPECT_TRUE(near(image.pixelColor(150, 230), kBlueColour));  // lower half
  EXPECT_TRUE(near(image.pixelColor(150, 120), kBackground));
  EXPECT_TRUE(near(image.pixelColor(50, 230), kBackground));
}

TEST(ToolkitTest, CopyBlendReplacesTheFaceAndLeavesTheRestOfTheCanvas) {
  Picture copied;
  paint(copied, [&](Canvas& c) {
    c.fill(Path().rect({0, 0, 100, 100}), kRed);
    c.fillCopy(Path().rect({20, 20, 40, 40}), {0, 0, 1, 0.5});
  });
  const QColor inside = copied.at(40, 40);
  EXPECT_NEAR(inside.alpha(), 128, 2);  // replaced, not laid over the red
  EXPECT_EQ(inside.red(), 0);
  EXPECT_TRUE(near(copied.at(80, 80), kRedColour));
  EXPECT_TRUE(near(copied.at(10, 40), kRedColour));
}

TEST(ToolkitTest, ALayerCompositesWhatWasPaintedInItAsOne) {
  const QColor white(255, 255, 255);
  Picture grouped;
  grouped.image.fill(white);
  paint(grouped, [&](Canvas& c) {
    Canvas::Layer layer(c, {0, 0, 60, 100}, 0.5);
    c.fill(Path().rect({10, 10, 30, 30}), {0, 0, 0, 1});
    c.fill(Path().rect({25, 25, 30, 30}), {0, 0, 0, 1});
    c.fill(Path().rect({50, 80, 40, 10}), {0, 0, 0, 1});  // runs out of the layer at x 60
  });
  const QColor single = grouped.at(15, 15);
  EXPECT_TRUE(near(single, QColor(127, 127, 127), 2));
  EXPECT_TRUE(near(grouped.at(30, 30), single, 1));  // the overlap is no darker
  EXPECT_TRUE(near(grouped.at(55, 85), single, 1));
  EXPECT_TRUE(near(grouped.at(70, 85), white));
}

TEST(ToolkitTest, TurnsAreCounterClockwiseInDegreesAndNeitherWrappedNorClamped) {
  for (double degrees : {90.0, 450.0, -270.0}) {
    Picture turned;
    paint(turned, [&](Canvas& c) {
      Canvas::Turn turn(c, {50, 50}, degrees);
      c.fill(Path().rect({10, -3, 20, 6}), kRed);  // to the right of the centre before the turn
    });
    EXPECT_TRUE(near(turned.at(50, 70), kRedColour)) << degrees;
    EXPECT_TRUE(near(turned.at(70, 50), kBackground)) << degrees;
  }
}

TEST(ToolkitTest, AnInactivePainterGivesAnInactiveCanvasThatPaintsNothing) {
  QPainter painter;
  Canvas canvas(painter, {100, 100}, 1, 1, 0, 0);
  EXPECT_FALSE(canvas);
  canvas.fill(Path().rect({0, 0, 10, 10}), kRed);
  canvas.fillRadial(Path().rect({0, 0, 10, 10}), {}, {5, 5}, 5);
  canvas.legend({"Mute", 0, 0, 10, 4}, kRed);
  Canvas::Turn turn(canvas, {5, 5}, 30);
  Canvas::Layer layer(canvas, {0, 0, 10, 10});
  EXPECT_FALSE(painter.isActive());
}

TEST(ToolkitTest, TheCallersPainterStateComesBackUnchanged) {
  QImage image = canvasImage(200, 200, kBackground);
  QPainter painter(&image);
  painter.translate(3, 4);
  painter.setPen(QPen(Qt::green, 3, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(Qt::yellow);
  painter.setClipRect(QRect(0, 0, 150, 150));
  painter.setOpacity(0.8);
  painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
  const QTransform transform = painter.worldTransform();
  const QPen pen = painter.pen();
  const QBrush brush = painter.brush();
  const QFont font = painter.font();
  const auto hints = painter.renderHints();
  const QRectF clip = painter.clipBoundingRect();
  {
    Canvas canvas(painter, {100, 100}, 2, 2, 0, 0);
    constexpr std::array<GradientStop, 1> red{{{0, kRed}}};
    Canvas::Turn turn(canvas, {50, 50}, 30);
    canvas.fillRadial(Path().rect({0, 0, 20, 20}), red, {10, 10}, 5);
    canvas.fillCopy(Path().rect({30, 0, 20, 20}), kRed);
    Canvas::Layer layer(canvas, {0, 0, 100, 100}, 0.5);
    canvas.legend({"Mute", 10, 60, 30, 8}, kRed);
    canvas.textInBox("*", {60, 60, 10, 20}, 15, kRed);
    canvas.stroke(Path().line({0, 0}, {100, 100}), kRed, Stroke::round(3));
  }
  EXPECT_EQ(painter.worldTransform(), transform);
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_EQ(painter.brush(), brush);
  EXPECT_EQ(painter.font(), font);
  EXPECT_EQ(painter.renderHints(), hints);
  EXPECT_EQ(painter.clipBoundingRect(), clip);
  EXPECT_DOUBLE_EQ(painter.opacity(), 0.8);
  EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Multiply);
}

TEST(ToolkitTest, LegendsAreSetInDejaVuSansAndFittedToTheirBox) {
  EXPECT_EQ(legendFace().familyName(), QStringLiteral("DejaVu Sans"));

  // Where the ink lands, not what the glyphs look like: the extent of every
  // pixel the legend touched, against its box (x 20..60, y 30..42 upright;
  // the turned one x 70..82, y 10..50).
  Picture set(4);
  paint(set, [&](Canvas& c) {
    c.legend({"Mute", 20, 30, 40, 12}, kRed);
    c.legend({"EQ", 70, 10, 40, 12, 90}, kRed);
  });
  auto inkBox = [&](int fromX, int toX) {
    QRect box;
    for (int y = 0; y < set.image.height(); ++y) {
      for (int x = fromX; x < toX; ++x) {
        if (set.image.pixelColor(x, y) != kBackground) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  };
  const double s = set.scale;
  const QRect upright = inkBox(0, int(65 * s));
  EXPECT_NEAR(upright.left(), 20 * s, 2);
  EXPECT_NEAR(upright.right() + 1, 60 * s, 2);
  EXPECT_NEAR(upright.top(), (100 - 42) * s, 2);
  EXPECT_NEAR(upright.bottom() + 1, (100 - 30) * s, 2);
  const QRect turned = inkBox(int(65 * s), int(100 * s));
  EXPECT_NEAR(turned.left(), 70 * s, 2);
  EXPECT_NEAR(turned.right() + 1, 82 * s, 2);
  EXPECT_NEAR(turned.top(), (100 - 50) * s, 2);
  EXPECT_NEAR(turned.bottom() + 1, (100 - 10) * s, 2);
}

}  // namespace
