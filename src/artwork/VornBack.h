#pragma once

// The live layer of the second model's panel picture: everything that
// follows the panel state. The eight fader caps at their heights with an
// orange band while touched, the white faces of the 32 strip keys and the
// 12 transport keys with their orange and blue glows, the nine encoders with
// their glows and notch rings turned by their angles, and last the dark
// symbols of the transport keys. Painted over the static layer
// (VornBackStatic) with the same scale and offsets; it keeps no state
// between calls (its fixed symbol outlines are built once).

#include "artwork/LiveAreas.h"

class QPainter;

namespace trimvane {

struct VornPanel;

class VornBack {
 public:
  // Paints the layer from the panel state as it is now; design point (x, y)
  // lands at (offsetX + x * scaleX, offsetY + (651 - y) * scaleY) of the
  // painter. An inactive painter paints nothing. The painter's state is as
  // before afterwards; the state is only read.
  static void Draw(QPainter& painter, const VornPanel& panel, double scaleX, double scaleY, double offsetX,
                   double offsetY);

  // Where the layer paints what each flag, angle and fader of the panel
  // state drives.
  static const artwork::LiveAreas& Areas();
};

}  // namespace trimvane
