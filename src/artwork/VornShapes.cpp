#include "artwork/VornShapes.h"

#include <algorithm>
#include <cmath>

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

}  // namespace trimvane::artwork
