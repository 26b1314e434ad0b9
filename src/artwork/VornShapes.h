#pragma once

// Shape helpers of the second model's panel picture that both of its layers
// use.

#include <QPointF>

#include "artwork/Toolkit.h"

namespace trimvane::artwork {

// Continues `path` (whose current point is the arc's start) along the circle
// about `centre` of `radius` from angle `from` to angle `to` (degrees,
// counter-clockwise from +x; anticlockwise when `to` > `from`), in cubic
// pieces of at most 90 degrees with the usual circle handles.
void arcTo(Path& path, QPointF centre, double radius, double from, double to);

// The point at `degrees` on the circle about `centre` of `radius`.
QPointF polar(QPointF centre, double radius, double degrees);

// The centre line of a channel strip's encoder ring band about `centre`, one
// closed path to be stroked: the outer arc anticlockwise over the top from
// the right-hand end, the left-hand end (corner, flat, corner), the inner arc
// back, the right-hand end. The band is open towards the bottom; its end
// points are fixed to the hundredth.
Path ringBand(QPointF centre);

}  // namespace trimvane::artwork
