// The first model's panel picture: static layer and live layer painted as the
// panel view paints them, probed where the picture fixes a colour and a
// place, and written out as screenshots for review.

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "artwork/ArtworkTestSupport.h"
#include "artwork/KelmBack.h"
#include "artwork/KelmBackStatic.h"
#include "panel/PanelArtwork.h"
#include "panelstate/PanelState.h"

using trimvane::KelmBack;
using trimvane::KelmBackStatic;
using trimvane::KelmPanel;
using trimvane::test::canvasImage;
using trimvane::test::kBackground;
using trimvane::test::near;
using trimvane::test::rgbF;

namespace {

// The design size in units. Render and the screenshots make images of these times the scale,
// truncated to whole pixels, so scale 2 gives 2296 x 1266 and 0.75 gives 861 x 474. At and
// ExpectProbes flip y against kHeight.
constexpr double kWidth = 1148, kHeight = 633;

const QColor kWhite(255, 255, 255);
const QColor kOrange = rgbF(1, 0.412, 0);
const QColor kBlue = rgbF(0, 0.475, 1);
const QColor kBandOrange = rgbF(1, 0.502, 0);
const QColor kLineGrey = rgbF(0.898, 0.898, 0.898);
const QColor kBlack(0, 0, 0);
const QColor kRecordRed = rgbF(0.8, 0.111, 0.098);
const QColor kPanelGrey = rgbF(0.067, 0.067, 0.067);

// The panel state lives in KelmPanel's class-wide members, not in an instance. Resetting it both
// before and after each test keeps one test's lit keys, angles or fader places out of the next.
class KelmArtworkTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPanel(); }
  void TearDown() override { ResetPanel(); }

  // Clears every flag and angle that Flags() and Angles() list. It then sets the eight faders to
  // 322.8, mid-travel: with 0 at 178.57 and 4096 at 467.03, each step is 0.070425 units, so 2048
  // lands at 322.8.
  static void ResetPanel() {
    for (const auto& flag : KelmPanel::Flags()) *flag.flag = false;
    for (const auto& angle : KelmPanel::Angles()) *angle.angle = 0;
    for (int i = 0; i < 8; ++i) {
      *KelmPanel::FaderPositionOf(i) = 322.8;
      *KelmPanel::FaderTouchOf(i) = false;
    }
  }

  // Both layers as the panel view paints them: static first, then live.
  static QImage Render(double scale = 2, bool fillBackground = false) {
    // The canvas is kBackground, a colour no drawing uses, so any probe that reads it back proves
    // nothing was painted there.
    QImage image = canvasImage(int(kWidth * scale), int(kHeight * scale), kBackground);
    QPainter painter(&image);
    // The static layer goes first and leaves the background unfilled by default, then the live
    // layer goes on top. The live draw gets a fresh KelmPanel{}, yet it still shows whatever the
    // tests set through the class-wide members.
    KelmBackStatic::Draw(painter, fillBackground, scale, scale, 0, 0);
    KelmBack::Draw(painter, KelmPanel{}, scale, scale, 0, 0);
    return image;
  }

  // The default scale matches Render's default. A picture rendered at any other scale must be read
  // with that same scale passed here.
  static QColor At(const QImage& image, double x, double y, double scale = 2) {
    return trimvane::test::pixelAt(image, x, y, kHeight, scale);
  }
};

// One named point to check: a design point (y upwards) and the colour expected there. The default
// tolerance of 3 per channel is raised where antialiasing or a gradient blurs the colour.
struct Probe {
  const char* what;
  double x, y;
  QColor expected;
  int tolerance = 3;
};

// Uses EXPECT rather than ASSERT, so every probe is checked and each miss is labelled with its
// name and design point.
void ExpectProbes(const QImage& image, const std::vector<Probe>& probes, double scale = 2) {
  for (const Probe& probe : probes) {
    EXPECT_TRUE(near(trimvane::test::pixelAt(image, probe.x, probe.y, kHeight, scale), probe.expected,
                     probe.tolerance))
        << probe.what << " at (" << probe.x << ", " << probe.y << ")";
  }
}

