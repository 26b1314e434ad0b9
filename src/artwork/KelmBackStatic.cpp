#include "artwork/KelmBackStatic.h"

#include <array>
#include <algorithm>
#include <cmath>

#include "artwork/Toolkit.h"

namespace trimvane {

using artwork::Box;
using artwork::Canvas;
using artwork::Fit;
using artwork::Legend;
using artwork::Path;
using artwork::Rgba;
using artwork::Stroke;

namespace {

// ---- Colours ---------------------------------------------------------------

constexpr Rgba kPanelGrey{0.067, 0.067, 0.067, 1.0};
constexpr Rgba kLegendGrey{0.898, 0.898, 0.898, 1.0};
constexpr Rgba kWhite{1, 1, 1, 1};

constexpr double kFrameWidth = 0.71;
constexpr double kCapRadius = 4.2;

// ---- Fader unit ------------------------------------------------------------

constexpr Box kFaderFrame{36.77, 32.55, 660.45, 563.9};

// The x of each element of strips 1 to 8, as measured (they follow the
// 77.95 pitch only roughly, and are used as they are).
struct StripColumns {
  double selectCap, muteCap, recCap, slot, chevronLeft, chevronRight;
};
constexpr std::array<StripColumns, 8> kStrips{{
    {75.03, 64.40, 98.45, 90.28, 73.56, 105.29},
    {152.98, 142.35, 176.40, 168.23, 151.51, 183.25},
    {230.93, 220.30, 254.35, 246.18, 229.47, 261.20},
    {308.88, 298.30, 332.30, 324.12, 307.42, 339.15},
    {386.88, 376.25, 410.25, 402.07, 385.37, 417.10},
    {464.83, 454.20, 488.20, 480.02, 463.32, 495.06},
    {542.77, 532.15, 566.15, 558.02, 541.28, 573.01},
    {620.73, 610.10, 644.10, 635.98, 619.23, 650.96},
}};

// The rows of a strip, shared by all strips: y and size of each element.
constexpr double kSelectCapY = 56.5, kSelectCapW = 38.25, kSelectCapH = 24.1;
constexpr double kMuteCapY = 90.33, kMuteCapW = 25.5, kMuteCapH = 18.45;
constexpr double kRecCapY = 90.35, kRecCapW = 25.5, kRecCapH = 18.4;
constexpr double kSlotY = 185.6, kSlotW = 7.95, kSlotH = 322.6, kSlotRadius = 3.98;
constexpr double kSlotCircleShift = -0.28, kSlotCircleAboveY = 512.75, kSlotCircleBelowY = 172.6,
                 kSlotCircleSize = 8.5;
constexpr double kChevronY = 338.41, kChevronW = 9.97, kChevronH = 17.01;
constexpr double kChevronLeftTipY = 346.92, kChevronRightTipY = 346.91;

// Hairline slivers: centre x, ends, width over most of the length and at the
// middle.
struct Sliver {
  double x, y0, y1, body, middle;
};
// Between strips 1|2 ... 7|8.
constexpr std::array<Sliver, 7> kStripDividers{{
    {133.15, 103.56, 134.81, 0.74, 0.86},
    {211.10, 103.56, 134.81, 0.74, 0.86},
    {289.06, 103.56, 134.81, 0.74, 0.86},
    {367.01, 103.56, 134.81, 0.74, 0.86},
    {444.96, 103.56, 134.81, 0.74, 0.86},
    {522.92, 103.56, 134.81, 0.74, 0.86},
    {600.87, 103.56, 134.81, 0.74, 0.86},
}};

// The legends of one strip, set for strip 1; strip i's stand 77.95 (i - 1)
// further right.
constexpr double kStripPitch = 77.95;
struct StripLegends {
  Legend upper, lower;
};
constexpr StripLegends kSelectLegends{{"Select", 80.82, 46.51, 25.21, 6.47}, {"Options", 83.33, 38.17, 20.04, 5.38}};
constexpr StripLegends kMuteLegends{{"Mute", 67.59, 119.93, 19.34, 5.78}, {"Solo", 71.34, 112.95, 11.68, 4.32}};
constexpr StripLegends kRecLegends{{"Rec.", 104.02, 119.93, 14.73, 5.78}, {"Listen", 103.61, 112.95, 15.29, 4.26}};

constexpr Legend kMakerName{"ZELVARO", 83.41, 572.21, 134.12, 9.27, 0, Fit::Spaced};
// A horizontal sliver between two points, thickest at one x.
struct HorizontalSliver {
  double x0, x1, y, thickness, thickestAt;
};
constexpr HorizontalSliver kMakerUnderline{115.79, 241.18, 565.45, 1.08, 221.6};
constexpr Legend kFaderModelName{"Kelm", 581.74, 564.81, 65.32, 16.03};
constexpr Legend kFaderModelLetter{"F", 657.47, 570.03, 5.37, 10.2};

// ---- Transport unit --------------------------------------------------------

// Left edge, then the rest of the frame, both open.
constexpr std::array<QPointF, 2> kTransportFrameLeft{{{736.44, 32.74}, {736.44, 596.67}}};
constexpr std::array<QPointF, 4> kTransportFrameRest{{{736.44, 596.67}, {1110.61, 596.67}, {1110.61, 32.74}, {736.44, 32.74}}};

// The upright caps, in painting order.
constexpr std::array<Box, 13> kTransportCaps{{
    {764.33, 255.55, 38.25, 24.1},   // EQ shift
    {811.73, 206.35, 38.25, 24.1},   // Loop
    {764.33, 177.0, 38.25, 24.1},    // Assignable 1
    {764.33, 144.85, 38.25, 24.1},   // Assignable 2
    {836.58, 144.85, 38.25, 24.1},   // Skip back
    {1015.12, 144.85, 38.25, 24.1},  // Skip forward
    {1039.92, 206.35, 38.25, 24.1},  // Metronome
    {764.33, 74.1, 38.25, 24.1},     // Magic
    {1068.0, 137.78, 24.1, 38.25},   // Bank left
    {1068.0, 72.03, 24.1, 38.25},    // Bank right
    {990.35, 74.15, 51, 34},         // Rec
    {919.45, 74.15, 51, 34},         // Play
    {848.6, 74.15, 51, 34},          // Stop
}};

// The assignable keys 1 to 8, fanned out beside the right-hand rings: each
// cap centred on its place and turned by its angle. Key 4's cap comes as an
// outline already turned rather than under a turned transform; it is the
// same shape.
struct TurnedCap {
  QPointF centre;
  double w, h, angle;
  bool outlineTurned;
};
constexpr std::array<TurnedCap, 8> kAssignableCaps{{
    {{1073.7, 536.9}, 25.5, 18.45, 30, false},
    {{1083.2, 510.8}, 25.5, 18.4, 10, false},
    {{1083.2, 483.05}, 25.5, 18.45, -10, false},
    {{1073.7, 456.95}, 25.5, 18.45, -30, true},
    {{1073.7, 424.4}, 25.5, 18.45, 30, false},
    {{1083.2, 398.3}, 25.5, 18.45, 10, false},
    {{1083.2, 370.55}, 25.5, 18.4, -10, false},
    {{1073.7, 344.45}, 25.5, 18.45, -30, false},
}};
constexpr std::array<int, 4> kUpperAssignableOrder{3, 4, 2, 1};
constexpr std::array<int, 4> kLowerAssignableOrder{7, 8, 6, 5};

// Between the upper rings, then between the lower ones.
constexpr std::array<Sliver, 2> kRingDividers{{
    {944.97, 481.2, 512.45, 0.74, 0.86},
    {944.49, 368.82, 400.07, 0.74, 0.86},
}};

constexpr Legend kTransportModelName{"Kelm", 994.24, 565.25, 65.33, 16.03};
constexpr Legend kTransportModelLetter{"T", 1069.17, 570.47, 7.06, 10.2};

constexpr std::array<Legend, 4> kEqFunctionLegends{{
    {"Freq.", 821.07, 295.08, 18.81, 8.63},
    {"Gain", 823.15, 287.72, 14.16, 5.19},
    {"Freq.", 821.07, 267.48, 18.81, 8.63},
    {"Width", 820.19, 260.12, 19.77, 5.12},
}};
// Width's bracket bar, then Gain's.
constexpr std::array<Sliver, 2> kEqBrackets{{
    {815.65, 257.12, 279.12, 0.86, 0.86},
    {815.65, 285.32, 307.32, 0.86, 0.86},
}};
// The Gain leader: a bar along y from the bracket to a bend, then up and to
// the left to a point.
constexpr std::array<QPointF, 5> kGainLeader{{
    {815.65, 296.67}, {804.97, 296.67}, {798.94, 302.39}, {804.44, 295.97}, {815.65, 295.97}}};
// The Width leader: a sliver from the bracket to a point.
constexpr std::array<QPointF, 3> kWidthLeader{{{815.65, 268.53}, {805.52, 268.12}, {815.65, 267.71}}};

// Open arrowheads above the jog wheel: right group pointing down and to the
// right, left group down and to the left, outer to inner.
struct Arrowhead {
  Box box;
  bool pointsRight;
};
constexpr double kArrowheadArm = 1.2;
constexpr std::array<Arrowhead, 6> kJogArrowheads{{
    {{996.91, 289.72, 10.60, 11.27}, true},
    {{981.77, 300.67, 9.41, 8.79}, true},
    {{967.84, 307.92, 8.22, 6.74}, true},
    {{881.03, 288.68, 9.42, 12.09}, false},
    {{897.23, 299.73, 8.70, 9.72}, false},
    {{912.26, 307.09, 7.86, 7.69}, false},
}};

// Both read upwards.
constexpr Legend kAssignableLegend{"assignable", 750.04, 146.38, 52.91, 10.66, 90};
constexpr Legend kEqLegend{"EQ", 751.81, 410.61, 19.59, 13.95, 90};

// The numbers of EQ knobs 1 to 4, top to bottom.
constexpr std::array<Legend, 4> kEqNumbers{{
    {"1", 800.74, 533.52, 0, 7.5, 0, Fit::Height},
    {"2", 801.42, 467.55, 0, 7.5, 0, Fit::Height},
    {"3", 801.43, 401.56, 0, 7.5, 0, Fit::Height},
    {"4", 801.33, 334.52, 0, 7.5, 0, Fit::Height},
}};

// The loudspeaker: the body, then three arcs bulging to the right (outer
// first), each from one end to the other and reaching a greatest x.
constexpr std::array<QPointF, 6> kSpeakerBody{{
    {827.79, 544.55}, {830.95, 544.55}, {835.59, 540.36}, {835.59, 554.35}, {830.95, 550.16}, {827.79, 550.16}}};
struct Arc {
  QPointF from, to;
  double reachX;
};
constexpr std::array<Arc, 3> kSpeakerArcs{{
    {{844.68, 536.34}, {844.68, 558.37}, 849.06},
    {{841.48, 539.13}, {841.48, 555.58}, 845.23},
    {{838.76, 541.22}, {838.76, 553.49}, 841.96},
}};
// The pan icon: vertical bars centred on one y.
struct Bar {
  double x, length;
};
constexpr double kPanIconY = 331.29;
constexpr std::array<Bar, 8> kPanBars{{
    {851.35, 15.52}, {847.95, 11.08}, {844.54, 7.92}, {841.14, 5.66},
    {830.94, 15.52}, {834.34, 11.09}, {837.74, 7.92}, {841.14, 5.66},
}};
constexpr double kIconWidth = 1.2;

// The numbers of the assignable keys, in painting order; each turned with
// its key.
constexpr std::array<Legend, 8> kAssignableNumbers{{
    {"1", 1055.65, 525.67, 0, 6.5, 30, Fit::Height},
    {"5", 1054.41, 412.42, 0, 6.5, 30, Fit::Height},
    {"4", 1055.39, 462.43, 0, 6.5, -30, Fit::Height},
    {"8", 1055.31, 350.95, 0, 6.5, -30, Fit::Height},
    {"7", 1062.97, 370.85, 0, 6.5, -10, Fit::Height},
    {"3", 1063.87, 483.12, 0, 6.5, -10, Fit::Height},
    {"6", 1063.01, 391.72, 0, 6.5, 10, Fit::Height},
    {"2", 1064.55, 503.63, 0, 6.5, 10, Fit::Height},
}};

// The maker's mark: the transport unit's, then the fader unit's.
constexpr std::array<QPointF, 2> kLogos{{{757.34, 551.51}, {59.98, 550.64}}};
constexpr double kLogoW = 29.53, kLogoH = 41.32;

// LED rings: 16 ellipses about each centre, long axis along the radius.
constexpr std::array<QPointF, 4> kRings{{
    {1004.51, 496.93},  // Assignable North
    {885.46, 496.93},   // Volume
    {885.46, 384.44},   // Pan
    {1004.51, 384.45},  // Assignable South
}};
constexpr int kRingLeds = 16;
constexpr double kRingRadius = 40.9, kRingLedW = 13.5, kRingLedH = 8.5, kRingStep = 22.5, kRingWidth = 1.0;

// ---- Shapes ----------------------------------------------------------------

Path sliver(const Sliver& s) {
  const double taper = 1.2;
  const double mid = (s.y0 + s.y1) / 2;
  return Path().polygon({{s.x, s.y0},
                         {s.x + s.body / 2, s.y0 + taper},
                         {s.x + s.middle / 2, mid},
                         {s.x + s.body / 2, s.y1 - taper},
                         {s.x, s.y1},
                         {s.x - s.body / 2, s.y1 - taper},
                         {s.x - s.middle / 2, mid},
                         {s.x - s.body / 2, s.y0 + taper}});
}

Path sliver(const HorizontalSliver& s) {
  return Path().polygon(
      {{s.x0, s.y}, {s.thickestAt, s.y + s.thickness / 2}, {s.x1, s.y}, {s.thickestAt, s.y - s.thickness / 2}});
}

// An arrowhead with concave sides and a notched back, its tip on `tipY` at
// the box's right edge (pointsRight) or left edge.
Path chevron(double x, bool pointsRight, double tipY) {
  const double w = kChevronW, top = kChevronY + kChevronH, bottom = kChevronY;
  // Built pointing right, mirrored for the other way.
  auto px = [&](double u) { return pointsRight ? x + u : x + w - u; };
  Path path;
  path.moveTo(px(0), top)
      .curveTo(px(w), tipY, px(3.5), top - 4.9, px(6.5), tipY + 1.3)
      .curveTo(px(0), bottom, px(6.5), tipY - 1.3, px(3.5), bottom + 4.9)
      .lineTo(px(2.6), tipY)
      .close();
  return path;
}

Path arrowhead(const Arrowhead& a) {
  const Box& b = a.box;
  const double t = kArrowheadArm;
  if (a.pointsRight) {
    return Path().polygon({{b.x + b.w, b.y},
                           {b.x + b.w, b.y + b.h},
                           {b.x + b.w - t, b.y + b.h},
                           {b.x + b.w - t, b.y + t},
                           {b.x, b.y + t},
                           {b.x, b.y}});
  }
  return Path().polygon(
      {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + t}, {b.x + t, b.y + t}, {b.x + t, b.y + b.h}, {b.x, b.y + b.h}});
}

// Three bars of rising height, leaning to the left, filling the mark's box.
// The lean keeps the tall right-hand bar's upper part clear of the maker's
// name, which starts a little left of the box's right edge at about half
// the mark's height: the bar reaches the right edge only at its foot.
void paintLogo(Canvas& canvas, QPointF at) {
  const double lean = 0.36, gap = 1.2;  // lean: x per unit of height
  const std::array<double, 3> heights{18.0, 29.5, kLogoH};
  // The first bar's top-left corner is the box's left edge, the last bar's
  // foot its right edge.
  const double foot = at.x() + lean * heights[0];
  const double barW = (kLogoW - lean * heights[0] - 2 * gap) / 3;
  Path marks;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    const double x = foot + static_cast<double>(i) * (barW + gap);
    const double h = heights[i];
    marks.polygon({{x, at.y()}, {x + barW, at.y()}, {x + barW - lean * h, at.y() + h}, {x - lean * h, at.y() + h}});
  }
  canvas.fill(marks, kLegendGrey);
}

