#include "artwork/VornBackStatic.h"

#include <array>
#include <cmath>
#include <numbers>

#include "artwork/Toolkit.h"
#include "artwork/VornShapes.h"

namespace trimvane {

using artwork::Box;
using artwork::Canvas;
using artwork::Fit;
using artwork::Legend;
using artwork::Path;
using artwork::Rgba;
using artwork::Stroke;

namespace {

// ---- Colours and strokes ---------------------------------------------------

constexpr Rgba kBackgroundBlack{0, 0, 0, 1};
constexpr Rgba kFillWhite{1, 1, 1, 1};
constexpr Rgba kStrokeWhite{1, 1, 1, 1};

constexpr double kLineWidth = 0.71;
constexpr double kSpeakerWidth = 1.2;
const Stroke kOutlineStroke{kLineWidth, Qt::RoundCap, Qt::RoundJoin, kLineWidth};
const Stroke kSpeakerStroke{kSpeakerWidth, Qt::RoundCap, Qt::RoundJoin, kSpeakerWidth};

// ---- Separators ------------------------------------------------------------

// Centre lines of the lenses between strips 1|2 ... 7|8.
constexpr std::array<double, 7> kSeparators{115.58, 193.53, 271.48, 349.43, 427.39, 505.34, 583.29};
constexpr double kSeparatorTop = 488.41, kSeparatorBottom = 457.16;

// ---- Key labels ------------------------------------------------------------

// The ink box of each label: left edges per strip (they drift from the
// 77.95 pitch by up to 0.02 and are used as they are), one bottom, width and
// height per label.
struct LabelRow {
  const char* text;
  std::array<double, 8> left;
  double y, w, h;
};
constexpr std::array<LabelRow, 4> kKeyLabels{{
    {"Mute", {50.02, 127.97, 205.92, 283.88, 361.83, 439.78, 517.74, 595.69}, 500.56, 19.33, 5.78},
    {"Rec.", {86.44, 164.40, 242.35, 320.30, 398.25, 476.21, 554.16, 632.11}, 500.55, 14.74, 5.79},
    {"Solo", {51.69, 129.64, 207.59, 285.54, 363.50, 441.45, 519.40, 597.36}, 437.94, 15.84, 5.86},
    {"Select", {82.33, 160.28, 238.23, 316.19, 394.14, 472.09, 550.04, 628.00}, 437.94, 22.80, 5.86},
}};

// ---- Brand area and function strip -----------------------------------------

constexpr Legend kWordmark{"ZELVARO", 50.40, 606.12, 104.10, 7.19, 0, Fit::Spaced};
constexpr Legend kModelName{"VORN", 591.14, 596.56, 60.30, 14.80};
constexpr Legend kModelLetter{"F", 661.47, 601.76, 4.74, 9.01};
constexpr std::array<Legend, 4> kFunctionLabels{{
    {"Pan", 758.49, 588.88, 12.63, 5.78},
    {"EQ", 758.49, 559.59, 9.79, 6.98},
    {"Send", 758.13, 532.55, 17.88, 5.85},
    {"FX", 758.47, 504.46, 8.87, 5.71},
}};

// The logomark: three leaves, each from one corner of its box to the
// opposite one, bulging by `bulge` of the box's smaller side.
struct Leaf {
  Box box;
  bool rising;  // from lower left to upper right, else upper left to lower right
  double bulge;
};
constexpr std::array<Leaf, 3> kLogomark{{
    {{38.66, 588.03, 16.05, 14.59}, true, 0.42},
    {{31.87, 592.33, 11.19, 23.70}, true, 0.45},
    {{30.73, 597.70, 14.43, 23.75}, false, 0.45},
}};

// The speaker: a closed body, then three arcs about their own centres,
// outer first, from the lower end over the apex to the upper end.
constexpr std::array<QPointF, 6> kSpeakerBody{{
    {705.68, 416.26}, {705.68, 411.72}, {708.59, 411.72}, {711.76, 408.54}, {711.76, 419.43}, {708.59, 416.26}}};
struct SpeakerArc {
  QPointF lower, upper, centre;
  double radius;
};
constexpr std::array<SpeakerArc, 3> kSpeakerArcs{{
    {{718.83, 405.41}, {718.83, 422.57}, {709.73, 413.99}, 12.51},
    {{716.34, 407.59}, {716.34, 420.39}, {710.78, 413.99}, 8.48},
    {{714.22, 409.21}, {714.22, 418.77}, {710.88, 413.99}, 5.83},
}};

// The panel outline: eight open lines in painting order. The top edges run
// 0.51 to the right of the other edges; the round caps close the corners.
constexpr std::array<std::array<QPointF, 2>, 8> kPanelOutline{{
    {{{19.81, 632.26}, {680.46, 632.26}}},
    {{{19.30, 17.35}, {679.95, 17.35}}},
    {{{695.10, 632.26}, {785.21, 632.26}}},
    {{{694.59, 17.35}, {784.69, 17.35}}},
    {{{19.30, 632.26}, {19.30, 17.35}}},
    {{{784.69, 632.26}, {784.69, 17.35}}},
    {{{694.59, 632.26}, {694.59, 17.35}}},
    {{{679.95, 632.26}, {679.95, 17.35}}},
}};

// ---- Fader scales ----------------------------------------------------------

// One piece of a scale label in scale 1: a glyph set into its ink box, or
// (no glyph) a plain bar filling the box.
struct LabelPiece {
  const char* glyph;
  Box box;
};
// A label: its pieces from left to right, their weight (see Legend) and the
// left end of its ink in each of the seven scales; scale k's pieces stand
// as scale 1's moved right by the difference.
struct ScaleLabel {
  std::array<LabelPiece, 3> pieces;
  std::size_t count;
  double weight;
  std::array<double, 7> left;
};
// The face thickened to the labels' semi-bold: figure stems about 0.67
// thick against the regular face's 0.5. +7 keeps the regular, lighter cut.
constexpr double kSemiBold = 0.18;
constexpr std::array<double, 7> kMinusLabels{111.45, 189.40, 267.35, 345.31, 423.26, 501.21, 579.17};
constexpr ScaleLabel kZeroDb{{{{"0", {109.89, 308.85, 3.00, 4.32}},
                               {"d", {114.94, 308.85, 2.85, 4.26}},
                               {"B", {118.92, 308.89, 2.79, 4.24}}}},
                             3, kSemiBold, {109.89, 187.85, 265.80, 343.75, 421.70, 499.66, 577.61}};
constexpr ScaleLabel kMinus24{{{{nullptr, {111.45, 185.33, 1.62, 0.55}},
                                {"2", {113.97, 184.19, 2.64, 4.26}},
                                {"4", {117.22, 184.19, 3.20, 4.21}}}},
                              3, kSemiBold, kMinusLabels};
constexpr ScaleLabel kMinus48{{{{nullptr, {111.45, 121.47, 1.62, 0.55}},
                                {"4", {113.68, 120.33, 3.20, 4.21}},
                                {"8", {117.38, 120.27, 2.85, 4.31}}}},
                              3, kSemiBold, kMinusLabels};
// The longer minus, centred on the infinity sign's height.
constexpr ScaleLabel kMinusInfinity{{{{nullptr, {110.24, 90.46, 2.23, 0.55}},
                                      {"\u221e", {113.12, 89.24, 7.24, 3.09}}}},
                                    2, kSemiBold, {110.24, 188.20, 266.15, 344.10, 422.06, 500.01, 577.96}};
// The plus as its two bars, crossing at the centre of its box.
constexpr ScaleLabel kPlus7{{{{nullptr, {113.34, 364.01, 0.45, 3.54}},
                              {nullptr, {111.76, 365.59, 3.61, 0.40}},
                              {"7", {116.05, 364.01, 2.87, 4.33}}}},
                            3, 0, {111.76, 189.71, 267.66, 345.62, 423.57, 501.52, 579.48}};

// One row of the seven scales: its tick's centre line and left tips, and its
// label.
struct ScaleRow {
  double tickY;
  std::array<double, 7> tickLeft;
  const ScaleLabel* label;
};
constexpr std::array<double, 7> kMiddleTicks{100.17, 178.12, 256.07, 334.03, 411.98, 489.93, 567.88};
constexpr std::array<double, 7> kEndTicks{99.73, 177.69, 255.64, 333.59, 411.55, 489.50, 567.45};
// In painting order: 0 dB, -24, -48, -inf, +7.
constexpr std::array<ScaleRow, 5> kScaleRows{{
    {305.92, kMiddleTicks, &kZeroDb},
    {181.20, kMiddleTicks, &kMinus24},
    {117.33, kMiddleTicks, &kMinus48},
    {85.03, kEndTicks, &kMinusInfinity},
    {361.02, kEndTicks, &kPlus7},
}};

// ---- Channel strips --------------------------------------------------------

struct StripOutline {
  double slot;    // middle of the fader slot
  double circle;  // x of both small circles
  QPointF ring;   // centre of the encoder ring outline
};
constexpr std::array<StripOutline, 8> kStrips{{
    {76.685, 76.675, {76.70, 553.19}},
    {154.635, 154.625, {154.65, 553.11}},
    {232.595, 232.575, {232.60, 553.11}},
    {310.545, 310.525, {310.56, 553.11}},
    {388.495, 388.475, {388.51, 553.11}},
    {466.445, 466.425, {466.46, 553.11}},
    {544.405, 544.425, {544.41, 553.11}},
    {622.355, 622.375, {622.37, 553.11}},
}};
// Slot 1, ring 2, ring 1, slot 2, then ring k and slot k for k = 3..8
// (zero-based strip, true for a ring).
struct Group {
  int strip;
  bool ring;
};
constexpr std::array<Group, 16> kStripGroups{{{0, false}, {1, true}, {0, true}, {1, false}, {2, true}, {2, false},
                                              {3, true}, {3, false}, {4, true}, {4, false}, {5, true}, {5, false},
                                              {6, true}, {6, false}, {7, true}, {7, false}}};

constexpr double kSlotHalfWidth = 3.685, kSlotBottom = 65.23, kSlotTop = 380.73, kSlotCornerRadius = 2.13;
constexpr double kSlotCornerHandle = 1.18;
constexpr double kCircleRadius = 4.25, kLowerCircleY = 52.90, kUpperCircleY = 393.05;

// ---- Shapes ----------------------------------------------------------------

// A thin vertical lens about x = s, pointed at both ends.
Path separator(double s) {
  const double t = kSeparatorTop, b = kSeparatorBottom;
  return Path()
      .moveTo(s, t)
      .curveTo(s + 0.37, 480.59, s + 0.30, 485.80, s + 0.36, 483.20)
      .lineTo(s + 0.43, 472.78)
      .lineTo(s + 0.37, 464.97)
      .curveTo(s, b, s + 0.36, 462.36, s + 0.37, 459.76)
      .curveTo(s - 0.37, 464.97, s - 0.36, 459.76, s - 0.36, 462.36)
      .lineTo(s - 0.43, 472.78)
      .lineTo(s - 0.37, 480.59)
      .curveTo(s, t, s - 0.36, 483.20, s - 0.30, 485.80)
      .close();
}

Path underline() {
  return Path()
      .moveTo(75.53, 600.87)
      .lineTo(124.19, 601.06)
      .lineTo(148.52, 601.17)
      .curveTo(172.85, 600.87, 156.63, 601.17, 164.74, 601.28)
      .curveTo(148.52, 600.57, 164.74, 600.46, 156.63, 600.57)
      .lineTo(124.19, 600.68)
      .lineTo(75.53, 600.87)
      .close();
}

Path leaf(const Leaf& l) {
  const Box& b = l.box;
  const QPointF from = l.rising ? QPointF(b.x, b.y) : QPointF(b.x, b.y + b.h);
  const QPointF to = l.rising ? QPointF(b.x + b.w, b.y + b.h) : QPointF(b.x + b.w, b.y);
  // Control points pulled towards the two other corners of the box.
  const QPointF sideA = l.rising ? QPointF(b.x + b.w, b.y) : QPointF(b.x + b.w, b.y + b.h);
  const QPointF sideB = l.rising ? QPointF(b.x, b.y + b.h) : QPointF(b.x, b.y);
  const double k = l.bulge * 1.6;
  auto toward = [&](QPointF p, QPointF side) { return p + (side - p) * k; };
  const QPointF a1 = toward(from, sideA), a2 = toward(to, sideA);
  const QPointF b1 = toward(to, sideB), b2 = toward(from, sideB);
  return Path()
      .moveTo(from.x(), from.y())
      .curveTo(to.x(), to.y(), a1.x(), a1.y(), a2.x(), a2.y())
      .curveTo(from.x(), from.y(), b1.x(), b1.y(), b2.x(), b2.y())
      .close();
}

Path speakerArc(const SpeakerArc& a) {
  const double from = std::atan2(a.lower.y() - a.centre.y(), a.lower.x() - a.centre.x()) * 180 / std::numbers::pi;
  const double to = std::atan2(a.upper.y() - a.centre.y(), a.upper.x() - a.centre.x()) * 180 / std::numbers::pi;
  Path path;
  path.moveTo(a.lower.x(), a.lower.y());
  artwork::arcTo(path, a.centre, a.radius, from, to);
  return path;
}

// A pointed bar 31.25 long whose left tip is at (x, y); lower edge first,
// from right to left.
Path tick(double x, double y) {
  auto p = [&](double u, double v) { return QPointF(x + u, y + v); };
  Path path;
  const QPointF start = p(31.25, 0);
  path.moveTo(start.x(), start.y());
  auto curve = [&](QPointF end, QPointF c1, QPointF c2) {
    path.curveTo(end.x(), end.y(), c1.x(), c1.y(), c2.x(), c2.y());
  };
  auto line = [&](QPointF end) { path.lineTo(end.x(), end.y()); };
  curve(p(23.44, -0.37), p(28.65, -0.30), p(26.04, -0.36));
  line(p(15.63, -0.43));
  line(p(7.81, -0.37));
  curve(p(0, 0), p(5.21, -0.36), p(2.60, -0.37));
  curve(p(7.81, 0.37), p(2.60, 0.36), p(5.21, 0.36));
  line(p(15.63, 0.43));
  line(p(23.44, 0.36));
  curve(p(31.25, 0), p(26.04, 0.36), p(28.65, 0.29));
  path.close();
  return path;
}

// The outlines below are stroked by filling the area between the shape
// grown and shrunk by half the line width (the even-odd rule leaves the
// inside empty): for these smooth closed shapes that is exactly what a
// stroke covers, and the rasteriser fills it several times faster than it
// strokes the curves.
constexpr double kHalfLine = kLineWidth / 2;

// Straight strokes with flat ends take the rasteriser's fast path for lines;
// round ends are added as dots of the line's width where a line needs them.
const Stroke kStraightStroke{kLineWidth, Qt::FlatCap, Qt::SvgMiterJoin, kLineWidth};

void addDot(Path& path, QPointF at) {
  path.oval({at.x() - kHalfLine, at.y() - kHalfLine, kLineWidth, kLineWidth});
}

// The slot as its strokes: the two long sides as straight lines, and each
// end (a corner, the flat, the other corner) as one short round stroke whose
// round caps cover the seams with the sides.
void strokeSlot(Canvas& canvas, double c) {
  const double l = c - kSlotHalfWidth, r = c + kSlotHalfWidth;
  const double lowY = kSlotBottom + kSlotCornerRadius, highY = kSlotTop - kSlotCornerRadius;
  const double fl = c - (kSlotHalfWidth - kSlotCornerRadius), fr = c + (kSlotHalfWidth - kSlotCornerRadius);
  const double h = kSlotCornerHandle;
  canvas.stroke(Path().line({l, lowY}, {l, highY}), kStrokeWhite, kStraightStroke);
  canvas.stroke(Path().line({r, highY}, {r, lowY}), kStrokeWhite, kStraightStroke);
  Path ends;
  ends.moveTo(r, highY)
      .curveTo(fr, kSlotTop, r, highY + h, fr + h, kSlotTop)
      .lineTo(fl, kSlotTop)
      .curveTo(l, highY, fl - h, kSlotTop, l, highY + h);
  ends.moveTo(l, lowY)
      .curveTo(fl, kSlotBottom, l, lowY - h, fl - h, kSlotBottom)
      .lineTo(fr, kSlotBottom)
      .curveTo(r, lowY, fr + h, kSlotBottom, r, lowY - h);
  canvas.stroke(ends, kStrokeWhite, kOutlineStroke);
}

Path smallCircle(double cx, double cy) {
  Path path(Qt::OddEvenFill);
  for (double r : {kCircleRadius + kHalfLine, kCircleRadius - kHalfLine}) path.oval({cx - r, cy - r, 2 * r, 2 * r});
  return path;
}

}  // namespace

void VornBackStatic::Draw(QPainter& painter, bool fillBackground, double scaleX, double scaleY, double offsetX,
                          double offsetY) {
  Canvas canvas(painter, DesignSize, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;

  // Every shape is opaque white, so painting them straight onto the painter
  // gives the picture that gathering them on a layer of their own would.
  if (fillBackground) {
    canvas.fillCopy(Path().rect({0, 0, CanvasSize.width(), CanvasSize.height()}), kBackgroundBlack);
  }

  for (auto it = kSeparators.rbegin(); it != kSeparators.rend(); ++it) canvas.fill(separator(*it), kFillWhite);

  for (const LabelRow& row : kKeyLabels) {
    for (int s = 7; s >= 0; --s) {
      canvas.legend({row.text, row.left[static_cast<std::size_t>(s)], row.y, row.w, row.h}, kFillWhite);
    }
  }

  canvas.legend(kWordmark, kFillWhite);
  canvas.fill(underline(), kFillWhite);
  canvas.legend(kModelName, kFillWhite);
  canvas.legend(kModelLetter, kFillWhite);
  for (const Legend& label : kFunctionLabels) canvas.legend(label, kFillWhite);

  for (const ScaleRow& row : kScaleRows) {
    for (int k = 6; k >= 0; --k) canvas.fill(tick(row.tickLeft[static_cast<std::size_t>(k)], row.tickY), kFillWhite);
  }

  canvas.stroke(Path().polygon(kSpeakerBody), kStrokeWhite, kSpeakerStroke);
  for (const SpeakerArc& arc : kSpeakerArcs) canvas.stroke(speakerArc(arc), kStrokeWhite, kSpeakerStroke);

  for (const Leaf& l : kLogomark) canvas.fill(leaf(l), kFillWhite);

  for (const ScaleRow& row : kScaleRows) {
    const ScaleLabel& label = *row.label;
    for (int k = 6; k >= 0; --k) {
      const double shift = label.left[static_cast<std::size_t>(k)] - label.left[0];
      for (std::size_t i = 0; i < label.count; ++i) {
        const LabelPiece& piece = label.pieces[i];
        const Box box{piece.box.x + shift, piece.box.y, piece.box.w, piece.box.h};
        if (piece.glyph == nullptr)
          canvas.fill(Path().rect(box), kFillWhite);
        else
          canvas.legend({piece.glyph, box.x, box.y, box.w, box.h, 0, Fit::Box, label.weight}, kFillWhite);
      }
    }
  }

  // The outline's lines with flat ends, then their round caps as dots: the
  // same picture as round-capped lines, on the rasteriser's fast path.
  Path caps;
  for (const auto& line : kPanelOutline) {
    canvas.stroke(Path().line(line[0], line[1]), kStrokeWhite, kStraightStroke);
    addDot(caps, line[0]);
    addDot(caps, line[1]);
  }
  canvas.fill(caps, kStrokeWhite);

  for (const Group& group : kStripGroups) {
    const StripOutline& strip = kStrips[static_cast<std::size_t>(group.strip)];
    if (group.ring) {
      canvas.stroke(artwork::ringBand(strip.ring), kStrokeWhite, kOutlineStroke);
      continue;
    }
    strokeSlot(canvas, strip.slot);
    canvas.fill(smallCircle(strip.circle, kLowerCircleY), kStrokeWhite);
    canvas.fill(smallCircle(strip.circle, kUpperCircleY), kStrokeWhite);
  }
}

}  // namespace trimvane
