#pragma once

// The static layer of the first model's panel picture: the frames of the
// fader and transport units, the white key caps, the fader slots, the LED
// rings, every printed legend, the icons and the maker's marks. It reads no
// panel state; the panel view paints it first on every redraw and the live
// layer (KelmBack) over it with the same scale and offsets.

#include <QSizeF>

class QPainter;

namespace trimvane {

class KelmBackStatic {
 public:
  // The panel's design size: x 0..1148 to the right, y 0..633 upwards.
  static constexpr QSizeF DesignSize{1148, 633};

  // Paints the layer so that the design rect lands on the painter rect
  // (offsetX, offsetY, 1148 * scaleX, 633 * scaleY), y turned upwards.
  // fillBackground first fills the whole design rect in panel grey; without
  // it, whatever lies under the layer shows between its items. An inactive
  // painter paints nothing. The painter's state is as before afterwards.
  static void Draw(QPainter& painter, bool fillBackground, double scaleX, double scaleY, double offsetX,
                   double offsetY);
};

}  // namespace trimvane
