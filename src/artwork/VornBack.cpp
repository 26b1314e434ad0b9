#include "artwork/VornBack.h"

#include <QPainterPathStroker>
#include <array>
#include <cmath>

#include "artwork/Toolkit.h"
#include "artwork/VornShapes.h"
#include "panelstate/PanelState.h"

namespace trimvane {

using artwork::Box;
using artwork::Canvas;
using artwork::Gradient;
using artwork::GradientStop;
using artwork::Path;
using artwork::Rgba;
using artwork::Stroke;

namespace {

constexpr QSizeF kDesign{801, 651};

// ---- Palette and gradients -------------------------------------------------

constexpr Rgba kKeyFaceWhite{1, 1, 1, 1};
constexpr Rgba kGradientWhite{1, 1, 1, 1};
constexpr Rgba kOrangeGlowMiddle{1, 0.647, 0.404, 1};
constexpr Rgba kOrangeGlowOuter{1, 0.412, 0, 1};
constexpr Rgba kBlueGlowMiddle{0, 0.655, 1, 1};
constexpr Rgba kBlueGlowOuter{0, 0.475, 1, 1};
constexpr Rgba kEncoderStrokeGrey{0.898, 0.898, 0.898, 1};
constexpr Rgba kFaderCapLowerGrey{0.239, 0.239, 0.239, 1};
constexpr Rgba kFaderCapCentreGrey{0.894, 0.894, 0.894, 1};
constexpr Rgba kFaderCapUpperGrey{0.169, 0.169, 0.169, 1};
constexpr Rgba kFaderTouchOrange{1, 0.502, 0, 1};
constexpr Rgba kSymbolFillDark{0.114, 0.114, 0.106, 1};
constexpr Rgba kSymbolStrokeDark{0.114, 0.114, 0.106, 1};
constexpr Rgba kSymbolRed{0.8, 0.09, 0.098, 1};

constexpr std::array<GradientStop, 3> kOrangeGlowGradient{{
    {0, kGradientWhite}, {0.57, kOrangeGlowMiddle}, {1, kOrangeGlowOuter}}};
constexpr std::array<GradientStop, 3> kBlueGlowGradient{{
    {0, kGradientWhite}, {0.57, kBlueGlowMiddle}, {1, kBlueGlowOuter}}};
constexpr std::array<GradientStop, 5> kFaderCapGradient{{{0, kFaderCapLowerGrey},
                                                         {0.47, kGradientWhite},
                                                         {0.5, kFaderCapCentreGrey},
                                                         {0.53, kGradientWhite},
                                                         {1, kFaderCapUpperGrey}}};
constexpr std::array<GradientStop, 4> kFaderCapTouchGradient{
    {{0, kFaderCapLowerGrey}, {0.47, kFaderTouchOrange}, {0.53, kFaderTouchOrange}, {1, kFaderCapUpperGrey}}};

// ---- Fader caps ------------------------------------------------------------

constexpr double kCapW = 23.75, kCapH = 48.2;
// Each cap's left edge and its two gradients' vertical axes (x, and the end
// y in the cap's own frame; both start at its lower edge).
struct FaderCap {
  double x;
  const double* position;
  const bool* touched;
  double axisX, greyEndY, touchEndY;
};
constexpr std::array<FaderCap, 8> kFaderCaps{{
    {64.8, &VornPanel::FaderPosition1, &VornPanel::FaderTouch1, 11.87, 48.19, 48.18},
    {142.75, &VornPanel::FaderPosition2, &VornPanel::FaderTouch2, 11.87, 48.19, 48.18},
    {220.7, &VornPanel::FaderPosition3, &VornPanel::FaderTouch3, 11.88, 48.19, 48.18},
    {298.65, &VornPanel::FaderPosition4, &VornPanel::FaderTouch4, 11.88, 48.19, 48.18},
    {376.6, &VornPanel::FaderPosition5, &VornPanel::FaderTouch5, 11.88, 48.19, 48.19},
    {454.55, &VornPanel::FaderPosition6, &VornPanel::FaderTouch6, 11.88, 48.19, 48.18},
    {532.5, &VornPanel::FaderPosition7, &VornPanel::FaderTouch7, 11.89, 48.18, 48.18},
    {610.45, &VornPanel::FaderPosition8, &VornPanel::FaderTouch8, 11.89, 48.19, 48.18},
}};

// ---- Keys ------------------------------------------------------------------

constexpr double kKeyRadius = 4.2;

// A strip key: its face's lower-left corner (all 25.5 x 18.45) and glow
// centre (radius 11.13), the orange flag and the blue one. Strip by strip:
// top left (Mute), top right (Rec), bottom left (Solo), bottom right
// (Select).
constexpr double kStripKeyW = 25.5, kStripKeyH = 18.45, kStripGlowRadius = 11.13;
struct StripKey {
  QPointF face;
  QPointF glow;
  const bool* orange;
  const bool* blue;
};
constexpr std::array<StripKey, 32> kStripKeys{{
    {{46.97, 477.68}, {59.73, 486.88}, &VornPanel::IDKnobFaderLeft1, &VornPanel::BtnMute1Dbl},
    {{80.97, 477.68}, {93.75, 486.88}, &VornPanel::IDKnobFaderRight1, &VornPanel::BtnRec1Dbl},
    {{46.97, 449.48}, {59.73, 458.7}, &VornPanel::IDKnobFaderLowerLeft1, &VornPanel::BtnSolo1Dbl},
    {{80.97, 449.48}, {93.75, 458.7}, &VornPanel::IDKnobFaderLower1, &VornPanel::BtnSelect1Dbl},
    {{124.92, 477.68}, {137.68, 486.88}, &VornPanel::IDKnobFaderLeft2, &VornPanel::BtnMute2Dbl},
    {{158.97, 477.68}, {171.7, 486.88}, &VornPanel::IDKnobFaderRight2, &VornPanel::BtnRec2Dbl},
    {{124.92, 449.48}, {137.68, 458.7}, &VornPanel::IDKnobFaderLowerLeft2, &VornPanel::BtnSolo2Dbl},
    {{158.97, 449.48}, {171.7, 458.7}, &VornPanel::IDKnobFaderLower2, &VornPanel::BtnSelect2Dbl},
    {{202.87, 477.68}, {215.64, 486.88}, &VornPanel::IDKnobFaderLeft3, &VornPanel::BtnMute3Dbl},
    {{236.92, 477.68}, {249.66, 486.88}, &VornPanel::IDKnobFaderRight3, &VornPanel::BtnRec3Dbl},
    {{202.87, 449.48}, {215.64, 458.7}, &VornPanel::IDKnobFaderLowerLeft3, &VornPanel::BtnSolo3Dbl},
    {{236.92, 449.48}, {249.66, 458.7}, &VornPanel::IDKnobFaderLower3, &VornPanel::BtnSelect3Dbl},
    {{280.82, 477.68}, {293.59, 486.88}, &VornPanel::IDKnobFaderLeft4, &VornPanel::BtnMute4Dbl},
    {{314.88, 477.68}, {327.61, 486.88}, &VornPanel::IDKnobFaderRight4, &VornPanel::BtnRec4Dbl},
    {{280.82, 449.48}, {293.59, 458.7}, &VornPanel::IDKnobFaderLowerLeft4, &VornPanel::BtnSolo4Dbl},
    {{314.88, 449.48}, {327.61, 458.7}, &VornPanel::IDKnobFaderLower4, &VornPanel::BtnSelect4Dbl},
    {{358.77, 477.68}, {371.55, 486.88}, &VornPanel::IDKnobFaderLeft5, &VornPanel::BtnMute5Dbl},
    {{392.82, 477.68}, {405.57, 486.88}, &VornPanel::IDKnobFaderRight5, &VornPanel::BtnRec5Dbl},
    {{358.77, 449.48}, {371.55, 458.7}, &VornPanel::IDKnobFaderLowerLeft5, &VornPanel::BtnSolo5Dbl},
    {{392.82, 449.48}, {405.57, 458.7}, &VornPanel::IDKnobFaderLower5, &VornPanel::BtnSelect5Dbl},
    {{436.77, 477.68}, {449.5, 486.88}, &VornPanel::IDKnobFaderLeft6, &VornPanel::BtnMute6Dbl},
    {{470.77, 477.68}, {483.52, 486.88}, &VornPanel::IDKnobFaderRight6, &VornPanel::BtnRec6Dbl},
    {{436.77, 449.48}, {449.5, 458.7}, &VornPanel::IDKnobFaderLowerLeft6, &VornPanel::BtnSolo6Dbl},
    {{470.77, 449.48}, {483.52, 458.7}, &VornPanel::IDKnobFaderLower6, &VornPanel::BtnSelect6Dbl},
    {{514.72, 477.68}, {527.46, 486.88}, &VornPanel::IDKnobFaderLeft7, &VornPanel::BtnMute7Dbl},
    {{548.72, 477.68}, {561.48, 486.88}, &VornPanel::IDKnobFaderRight7, &VornPanel::BtnRec7Dbl},
    {{514.72, 449.48}, {527.46, 458.7}, &VornPanel::IDKnobFaderLowerLeft7, &VornPanel::BtnSolo7Dbl},
    {{548.72, 449.48}, {561.48, 458.7}, &VornPanel::IDKnobFaderLower7, &VornPanel::BtnSelect7Dbl},
    {{592.67, 477.68}, {605.41, 486.88}, &VornPanel::IDKnobFaderLeft8, &VornPanel::BtnMute8Dbl},
    {{626.67, 477.68}, {639.43, 486.88}, &VornPanel::IDKnobFaderRight8, &VornPanel::BtnRec8Dbl},
    {{592.67, 449.48}, {605.41, 458.7}, &VornPanel::IDKnobFaderLowerLeft8, &VornPanel::BtnSolo8Dbl},
    {{626.67, 449.48}, {639.43, 458.7}, &VornPanel::IDKnobFaderLower8, &VornPanel::BtnSelect8Dbl},
}};

// A transport key in painting order: face, glow centre and radius, orange
// flag, blue flag.
struct TransportKey {
  Box face;
  QPointF glow;
  double glowRadius;
  const bool* orange;
  const bool* blue;
};
constexpr std::array<TransportKey, 12> kTransportKeys{{
    {{726.58, 582.25, 25.5, 18.4}, {739.33, 591.47}, 11.13, &VornPanel::IDKnobTransp1, &VornPanel::Btn1Dbl},  // Mode Pan
    {{726.58, 554.1, 25.5, 18.4}, {739.33, 563.28}, 11.13, &VornPanel::IDKnobTransp2, &VornPanel::Btn2Dbl},  // Mode EQ
    {{726.58, 525.9, 25.5, 18.4}, {739.33, 535.08}, 11.13, &VornPanel::IDKnobTransp3, &VornPanel::Btn3Dbl},  // Mode Send
    {{726.58, 497.7, 25.5, 18.4}, {739.33, 506.92}, 11.13, &VornPanel::IDKnobTransp4, &VornPanel::Btn4Dbl},  // Mode FX
    {{713.78, 232.25, 51, 34}, {739.28, 249.23}, 21.68, &VornPanel::IDKnobTranspRec, &VornPanel::BtnRecordDbl},  // Record
    {{727.33, 77.93, 24.1, 38.25}, {739.38, 97.05}, 15.99, &VornPanel::IDKnobTranspBankLeft, &VornPanel::BtnBankLeftDbl},  // Bank Left
    {{727.33, 27.98, 24.1, 38.25}, {739.38, 47.12}, 15.99, &VornPanel::IDKnobTranspBankRight, &VornPanel::BtnBankRightDbl},  // Bank Right
    {{720.2, 325.7, 38.25, 24.1}, {739.32, 337.76}, 15.99, &VornPanel::IDKnobTranspMetronome, &VornPanel::BtnMetronomeDbl},  // Metronome
    {{720.2, 289.9, 38.25, 24.1}, {739.32, 301.93}, 15.99, &VornPanel::IDKnobTranspLoop, &VornPanel::BtnLoopDbl},  // Loop
    {{720.2, 451.65, 38.25, 24.1}, {739.32, 463.68}, 15.99, &VornPanel::IDKnobTranspMagic, &VornPanel::BtnMagicDbl},  // Magic
    {{713.78, 186.05, 51, 34}, {739.28, 203.05}, 21.68, &VornPanel::IDKnobTranspPlay, &VornPanel::BtnPlayDbl},  // Play
    {{713.78, 139.85, 51, 34}, {739.28, 156.87}, 21.68, &VornPanel::IDKnobTranspStop, &VornPanel::BtnStopDbl},  // Stop
}};

// ---- Encoders --------------------------------------------------------------

constexpr double kEncoderSize = 37.9, kEncoderGlowRadius = 18.96, kEncoderLine = 1.5;
// Outline's lower-left corner, glow centre, blue flag (painted first),
// orange flag, notch ring centre and angle.
struct Encoder {
  QPointF outline;
  QPointF glow;
  const bool* blue;
  const bool* orange;
  QPointF pointer;
  const double* angle;
};
constexpr std::array<Encoder, 9> kEncoders{{
    {{57.92, 534.25}, {76.86, 553.21}, &VornPanel::EncoHighlightFader1Dbl, &VornPanel::EncoHighlightFader1, {76.87, 553.2}, &VornPanel::AnglePot1},  // 1
    {{135.82, 534.25}, {154.78, 553.21}, &VornPanel::EncoHighlightFader2Dbl, &VornPanel::EncoHighlightFader2, {154.77, 553.2}, &VornPanel::AnglePot2},  // 2
    {{213.72, 534.25}, {232.7, 553.21}, &VornPanel::EncoHighlightFader3Dbl, &VornPanel::EncoHighlightFader3, {232.67, 553.2}, &VornPanel::AnglePot3},  // 3
    {{291.68, 534.25}, {310.62, 553.21}, &VornPanel::EncoHighlightFader4Dbl, &VornPanel::EncoHighlightFader4, {310.62, 553.2}, &VornPanel::AnglePot4},  // 4
    {{369.57, 534.25}, {388.54, 553.21}, &VornPanel::EncoHighlightFader5Dbl, &VornPanel::EncoHighlightFader5, {388.52, 553.2}, &VornPanel::AnglePot5},  // 5
    {{447.52, 534.25}, {466.46, 553.21}, &VornPanel::EncoHighlightFader6Dbl, &VornPanel::EncoHighlightFader6, {466.47, 553.2}, &VornPanel::AnglePot6},  // 6
    {{525.42, 534.25}, {544.38, 553.21}, &VornPanel::EncoHighlightFader7Dbl, &VornPanel::EncoHighlightFader7, {544.38, 553.2}, &VornPanel::AnglePot7},  // 7
    {{603.33, 534.25}, {622.3, 553.21}, &VornPanel::EncoHighlightFader8Dbl, &VornPanel::EncoHighlightFader8, {622.28, 553.2}, &VornPanel::AnglePot8},  // 8
    {{720.08, 376.15}, {739.05, 395.09}, &VornPanel::EncoHighlightVolDDbl, &VornPanel::EncoHighlightVol, {739.03, 395.1}, &VornPanel::AngleVolume},  // Volume
}};

// The notch ring at angle 0: nine U-shaped notches 40 degrees apart, the
// first from 120.5 to 98.2 degrees; each from the rim down one wall to the
// bottom and up the other wall. Angles counter-clockwise from +x; a notch
// runs clockwise.
constexpr int kNotches = 9;
constexpr double kFirstNotch = 120.5, kNotchPitch = 40, kNotchWidth = 22.3;
constexpr double kNotchRim = 18.95;  // the floor reaches in to about 15.4 at the middle
// Control points and the joint, as (radius, degrees clockwise from the
// notch's start).
struct Polar {
  double r, a;
};
constexpr Polar kNotchWallDown{16.75, 0.9}, kNotchFloorIn{15.33, 6.7}, kNotchJoint{15.5, 13.1},
    kNotchFloorOut{15.62, 17.55}, kNotchWallUp{16.75, kNotchWidth - 0.9};

// ---- Transport key symbols -------------------------------------------------

constexpr Box kStopSquare{735.42, 150.85, 9.9, 9.9};
constexpr std::array<QPointF, 3> kPlayTriangle{{{744.45, 203.03}, {737.37, 208.16}, {737.37, 197.9}}};
constexpr Box kRecordDot{734.42, 244.3, 9.9, 9.9};

// A bank arrow: a 7-wide shaft, then an equilateral head (circumradius 4.9)
// turned about its place.
struct BankArrow {
  QPointF shaftFrom, shaftTo;
  QPointF head;
  double headAngle;
};
constexpr std::array<BankArrow, 2> kBankArrows{{
    {{738.86, 98.87}, {743.11, 91.5}, {737.88, 100.55}, 30},  // Bank Left
    {{735.41, 52.43}, {739.66, 45.07}, {740.88, 42.95}, 90},  // Bank Right
}};
constexpr std::array<QPointF, 3> kArrowhead{{{0, 4.9}, {4.24, -2.45}, {-4.24, -2.45}}};
constexpr double kShaftWidth = 7, kSymbolLine = 2;

// The loop sign: a band along a rounded rectangle, open at its top left,
// whose top run turns into a tail into the inside; drawn along its centre
// line and cut slantwise at its start, rounded at the tail's tip.
constexpr double kLoopBand = 2.07;
constexpr Box kLoopCentre{732.64, 297.80, 15.47, 8.31};  // centre line of the band's rectangle
constexpr double kLoopCorner = 3.0;
constexpr QPointF kLoopStart{732.64, 303.9}, kLoopTurn{737.0, 306.11}, kLoopTip{744.2, 302.3};

// The metronome: a tapering body with a rounded top, its arm leaning right
// from the middle of the base, parted from the body by thin slots.
constexpr std::array<QPointF, 4> kMetronomeBody{{{734.08, 330.9}, {744.20, 330.9}, {740.10, 344.1}, {738.18, 344.1}}};
constexpr QPointF kMetronomeTop{739.14, 344.64};
constexpr QPointF kArmFoot{739.45, 332.3}, kArmTip{743.57, 344.12};
constexpr double kArmWidth = 1.1, kArmSlot = 0.45;

// The asterisk: three bars through one centre with square ends.
constexpr QPointF kAsteriskCentre{739.75, 463.46};
constexpr double kAsteriskBar = 1.55;
struct Arm {
  double angle, length;
};
constexpr std::array<Arm, 6> kAsteriskArms{{{0, 5.72}, {58, 6.05}, {122, 6.05}, {180, 5.72}, {238, 6.05}, {302, 6.05}}};

// ---- Shapes ----------------------------------------------------------------

Path notchRing() {
  Path path;
  for (int k = 0; k < kNotches; ++k) {
    const double start = kFirstNotch - kNotchPitch * k;
    auto at = [&](Polar p) { return artwork::polar({0, 0}, p.r, start - p.a); };
    const QPointF from = artwork::polar({0, 0}, kNotchRim, start);
    const QPointF to = artwork::polar({0, 0}, kNotchRim, start - kNotchWidth);
    const QPointF d1 = at(kNotchWallDown), f1 = at(kNotchFloorIn), joint = at(kNotchJoint);
    const QPointF f2 = at(kNotchFloorOut), d2 = at(kNotchWallUp);
    path.moveTo(from.x(), from.y())
        .curveTo(joint.x(), joint.y(), d1.x(), d1.y(), f1.x(), f1.y())
        .curveTo(to.x(), to.y(), f2.x(), f2.y(), d2.x(), d2.y());
  }
  return path;
}

Path loopSign() {
  const Box& b = kLoopCentre;
  const double r = kLoopCorner;
  const double left = b.x, right = b.x + b.w, bottom = b.y, top = b.y + b.h;
  // Quarter circles of radius r at the rounded corners.
  constexpr double k = 0.5523 * kLoopCorner;
  QPainterPath line;
  line.moveTo(kLoopStart);
  line.lineTo(left, bottom + r);
  line.cubicTo(left, bottom + r - k, left + r - k, bottom, left + r, bottom);
  line.lineTo(right - r, bottom);
  line.cubicTo(right - r + k, bottom, right, bottom + r - k, right, bottom + r);
  line.lineTo(right, top - r);
  line.cubicTo(right, top - r + k, right - r + k, top, right - r, top);
  line.lineTo(kLoopTurn);
  line.lineTo(kLoopTip);
  QPainterPathStroker stroker;
  stroker.setWidth(kLoopBand);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  // The stroker's outline overlaps itself where the band turns, so it is
  // filled by the non-zero rule it is made for; the tail ends round.
  Path out;
  out.add(stroker.createStroke(line));
  out.oval({kLoopTip.x() - kLoopBand / 2, kLoopTip.y() - kLoopBand / 2, kLoopBand, kLoopBand});
  return out;
}

Path metronome() {
  QPainterPath body;
  body.moveTo(kMetronomeBody[0]);
  body.lineTo(kMetronomeBody[1]);
  body.lineTo(kMetronomeBody[2]);
  body.quadTo(kMetronomeTop + QPointF(0.5, 0), kMetronomeTop);
  body.quadTo(kMetronomeTop - QPointF(0.5, 0), kMetronomeBody[3]);
  body.closeSubpath();
  QPainterPath armLine;
  armLine.moveTo(kArmFoot);
  armLine.lineTo(kArmTip);
  QPainterPathStroker stroker;
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setWidth(kArmWidth + 2 * kArmSlot);
  const QPainterPath slot = stroker.createStroke(armLine);
  stroker.setWidth(kArmWidth);
  const QPainterPath arm = stroker.createStroke(armLine);
  Path out(Qt::OddEvenFill);
  out.add(body.subtracted(slot).united(arm));
  return out;
}

Path asterisk() {
  // Round the arms: each arm's two end corners, then the inner corner where
  // its left side meets the next arm's right side (on the bisector).
  std::array<QPointF, 18> corners;
  const QPointF c = kAsteriskCentre;
  const double half = kAsteriskBar / 2;
  for (std::size_t i = 0; i < kAsteriskArms.size(); ++i) {
    const Arm& arm = kAsteriskArms[i];
    const Arm& next = kAsteriskArms[(i + 1) % kAsteriskArms.size()];
    const QPointF tip = artwork::polar(c, arm.length, arm.angle);
    const QPointF side = artwork::polar({0, 0}, half, arm.angle + 90);
    corners[3 * i] = tip - side;
    corners[3 * i + 1] = tip + side;
    const double gap = (next.angle > arm.angle ? next.angle : next.angle + 360) - arm.angle;
    corners[3 * i + 2] = artwork::polar(c, half / std::sin(artwork::radians(gap / 2)), arm.angle + gap / 2);
  }
  return Path().polygon(corners);
}

// Paints one key: the face (through the copy blend for the first face of
// its group), then its orange and its blue glow, each confined to the face.
void paintKey(Canvas& canvas, const Box& face, QPointF glow, double radius, const bool* orange, const bool* blue,
              bool copyFace) {
  const Path outline = Path().roundedRect(face, kKeyRadius);
  if (copyFace)
    canvas.fillCopy(outline, kKeyFaceWhite);
  else
    canvas.fill(outline, kKeyFaceWhite);
  if (*orange) canvas.fillRadial(outline, kOrangeGlowGradient, glow, radius);
  if (*blue) canvas.fillRadial(outline, kBlueGlowGradient, glow, radius);
}

}  // namespace

void VornBack::Draw(QPainter& painter, [[maybe_unused]] const VornPanel& panel, double scaleX, double scaleY,
                    double offsetX, double offsetY) {
  Canvas canvas(painter, kDesign, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;

  for (std::size_t i = 0; i < kFaderCaps.size(); ++i) {
    const FaderCap& cap = kFaderCaps[i];
    Canvas::Moved moved(canvas, {cap.x, *cap.position});
    const Box rect{0, 0, kCapW, kCapH};
    auto paint = [&] {
      canvas.fillLinear(Path().rect(rect), kFaderCapGradient, {cap.axisX, 0}, {cap.axisX, cap.greyEndY});
      if (*cap.touched)
        canvas.fillLinear(Path().rect(rect), kFaderCapTouchGradient, {cap.axisX, 0}, {cap.axisX, cap.touchEndY});
    };
    if (i == 0) {
      // Opaque content: the layer composites to the same picture.
      Canvas::Layer layer(canvas, rect);
      paint();
    } else {
      paint();
    }
  }

  for (std::size_t i = 0; i < kStripKeys.size(); ++i) {
    const StripKey& key = kStripKeys[i];
    paintKey(canvas, {key.face.x(), key.face.y(), kStripKeyW, kStripKeyH}, key.glow, kStripGlowRadius, key.orange,
             key.blue, i == 0);
  }
  for (std::size_t i = 0; i < kTransportKeys.size(); ++i) {
    const TransportKey& key = kTransportKeys[i];
    paintKey(canvas, key.face, key.glow, key.glowRadius, key.orange, key.blue, i == 0);
  }

  // The symbols' outlines are fixed, and some costly to build (merged and
  // cut shapes): built once.
  static const Path ring = notchRing();
  static const Path loop = loopSign(), metronomeShape = metronome(), asteriskShape = asterisk();
  const Stroke notchStroke{kEncoderLine, Qt::RoundCap, Qt::RoundJoin, kEncoderLine};
  for (const Encoder& encoder : kEncoders) {
    const Path circle = Path().oval({encoder.outline.x(), encoder.outline.y(), kEncoderSize, kEncoderSize});
    if (*encoder.blue) canvas.fillRadial(circle, kBlueGlowGradient, encoder.glow, kEncoderGlowRadius);
    if (*encoder.orange) canvas.fillRadial(circle, kOrangeGlowGradient, encoder.glow, kEncoderGlowRadius);
    // The circle's stroke, as the ring between the circle grown and shrunk
    // by half the line width: the same pixels, filled faster than stroked.
    Path stroke(Qt::OddEvenFill);
    for (double r : {kEncoderSize / 2 + kEncoderLine / 2, kEncoderSize / 2 - kEncoderLine / 2}) {
      const QPointF c = encoder.outline + QPointF(kEncoderSize / 2, kEncoderSize / 2);
      stroke.oval({c.x() - r, c.y() - r, 2 * r, 2 * r});
    }
    canvas.fill(stroke, kEncoderStrokeGrey);
    Canvas::Turn turn(canvas, encoder.pointer, *encoder.angle);
    canvas.stroke(ring, kEncoderStrokeGrey, notchStroke);
  }

  canvas.fill(loop, kSymbolFillDark);
  canvas.fill(metronomeShape, kSymbolFillDark);
  canvas.fill(Path().rect(kStopSquare), kSymbolFillDark);
  canvas.fill(Path().polygon(kPlayTriangle), kSymbolFillDark);
  canvas.stroke(Path().polygon(kPlayTriangle), kSymbolStrokeDark,
                Stroke{kSymbolLine, Qt::FlatCap, Qt::SvgMiterJoin, kSymbolLine});
  canvas.fill(Path().oval(kRecordDot), kSymbolRed);
  for (const BankArrow& arrow : kBankArrows) {
    canvas.stroke(Path().line(arrow.shaftFrom, arrow.shaftTo), kSymbolStrokeDark,
                  Stroke{kShaftWidth, Qt::FlatCap, Qt::SvgMiterJoin, kShaftWidth});
    Canvas::Turn turn(canvas, arrow.head, arrow.headAngle);
    canvas.fill(Path().polygon(kArrowhead), kSymbolFillDark);
    canvas.stroke(Path().polygon(kArrowhead), kSymbolStrokeDark, Stroke{kSymbolLine});
  }
  canvas.fill(asteriskShape, kSymbolFillDark);
}

const artwork::LiveAreas& VornBack::Areas() {
  static const artwork::LiveAreas areas = [] {
    artwork::LiveAreas a;
    for (const StripKey& k : kStripKeys) {
      const QRectF face(k.face.x(), k.face.y(), kStripKeyW, kStripKeyH);
      a.flags.push_back({k.orange, face});
      a.flags.push_back({k.blue, face});
    }
    for (const TransportKey& k : kTransportKeys) {
      a.flags.push_back({k.orange, k.face.rect()});
      a.flags.push_back({k.blue, k.face.rect()});
    }
    for (const Encoder& e : kEncoders) {
      const QRectF circle(e.outline.x(), e.outline.y(), kEncoderSize, kEncoderSize);
      a.flags.push_back({e.orange, circle});
      a.flags.push_back({e.blue, circle});
      a.angles.push_back({e.angle, artwork::around(e.pointer, kEncoderSize / 2 + kEncoderLine)});
    }
    for (const FaderCap& c : kFaderCaps) a.caps.push_back({c.position, c.touched, c.x, kCapW, kCapH});
    return a;
  }();
  return areas;
}

}  // namespace trimvane