TEST_F(KelmArtworkTest, AtRestTheKeysAreWhiteTheCapsStandAtMidTravelAndTheSymbolsShow) {
  const QImage image = Render();
  ExpectProbes(image, {
                          {"unlit Select key of strip 1", 94.25, 68.57, kWhite},
                          {"unlit Rec key of strip 8", 656.84, 99.56, kWhite},
                          {"unlit assignable key 4 (its turned outline)", 1073.7, 456.95, kWhite},
                          {"unlit Stop key beside its square", 855, 80, kWhite},
                          {"stop square", 874.8, 91.15, kBlack},
                          {"record dot", 1016.85, 91.15, kRecordRed},
                          {"play triangle", 946, 91.13, kBlack},
                          {"shuttle marker straight above the centre", 944.5, 299.55, kLineGrey},
                          {"nothing painted between the items", 20, 20, kBackground},
                          {"nothing painted between the units", 716, 300, kBackground},
                          {"under fader cap 1", 85, 321.5, kBackground},
                          {"above fader cap 1", 85, 372.3, kBackground},
                          {"bottom of fader cap 1, dark grey", 85, 323.4, rgbF(0.239, 0.239, 0.239), 6},
                          {"top of fader cap 1, darker grey", 85, 370.8, rgbF(0.169, 0.169, 0.169), 6},
                          {"middle of fader cap 8", 631, 345.6, kWhite, 8},
                      });
}

TEST_F(KelmArtworkTest, ALitKeyGlowsOrangeOrBlueAndBlueWinsWhenBothAreSet) {
  // Points at the two flags that light one key, one for orange and one for blue. The probe point
  // lies past the glow, where only the end colour shows.
  struct Case {
    const char* what;
    bool* orange;
    bool* blue;
    double x, y;  // inside the outline, beyond the glow radius: the end colour
  };
  const std::array<Case, 6> cases{{
      {"Select 1", &KelmPanel::IDKnobFaderLower1, &KelmPanel::BtnSelect1Dbl, 111.25, 68.57},
      {"Mute 2", &KelmPanel::IDKnobFaderLeft2, &KelmPanel::BtnMute2Dbl, 144.5, 92.5},
      {"Rec 8", &KelmPanel::IDKnobFaderRight8, &KelmPanel::BtnRec8Dbl, 646.5, 106.5},
      {"Stop", &KelmPanel::IDKnobTranspStop, &KelmPanel::BtnStopDbl, 850.5, 76.0},
      {"Bank right", &KelmPanel::IDKnobTranspBankRight, &KelmPanel::BtnBankRightDbl, 1069.5, 108.5},
      {"EQ shift", &KelmPanel::IDKnobTranspEQShift, &KelmPanel::BtnShiftDbl, 766.5, 257.5},
  }};
  // Each key runs through orange alone, then both flags, then blue alone, rendering afresh each
  // time. It is left with both flags false, so the next case starts unlit.
  for (const Case& c : cases) {
    *c.orange = true;
    EXPECT_TRUE(near(At(Render(), c.x, c.y), kOrange)) << c.what << " orange";
    *c.blue = true;
    // With both flags set the key must read blue, not orange or a mix.
    EXPECT_TRUE(near(At(Render(), c.x, c.y), kBlue)) << c.what << " orange and blue";
    *c.orange = false;
    EXPECT_TRUE(near(At(Render(), c.x, c.y), kBlue)) << c.what << " blue";
    *c.blue = false;
  }
}