Path arc(const Arc& a) {
  // A symmetric cubic reaches 1/4 of the way from its ends' x to its
  // control points' x at its middle.
  const double cx = a.from.x() + (a.reachX - a.from.x()) / 0.75;
  const double d = (a.to.y() - a.from.y()) * 0.22;
  return Path().moveTo(a.from.x(), a.from.y()).curveTo(a.to.x(), a.to.y(), cx, a.from.y() + d, cx, a.to.y() - d);
}

// Each LED is stroked on its own: the same picture as one path of sixteen
// ellipses, and far quicker for the rasteriser than one path spread over the
// whole ring.
void paintLedRing(Canvas& canvas, QPointF centre) {
  QPainterPath led;
  led.addEllipse(QRectF(-kRingLedW / 2, -kRingLedH / 2, kRingLedW, kRingLedH));
  for (int i = 0; i < kRingLeds; ++i) {
    const double angle = artwork::radians(kRingStep * i);
    QTransform place;
    place.translate(centre.x() + kRingRadius * std::cos(angle), centre.y() + kRingRadius * std::sin(angle));
    place.rotateRadians(angle);
    canvas.stroke(Path().add(led, place), kLegendGrey, Stroke{kRingWidth});
  }
}

// The sides of a box stroked one by one with square ends, which fill the
// corners exactly as miter joins would: long straight strokes are far cheaper
// for the rasteriser than one outline round a whole unit.
void strokeBox(Canvas& canvas, const Box& b, double width) {
  const Stroke side{width, Qt::SquareCap};
  const QPointF p0{b.x, b.y}, p1{b.x + b.w, b.y}, p2{b.x + b.w, b.y + b.h}, p3{b.x, b.y + b.h};
  canvas.stroke(Path().line(p0, p1), kLegendGrey, side);
  canvas.stroke(Path().line(p1, p2), kLegendGrey, side);
  canvas.stroke(Path().line(p2, p3), kLegendGrey, side);
  canvas.stroke(Path().line(p3, p0), kLegendGrey, side);
}

