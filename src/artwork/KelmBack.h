#pragma once

// The live layer of the first model's panel picture: everything that follows
// the panel state. The glows of lit keys and knobs (orange, and blue over
// it), the eight fader caps at their heights with an orange band while
// touched, the jog wheel, shuttle ring, encoders and EQ knobs turned by their
// angles, and on top the dark symbols of the transport keys, the record dot
// and the Magic key's "*". Painted over the static layer (KelmBackStatic)
// with the same scale and offsets; it keeps no state between calls (its
// fixed symbol outlines are built once).

#include "artwork/LiveAreas.h"

class QPainter;

namespace trimvane {

struct KelmPanel;

class KelmBack {
 public:
  // Paints the layer from the panel state as it is now; the design rect
  // (1148 x 633, y upwards) lands on the painter rect (offsetX, offsetY,
  // 1148 * scaleX, 633 * scaleY). An inactive painter paints nothing. The
  // painter's state is as before afterwards; the state is only read.
  static void Draw(QPainter& painter, const KelmPanel& panel, double scaleX, double scaleY, double offsetX,
                   double offsetY);

  // Where the layer paints what each flag, angle and fader of the panel
  // state drives.
  static const artwork::LiveAreas& Areas();
};

}  // namespace trimvane