// Lights three keys with different flags: the record key orange, the stop key blue, and Select 3
// through the fader flag. This checks the glow's white centre and that the symbols stay above the
// glow.
TEST_F(KelmArtworkTest, TheGlowIsWhiteAtItsCentreAndTheSymbolsStayOnTopOfIt) {
  KelmPanel::IDKnobTranspRec = true;
  KelmPanel::BtnStopDbl = true;
  KelmPanel::IDKnobFaderLower3 = true;
  const QImage image = Render();
  ExpectProbes(image, {
                          {"centre of the Select 3 glow", 250.16, 68.57, kWhite, 8},
                          {"record dot over the orange glow", 1016.85, 91.15, kRecordRed},
                          {"record key corner", 992, 76, kOrange},
                          {"stop square over the blue glow", 874.8, 91.15, kBlack},
                          {"stop key corner", 850.5, 76, kBlue},
                      });
}

TEST_F(KelmArtworkTest, AKnobGlowsWithinItsOvalOnly) {
  // Straight above the Volume knob's centre, 17 units out: between two grip
  // scallops and inside the ring.
  const double cx = 885.44, cy = 497.39;
  KelmPanel::EncoHighlightVol = true;
  KelmPanel::EncoHighlightVolDDbl = true;
  const QImage image = Render();
  // Worked through: 17 / 18.96 is 0.897, which is 0.761 of the way from 0.57 to 1. The green is
  // then 0.655 - 0.18 × 0.761 = 0.518, about 132 of 255, with a tolerance of 5.
  const QColor glow = At(image, cx, cy + 17);
  // 17 / 18.96 of the way: between light blue (0.57) and blue (1).
  EXPECT_TRUE(near(glow, rgbF(0, 0.655 - (0.655 - 0.475) * ((17 / 18.96 - 0.57) / 0.43), 1), 5)) << "blue glow";
  // The point (16, 16) from the centre is 22.6 units out, beyond the 18.96 oval, so the glow must
  // not reach it.
  EXPECT_TRUE(near(At(image, cx + 16, cy + 16), kBackground)) << "outside the oval";
}

// Positions map linearly and without clamping. 6000 steps of 0.070425 above 178.57 give 601.1,
// past the 467.03 top of the travel.
TEST_F(KelmArtworkTest, FaderCapsStandWhereThePanelStatePutsThemUnclamped) {
  KelmPanel::SetFaderPosition(0, 4096);  // 467.03
  KelmPanel::SetFaderPosition(1, 6000);  // beyond the travel: 601.1
  KelmPanel::SetFaderPosition(2, 0);     // 178.57
  const QImage image = Render();
  struct Place {
    const char* what;
    double x, y;
    bool painted;
  };
  for (const Place& p : std::array<Place, 7>{{
           {"cap 1 gone from mid-travel", 85, 346, false},
           {"cap 1 at the top of its travel", 85, 467.03 + 10, true},
           {"below cap 1", 85, 467.03 - 1.5, false},
           {"cap 2 beyond its travel", 163, 601.1 + 5, true},
           {"below cap 2", 163, 601.1 - 1.5, false},
           {"cap 3 at the bottom of its travel", 241, 178.57 + 30, true},
           {"above cap 3", 241, 178.57 + 48.2 + 1.5, false},
       }}) {
    // A point counts as painted when it differs from kBackground by more than the default
    // tolerance.
    EXPECT_EQ(!near(At(image, p.x, p.y), kBackground), p.painted) << p.what;
  }
}

TEST_F(KelmArtworkTest, ATouchedFaderShowsItsOrangeBandAcrossTheMiddle) {
  KelmPanel::FaderTouch4 = true;
  const QImage image = Render();
  // The caps' left edges are 78 units apart (238.28 for cap 3, 316.23 for cap 4). The probes go 3
  // units inside the edge, at the rest height 322.8.
  const double capX = 316.23 + 3, y = 322.8;
  // Band orange from 0.47 to 0.53 of the gradient (cap y 22.7 to 25.6).
  EXPECT_TRUE(near(At(image, capX, y + 24.1), kBandOrange));
  EXPECT_TRUE(near(At(image, capX, y + 23.2), kBandOrange));
  EXPECT_TRUE(near(At(image, capX, y + 25.0), kBandOrange));
  // An untouched cap has white and pale grey there.
  EXPECT_TRUE(near(At(image, 238.28 + 3, y + 23.2), kWhite, 8));
}