// A fader slot: a rounded rect whose corner radius reaches half its width,
// so its ends are half circles. Stroked as its two sides and its two ends:
// the same line (the pieces meet where the sides run into the ends' tangents,
// the sides' square ends reaching a hair into the ends), at a fraction of
// the rasteriser's cost for one tall outline.
void strokeSlot(Canvas& canvas, const Box& b, double radius, double width) {
  const double r = std::min(radius, b.w / 2);
  const double bottom = b.y + r, top = b.y + b.h - r;
  const Stroke side{width, Qt::SquareCap};
  canvas.stroke(Path().line({b.x, bottom}, {b.x, top}), kLegendGrey, side);
  canvas.stroke(Path().line({b.x + b.w, bottom}, {b.x + b.w, top}), kLegendGrey, side);
  // Qt counts arc angles with y downwards; in these coordinates 180 to 360
  // runs over the top, 0 to 180 under the bottom.
  const QRectF topEnd(b.x + b.w / 2 - r, top - r, 2 * r, 2 * r);
  const QRectF bottomEnd(b.x + b.w / 2 - r, bottom - r, 2 * r, 2 * r);
  QPainterPath ends;
  ends.arcMoveTo(topEnd, 180);
  ends.arcTo(topEnd, 180, 180);
  ends.arcMoveTo(bottomEnd, 0);
  ends.arcTo(bottomEnd, 0, 180);
  canvas.stroke(Path().add(ends), kLegendGrey, Stroke{width});
}

