#pragma once

#include <QPainterPath>
#include <QPointF>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace trimvane {

// One clickable area of a panel picture or of the extension-unit selector:
// its outline in design coordinates, the control's number and its element
// name. Shared by reference between a view's list and the click
// notification ("zlv.EventKeyButtonClicked", "Result").
class VectorElement {
 public:
  VectorElement(QPainterPath path, std::uint8_t id, std::string stringId);

  // A point is inside when the outline winds around it (non-zero rule).
  bool Contains(QPointF p) const { return Path.contains(p); }

  const QPainterPath Path;
  // Panel controls: the control's LED index, which the page also uses as its
  // switch-state index and test-mode note; fader strips: 1 to 8; selector
  // squares: the square's number.
  const std::uint8_t ID;
  // Panel controls: the name of the highlight flag that lights it; "f" for
  // a fader strip; empty for a selector square.
  const std::string StringID;
};

using VectorElementPtr = std::shared_ptr<const VectorElement>;

// A rounded rectangle given by its bottom-left corner (x, y), width and
// height, with the panels' corner radius of 4.2.
QPainterPath RoundedRectPath(double x, double y, double width, double height);

// An outline in SVG path-data notation with absolute commands only:
// "M x,y", "L x,y", "C x1,y1 x2,y2 x,y" and "Z". A malformed text ends the
// path where it stops making sense.
QPainterPath PathFromSvgData(std::string_view data);

}  // namespace trimvane