TEST_F(KelmArtworkTest, TheShuttleMarkerTurnsWithItsAngleCounterClockwise) {
  struct Case {
    double angle, x, y;
  };
  // The marker stands 72.5 from the centre (944.5, 227.05).
  for (const Case& c : std::array<Case, 4>{{{90, 872.0, 227.05}, {450, 872.0, 227.05}, {-90, 1017.0, 227.05},
                                            {180, 944.5, 154.55}}}) {
    // The marker starts 72.5 above the centre. Turning 90 degrees puts it to the left at x 872.0,
    // and -90 puts it to the right at 1017.0. 450 must match 90 and 180 must land below at 154.55.
    KelmPanel::AngleShuttle = c.angle;
    const QImage image = Render();
    EXPECT_TRUE(near(At(image, c.x, c.y), kLineGrey)) << c.angle;
    // Whatever the angle, the rest position straight above must be empty, so the marker cannot be
    // drawn twice.
    EXPECT_TRUE(near(At(image, 944.5, 299.55), kBackground)) << c.angle;
  }
}

TEST_F(KelmArtworkTest, KnobGripsTurnWithTheirAngles) {
  // The deepest point of the first scallop, (-4.61, 14.71) about the knob's
  // centre, carries the grip's line; 20 degrees further on lies the gap
  // before the next scallop.
  struct Knob {
    double* angle;
    double cx, cy;
  };
  const std::array<Knob, 3> knobs{{{&KelmPanel::AngleVolume, 885.44, 497.39},
                                   {&KelmPanel::AngleAssignableSouth, 1004.49, 384.44},
                                   {&KelmPanel::AngleEQ3, 783.7, 386.85}}};
  // Rotates the scallop point counterclockwise in y-up design units about the knob's centre,
  // matching the direction the artwork turns.
  auto turned = [](const Knob& k, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double x = -4.61, y = 14.71;
    return QPointF(k.cx + x * std::cos(a) - y * std::sin(a), k.cy + x * std::sin(a) + y * std::cos(a));
  };
  // Scale 4 gives pixels a quarter unit wide, fine enough to tell the grip line from the gap 20
  // degrees on.
  const double scale = 4;
  for (const Knob& knob : knobs) {
    // 430 is 70 plus a full turn and must land where 70 does. Each angle is reset to 0 before
    // moving to the next knob.
    for (double degrees : {0.0, 70.0, -70.0, 430.0}) {
      *knob.angle = degrees;
      const QImage image = Render(scale);
      const QPointF line = turned(knob, degrees), gap = turned(knob, degrees + 20);
      EXPECT_TRUE(near(At(image, line.x(), line.y(), scale), kLineGrey, 6)) << degrees;
      EXPECT_TRUE(near(At(image, gap.x(), gap.y(), scale), kBackground)) << degrees;
      *knob.angle = 0;
    }
  }
}

TEST_F(KelmArtworkTest, TheBackgroundIsPaintedOnlyWhenAskedAndTheOffsetsAreInViewUnits) {
  // With fillBackground true, a point between the items takes the panel grey instead of
  // kBackground.
  EXPECT_TRUE(near(At(Render(2, true), 20, 20), kPanelGrey));

  // Scale 2, offsets (10, 20): the design rect covers (10, 20, 2296, 1266).
  QImage image = canvasImage(2316, 1306, kBackground);
  {
    QPainter painter(&image);
    KelmBackStatic::Draw(painter, true, 2, 2, 10, 20);
  }
  // The static layer with offsets (10, 20) covers x 10 to 2306 and y 20 to 1286. Each pair of
  // probes takes one pixel just inside a corner and its neighbours just outside it.
  EXPECT_TRUE(near(image.pixelColor(11, 1285), kPanelGrey));
  EXPECT_TRUE(near(image.pixelColor(9, 1285), kBackground));
  EXPECT_TRUE(near(image.pixelColor(11, 1287), kBackground));
  EXPECT_TRUE(near(image.pixelColor(2305, 21), kPanelGrey));
  EXPECT_TRUE(near(image.pixelColor(2307, 21), kBackground));
  EXPECT_TRUE(near(image.pixelColor(2305, 19), kBackground));
}