Legend shifted(Legend legend, int strip) {
  legend.x += kStripPitch * strip;
  return legend;
}

// Strips 2 to 8, then strip 1 (zero-based).
constexpr std::array<int, 8> kStripsLeftFirstLast{1, 2, 3, 4, 5, 6, 7, 0};

}  // namespace

void KelmBackStatic::Draw(QPainter& painter, bool fillBackground, double scaleX, double scaleY, double offsetX,
                          double offsetY) {
  Canvas canvas(painter, DesignSize, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;

  if (fillBackground) canvas.fill(Path().rect({0, 0, DesignSize.width(), DesignSize.height()}), kPanelGrey);

  // Fader unit.
  strokeBox(canvas, kFaderFrame, kFrameWidth);

  for (int s : kStripsLeftFirstLast) {
    const StripColumns& strip = kStrips[static_cast<std::size_t>(s)];
    canvas.fill(Path().roundedRect({strip.selectCap, kSelectCapY, kSelectCapW, kSelectCapH}, kCapRadius), kWhite);
    canvas.fill(Path().roundedRect({strip.muteCap, kMuteCapY, kMuteCapW, kMuteCapH}, kCapRadius), kWhite);
    canvas.fill(Path().roundedRect({strip.recCap, kRecCapY, kRecCapW, kRecCapH}, kCapRadius), kWhite);
  }

  for (int s : kStripsLeftFirstLast) {
    const StripColumns& strip = kStrips[static_cast<std::size_t>(s)];
    const Stroke hairline{kFrameWidth};
    strokeSlot(canvas, {strip.slot, kSlotY, kSlotW, kSlotH}, kSlotRadius, kFrameWidth);
    const double circleX = strip.slot + kSlotCircleShift;
    canvas.stroke(Path().oval({circleX, kSlotCircleAboveY, kSlotCircleSize, kSlotCircleSize}), kLegendGrey, hairline);
    canvas.stroke(Path().oval({circleX, kSlotCircleBelowY, kSlotCircleSize, kSlotCircleSize}), kLegendGrey, hairline);
  }

  for (int s = 7; s >= 0; --s) {
    canvas.fill(chevron(kStrips[static_cast<std::size_t>(s)].chevronLeft, true, kChevronLeftTipY), kLegendGrey);
  }
  for (int s = 7; s >= 0; --s) {
    canvas.fill(chevron(kStrips[static_cast<std::size_t>(s)].chevronRight, false, kChevronRightTipY), kLegendGrey);
  }

  for (int s = 7; s >= 0; --s) {
    canvas.legend(shifted(kSelectLegends.upper, s), kLegendGrey);
    canvas.legend(shifted(kSelectLegends.lower, s), kLegendGrey);
  }
  for (auto it = kStripDividers.rbegin(); it != kStripDividers.rend(); ++it) canvas.fill(sliver(*it), kLegendGrey);
  for (const StripLegends* legends : {&kMuteLegends, &kRecLegends}) {
    for (int s = 7; s >= 0; --s) {
      canvas.legend(shifted(legends->upper, s), kLegendGrey);
      canvas.legend(shifted(legends->lower, s), kLegendGrey);
    }
  }

  canvas.legend(kMakerName, kLegendGrey);
  canvas.fill(sliver(kMakerUnderline), kLegendGrey);
  canvas.legend(kFaderModelName, kLegendGrey);
  canvas.legend(kFaderModelLetter, kLegendGrey);

  // Transport unit.
  const Stroke roundFrame = Stroke::round(kFrameWidth);
  canvas.stroke(Path().line(kTransportFrameLeft[0], kTransportFrameLeft[1]), kLegendGrey, roundFrame);
  {
    Path rest;
    rest.moveTo(kTransportFrameRest[0].x(), kTransportFrameRest[0].y());
    for (std::size_t i = 1; i < kTransportFrameRest.size(); ++i) {
      rest.lineTo(kTransportFrameRest[i].x(), kTransportFrameRest[i].y());
    }
    canvas.stroke(rest, kLegendGrey, roundFrame);
  }

  auto paintAssignableCap = [&](int key) {
    const TurnedCap& cap = kAssignableCaps[static_cast<std::size_t>(key - 1)];
    const Box upright{-cap.w / 2, -cap.h / 2, cap.w, cap.h};
    if (cap.outlineTurned) {
      const Box placed{cap.centre.x() + upright.x, cap.centre.y() + upright.y, cap.w, cap.h};
      canvas.fill(Path().roundedRect(placed, kCapRadius).turned(cap.centre, cap.angle), kWhite);
      return;
    }
    Canvas::Turn turn(canvas, cap.centre, cap.angle);
    canvas.fill(Path().roundedRect(upright, kCapRadius), kWhite);
  };
  for (int key : kUpperAssignableOrder) paintAssignableCap(key);
  for (const Box& cap : kTransportCaps) canvas.fill(Path().roundedRect(cap, kCapRadius), kWhite);
  for (int key : kLowerAssignableOrder) paintAssignableCap(key);

  for (const Sliver& divider : kRingDividers) canvas.fill(sliver(divider), kLegendGrey);

  canvas.legend(kTransportModelName, kLegendGrey);
  canvas.legend(kTransportModelLetter, kLegendGrey);

  for (const Legend& legend : kEqFunctionLegends) canvas.legend(legend, kLegendGrey);
  for (const Sliver& bracket : kEqBrackets) canvas.fill(sliver(bracket), kLegendGrey);
  canvas.fill(Path().polygon(kGainLeader), kLegendGrey);
  canvas.fill(Path().polygon(kWidthLeader), kLegendGrey);

  for (const Arrowhead& head : kJogArrowheads) canvas.fill(arrowhead(head), kLegendGrey);

  canvas.legend(kAssignableLegend, kLegendGrey);
  canvas.legend(kEqLegend, kLegendGrey);
  for (const Legend& number : kEqNumbers) canvas.legend(number, kLegendGrey);

  const Stroke icon = Stroke::round(kIconWidth);
  canvas.stroke(Path().polygon(kSpeakerBody), kLegendGrey, icon);
  for (const Arc& a : kSpeakerArcs) canvas.stroke(arc(a), kLegendGrey, icon);
  for (const Bar& bar : kPanBars) {
    canvas.stroke(Path().line({bar.x, kPanIconY - bar.length / 2}, {bar.x, kPanIconY + bar.length / 2}), kLegendGrey,
                  icon);
  }

  for (const Legend& number : kAssignableNumbers) canvas.legend(number, kLegendGrey);

  for (QPointF logo : kLogos) paintLogo(canvas, logo);

  for (QPointF ring : kRings) paintLedRing(canvas, ring);
}

}  // namespace trimvane
