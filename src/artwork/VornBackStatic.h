#pragma once

// The static layer of the second model's panel picture: white line art and
// lettering on a transparent canvas (the panel outline, the channel strips'
// separators, fader slots, small circles and encoder ring outlines, the
// fader scales, the key labels, the function strip and the maker's marks).
// It reads no panel state; the panel view paints it first on every redraw
// and the live layer (VornBack) over it with the same scale and offsets.

#include <QSizeF>

class QPainter;

namespace trimvane {

class VornBackStatic {
 public:
  // The box the panel view fits into its bounds: x 0..801 to the right,
  // y 0..651 upwards.
  static constexpr QSizeF DesignSize{801, 651};
  // The canvas the art is laid out on; the background fills it. It ends
  // 0.25 short of the fitted box on the right and reaches 0.3 above it.
  static constexpr QSizeF CanvasSize{800.75, 651.3};

  // Paints the layer so that design point (x, y) lands at
  // (offsetX + x * scaleX, offsetY + (651 - y) * scaleY) of the painter.
  // fillBackground first makes the canvas opaque black, replacing whatever
  // lies beneath; without it the painter's own background shows between the
  // shapes. An inactive painter paints nothing. The painter's state is as
  // before afterwards.
  static void Draw(QPainter& painter, bool fillBackground, double scaleX, double scaleY, double offsetX,
                   double offsetY);
};

}  // namespace trimvane