TEST_F(KelmArtworkTest, BothLayersLeaveThePaintersStateAsTheyFoundIt) {
  QImage image = canvasImage(600, 400, kBackground);
  QPainter painter(&image);
  painter.translate(5, 7);
  painter.setPen(QPen(Qt::green, 2));
  painter.setBrush(Qt::magenta);
  painter.setClipRect(QRect(0, 0, 500, 300));
  painter.setOpacity(0.9);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QTransform transform = painter.worldTransform();
  const QPen pen = painter.pen();
  const QBrush brush = painter.brush();
  const auto hints = painter.renderHints();
  const QRectF clip = painter.clipBoundingRect();
  auto expectUnchanged = [&](const char* what) {
    EXPECT_EQ(painter.worldTransform(), transform) << what;
    EXPECT_EQ(painter.pen(), pen) << what;
    EXPECT_EQ(painter.brush(), brush) << what;
    EXPECT_EQ(painter.renderHints(), hints) << what;
    EXPECT_EQ(painter.clipBoundingRect(), clip) << what;
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.9) << what;
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver) << what;
  };
  // At scale 0.5 the picture is 574 × 316.5, which fits inside the 600 × 400 image and its clip.
  KelmBackStatic::Draw(painter, true, 0.5, 0.5, 0, 0);
  expectUnchanged("static layer");
  // Turns on every flag, a touch and a jog angle, so the live layer goes through its glows, its
  // band and its turns before the state is compared.
  for (const auto& flag : KelmPanel::Flags()) *flag.flag = true;
  KelmPanel::FaderTouch1 = true;
  KelmPanel::AngleJog = 35;
  KelmBack::Draw(painter, KelmPanel{}, 0.5, 0.5, 0, 0);
  expectUnchanged("live layer");
}

TEST_F(KelmArtworkTest, AnInactivePainterPaintsNothing) {
  QPainter painter;
  // A default-constructed QPainter has no device. Both layers must return without making it
  // active.
  KelmBackStatic::Draw(painter, true, 1, 1, 0, 0);
  KelmBack::Draw(painter, KelmPanel{}, 1, 1, 0, 0);
  EXPECT_FALSE(painter.isActive());
}

TEST_F(KelmArtworkTest, OneStatePaintsTheSamePictureEveryTime) {
  KelmPanel::IDKnobFaderLower2 = true;
  KelmPanel::Btn5Dbl = true;
  KelmPanel::FaderTouch6 = true;
  KelmPanel::SetFaderPosition(5, 3000);
  KelmPanel::AngleJog = 105;
  const QImage first = Render();
  const QImage second = Render();
  // The same state must give identical pixels on two renders.
  EXPECT_TRUE(first == second);
}

TEST_F(KelmArtworkTest, TheLayersPlugIntoThePanelViewsArtwork) {
  KelmPanel::IDKnobTranspPlay = true;
  KelmPanel::AngleVolume = 70;
  // The panel view's artwork takes the static draw function directly and wraps the live draw in a
  // lambda that supplies a KelmPanel.
  const trimvane::PanelArtwork artwork{&KelmBackStatic::Draw,
                                       [](QPainter& p, double sx, double sy, double ox, double oy) {
                                         KelmBack::Draw(p, KelmPanel{}, sx, sy, ox, oy);
                                       }};
  QImage viaView = canvasImage(int(kWidth * 2), int(kHeight * 2), kBackground);
  {
    QPainter painter(&viaView);
    artwork.DrawStatic(painter, false, 2, 2, 0, 0);
    artwork.DrawLive(painter, 2, 2, 0, 0);
  }
  // Drawing through the artwork at scale 2 without a background fill must match Render's defaults
  // pixel for pixel.
  EXPECT_TRUE(viaView == Render());
}

