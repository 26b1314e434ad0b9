#include "artwork/VornShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trimvane::artwork {

QPointF polar(QPointF centre, double radius, double degrees) {
  const double a = radians(degrees);
  return {centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a)};
}

void arcTo(Path& path, QPointF centre, double radius, double from, double to) {
  const double sweep = to - from;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90 - 1e-9)));
  const double step = sweep / pieces;
  // Each control point lies (4/3) tan(theta / 4) radii from its end along
  // the tangent.
  const double handle = 4.0 / 3.0 * std::tan(radians(step) / 4) * radius;
  for (int i = 0; i < pieces; ++i) {
    const double a0 = radians(from + step * i), a1 = radians(from + step * (i + 1));
    const QPointF p0(centre.x() + radius * std::cos(a0), centre.y() + radius * std::sin(a0));
    const QPointF p1(centre.x() + radius * std::cos(a1), centre.y() + radius * std::sin(a1));
    // Tangents in the direction of travel (handle carries the sign).
    const QPointF c1 = p0 + QPointF(-std::sin(a0), std::cos(a0)) * handle;
    const QPointF c2 = p1 - QPointF(-std::sin(a1), std::cos(a1)) * handle;
    path.curveTo(p1.x(), p1.y(), c1.x(), c1.y(), c2.x(), c2.y());
  }
}

namespace {

// The right-hand end of the ring band, about the ring's centre; the
// left-hand end is its mirror image about the vertical centre line.
constexpr double kOuterRadius = 33.86, kInnerRadius = 30.32, kCornerRadius = 1.42;
constexpr double kOuterEnd = -62.45, kInnerEnd = -62.50;  // degrees
constexpr QPointF kFlatOuter{13.77, -29.47}, kFlatInner{13.42, -28.86};
// The inner corner's last piece is a stub of this length.
constexpr double kInnerStub = 0.07;

// Continues `path` from `from` along the circle of `radius` that runs
// through `from` and `to`, turning left (counter-clockwise) or right, to
// `to`; the last `stub` of its length as a piece of its own.
void corner(Path& path, QPointF from, QPointF to, bool left, double radius, double stub = 0) {
  const QPointF half = (to - from) / 2;
  const double chord = std::hypot(half.x(), half.y());
  const double rise = std::sqrt(std::max(0.0, radius * radius - chord * chord));
  // The centre lies on the side the path turns to.
  const QPointF normal = left ? QPointF(-half.y(), half.x()) / chord : QPointF(half.y(), -half.x()) / chord;
  const QPointF c = from + half + normal * rise;
  const double a0 = std::atan2(from.y() - c.y(), from.x() - c.x()) * 180 / std::numbers::pi;
  double a1 = std::atan2(to.y() - c.y(), to.x() - c.x()) * 180 / std::numbers::pi;
  if (left && a1 < a0) a1 += 360;
  if (!left && a1 > a0) a1 -= 360;
  const double stubAngle = (left ? 1 : -1) * stub / radius * 180 / std::numbers::pi;
  if (stub > 0) arcTo(path, c, radius, a0, a1 - stubAngle);
  arcTo(path, c, radius, stub > 0 ? a1 - stubAngle : a0, a1);
}

QPointF mirrored(QPointF p) { return {-p.x(), p.y()}; }

}  // namespace

Path ringBand(QPointF centre) {
  const QPointF c = centre;
  const QPointF outerRight = polar(c, kOuterRadius, kOuterEnd);
  const QPointF innerRight = polar(c, kInnerRadius, kInnerEnd);
  const QPointF outerLeft = polar(c, kOuterRadius, 180 - kOuterEnd);
  const QPointF innerLeft = polar(c, kInnerRadius, 180 - kInnerEnd);
  Path path;
  path.moveTo(outerRight.x(), outerRight.y());
  // Three quarter circles and the rest, joined 90 degrees apart from the
  // right-hand end.
  for (double from = kOuterEnd; from < 180 - kOuterEnd - 1e-9; from += 90) {
    arcTo(path, c, kOuterRadius, from, std::min(from + 90, 180 - kOuterEnd));
  }
  // Left-hand end: the mirror of the right-hand one, walked the other way.
  const QPointF flatOuterLeft = c + mirrored(kFlatOuter), flatInnerLeft = c + mirrored(kFlatInner);
  corner(path, outerLeft, flatOuterLeft, true, kCornerRadius);
  path.lineTo(flatInnerLeft.x(), flatInnerLeft.y());
  corner(path, flatInnerLeft, innerLeft, true, kCornerRadius);
  // Back over the top, its pieces joined where the outer arc's are: the
  // short one first.
  double start = 180 - kInnerEnd;
  for (int k = 3; k >= 0; --k) {
    const double end = kInnerEnd + 90 * k;
    arcTo(path, c, kInnerRadius, start, end);
    start = end;
  }
  // Right-hand end, as its pieces are stroked: the inner corner from the
  // inner arc's end, the flat, the outer corner to the outer arc's end.
  const QPointF flatOuterRight = c + kFlatOuter, flatInnerRight = c + kFlatInner;
  corner(path, innerRight, flatInnerRight, true, kCornerRadius, kInnerStub);
  path.lineTo(flatOuterRight.x(), flatOuterRight.y());
  corner(path, flatOuterRight, outerRight, true, kCornerRadius);
  path.close();
  return path;
}

}  // namespace trimvane::artwork
