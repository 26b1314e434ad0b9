#pragma once

// Where a live layer paints what each variable of the panel state drives, so
// that a panel view can redraw only the part of the picture a change
// touches. Boxes are in design units (y upwards) and hold everything the
// item can paint, glows included; antialiasing is the view's to add.

#include <QRectF>
#include <vector>

namespace trimvane::artwork {

struct LiveAreas {
  // A highlight flag and the outline its glow fills.
  struct Flag {
    const bool* flag;
    QRectF box;
  };
  // An angle and the circle its item turns within.
  struct Angle {
    const double* angle;
    QRectF box;
  };
  // A fader cap: its left edge and size; it stands on its position and shows
  // its touch flag.
  struct Cap {
    const double* position;
    const bool* touched;
    double x, width, height;
    QRectF box() const { return {x, *position, width, height}; }
  };
  std::vector<Flag> flags;
  std::vector<Angle> angles;
  std::vector<Cap> caps;
};

// The square about `centre` reaching `radius` to each side.
inline QRectF around(QPointF centre, double radius) {
  return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
}

}  // namespace trimvane::artwork