// The maker's logo stands left of the maker's name and leaves it whole:
// where the name's letters stand, nothing of the logo reaches towards them,
// while the logo still fills its box.
TEST_F(KelmArtworkTest, TheFaderUnitsLogoLeavesTheMakersNameWhole) {
  // A 40 × 50 unit window starting at (55, 545), drawn at scale 10 into a 400 × 500 pixel
  // transparent image. It holds the static layer only.
  const trimvane::test::DesignWindow w(kHeight, {55, 545, 40, 50}, 10, [](QPainter& p, double s, double ox, double oy) {
    KelmBackStatic::Draw(p, false, s, s, ox, oy);
  });
  // The name's ink box runs from x 83.41, y 572.21 to 581.48; the logo
  // keeps more than a unit and a half clear of it at that height.
  for (double y = 572.3; y < 581.45; y += 0.25) {
    EXPECT_EQ(w.inkAlongRow(y, 81.95, 83.3), 0) << "name row " << y;
  }
  // The logo's box (59.98, 550.64) 29.53 x 41.32: ink at its foot on the
  // right, its left edge and its top.
  EXPECT_GT(w.alpha(89.3, 550.8), 100);
  EXPECT_GT(w.alpha(60.3, 568.4), 100);
  EXPECT_GT(w.alpha(71.0, 591.8), 100);
  // The logo's box reaches 550.64 + 41.32 = 591.96, so the rows just above it and just below its
  // foot at 550.64 stay empty.
  EXPECT_EQ(w.inkAlongRow(592.1, 55, 95), 0);
  EXPECT_EQ(w.inkAlongRow(550.5, 55, 95), 0);
}

// The SHIFT legend of the EQ shift key: S, the H's two stems and bar and
// the I as the given rects, then F and T, all in black over the key.
TEST_F(KelmArtworkTest, TheShiftLegendDrawsItsFourRects) {
  // A 30 × 11 unit window at scale 20, 600 × 220 pixels, so each pixel is 0.05 units. It holds the
  // live layer, where the key legend is drawn.
  const trimvane::test::DesignWindow w(kHeight, {768, 262, 30, 11}, 20, [](QPainter& p, double s, double ox, double oy) {
    KelmBack::Draw(p, KelmPanel{}, s, s, ox, oy);
  });
  struct Rect {
    double x, y, w, h;
  };
  for (const Rect& r : {Rect{777.25, 267.2, 3.3, 1}, Rect{780.52, 264.15, 1.15, 6.9}, Rect{776.08, 264.15, 1.15, 6.9},
                        Rect{783.73, 264.15, 1.15, 6.9}}) {
    // The centre of each rect must be fully covered, so the rects are filled solid and not merely
    // outlined.
    EXPECT_EQ(w.alpha(r.x + r.w / 2, r.y + r.h / 2), 255) << r.x << ", " << r.y;
    // Each stem's width above the H's bar, edges included.
    const auto [from, to] = w.inkSpan(r.y + r.h * 0.8, r.x - 0.2, r.x + r.w + 0.2);
    // Only the 6.9-tall stems are measured. The 1-tall bar is skipped because, widened by 0.2, its
    // row would also take in the stems beside it. A tolerance of 0.06 is a little over one pixel.
    if (r.h > 1) {
      EXPECT_NEAR(from, r.x, 0.06) << r.x;
      EXPECT_NEAR(to, r.x + r.w, 0.06) << r.x;
    }
  }
  // Open between the H's stems above and below its bar, and between H and I.
  EXPECT_EQ(w.alpha(778.9, 265.2), 0);
  EXPECT_EQ(w.alpha(778.9, 269.9), 0);
  // Between the H's right stem, which ends at 781.67, and the I, which starts at 783.73.
  EXPECT_EQ(w.inkAlongRow(266, 781.8, 783.6), 0);
  // The S left of the H, the F and the T right of the I, within the box.
  EXPECT_GT(w.inkAlongRow(267.6, 769.86, 775.9), 0.5);
  EXPECT_GT(w.inkAlongRow(270.8, 785.5, 796.76), 4);
  // The legend's ink stays between about 769.86 and 796.76, so the rows outside that range must
  // stay bare.
  EXPECT_EQ(w.inkAlongRow(267.6, 768, 769.7), 0);
  EXPECT_EQ(w.inkAlongRow(267.6, 796.95, 798), 0);
}

// Screenshots of the panel in a few states, for review by eye.
TEST_F(KelmArtworkTest, WritesScreenshots) {
  // The directory comes from a build-time macro. If mkpath fails, the test stops before trying to
  // save.
  const QString dir = QStringLiteral(TRIMVANE_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(dir));
  auto save = [&](const char* name, double scale = 2) {
    // Screenshots sit on the panel grey rather than kBackground, so the unfilled static layer
    // looks as it would on the panel.
    QImage image = canvasImage(int(kWidth * scale), int(kHeight * scale), kPanelGrey);
    {
      QPainter painter(&image);
      KelmBackStatic::Draw(painter, false, scale, scale, 0, 0);
      KelmBack::Draw(painter, KelmPanel{}, scale, scale, 0, 0);
    }
    EXPECT_TRUE(image.save(dir + QStringLiteral("/kelm-%1.png").arg(QLatin1String(name))));
  };
  save("rest");
  // At 0.75 the image is 861 × 474 pixels.
  save("rest-small", 0.75);

  KelmPanel::IDKnobFaderLower1 = KelmPanel::IDKnobFaderLeft2 = KelmPanel::BtnMute2Dbl = true;
  KelmPanel::BtnRec3Dbl = KelmPanel::IDKnobFaderRight5 = KelmPanel::BtnSelect8Dbl = true;
  KelmPanel::IDKnobTransp1 = KelmPanel::Btn6Dbl = KelmPanel::IDKnobTransp7 = KelmPanel::Btn7Dbl = true;
  KelmPanel::IDKnobTranspPlay = KelmPanel::BtnRecordDbl = KelmPanel::IDKnobTranspLoop = true;
  KelmPanel::IDKnobTranspMagic = KelmPanel::BtnShiftDbl = KelmPanel::IDKnobTranspBankLeft = true;
  KelmPanel::EncoHighlightVol = KelmPanel::EncoHighlightNorthDDbl = KelmPanel::EncoHighlightEQ2 = true;
  KelmPanel::EncoHighlightEQ3DDbl = true;
  save("lit");

  // Clears the lit state before the "moved" shot, so that picture shows only faders, touches and
  // turns.
  ResetPanel();
  // These cover the top of the travel (4096), the bottom (0), mid-travel (2048) and points in
  // between.
  const std::array<int, 8> values{4096, 3000, 0, 2048, 1200, 3600, 2600, 500};
  for (int i = 0; i < 8; ++i) KelmPanel::SetFaderPosition(i, values[static_cast<std::size_t>(i)]);
  KelmPanel::FaderTouch2 = KelmPanel::FaderTouch6 = true;
  KelmPanel::AngleJog = 140;
  KelmPanel::AngleShuttle = -52.5;
  KelmPanel::AngleVolume = 70;
  KelmPanel::AnglePan = -140;
  KelmPanel::AngleAssignableNorth = 210;
  KelmPanel::AngleEQ1 = 70;
  KelmPanel::AngleEQ4 = -70;
  save("moved");
}

}  // namespace
