#pragma once

// The extension-unit selector of both device pages: one column per unit of
// the connected controller ("T" for the main unit's transport section, "1"
// to "8" for the fader units), each with a lamp that is lit while the unit is
// present and, above it, a bar for the display unit of the column; an arrow
// marks the active fader unit unless it is unit 1. Hovering over a unit asks
// the controller about it and shows its serial number and version as a tool
// tip; double-clicking a fader unit makes it the active one.
//
// A page creates it, sets ViewExtensionsDraw::CurrentDevice to its device
// and observes "zlv.EventKeyActiveExtensionChanged" (posted after a double
// click has changed Brix::ActiveExtension and moved the panel's fader caps).
// The selector needs about 190 x 66 from its bottom-left corner; its own
// coordinates run from there with y upwards. It draws no ground of its own
// and its unlit lamps are faint white: the page sets it on a dark one.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panel/VectorElement.h"

class QPainter;

namespace trimvane {

class Brix;

class ViewExtensionsDraw final : public QWidget {
  Q_OBJECT

 public:
  explicit ViewExtensionsDraw(QWidget* parent = nullptr);

  // The device whose units the drawing shows; set by each device page.
  // Hovering, tool tips and selecting act on Shared::CurrentDevice.
  static inline std::weak_ptr<Brix> CurrentDevice;
  // The controller's extension-display value: labels "2" to "8" are bright
  // only up to it.
  static inline int ExtensionDisplayValue = 9;

  static constexpr int SquareCount = 18;
  // Square k's user data: {"ID": k}.
  std::vector<std::map<std::string, int>> tooltipsData;
  const QString NewLineSeq = QStringLiteral("\r\n");
  // Square k's hit outline (ID k) and its tool-tip rectangle, in the
  // selector's own coordinates; first-row squares (0..8) come first and so
  // win where the rows overlap.
  std::vector<VectorElementPtr> lsVectorElements;
  std::vector<QRectF> lsTooltipRects;

  const QColor brightGrey = QColor::fromRgbF(112 / 255.0f, 112 / 255.0f, 112 / 255.0f, 1.0f);
  const QColor darkGrey = QColor::fromRgbF(112 / 255.0f, 112 / 255.0f, 112 / 255.0f, 1.0f / 3.0f);
  QFont fieldFont;
  const double x = 7.0;       // centre of column 0
  const double y = 34.0;      // centre of the lamps
  const double radius = 6.0;  // of a lamp

  void LayoutSquares();

  // Draws the selector in its own coordinates (origin bottom-left, y up).
  void DrawSelector(QPainter& painter);

  // The pointer entered square id: ask the controller about its unit.
  void MouseEntered(int id);
  void HoverFaderUnit(int n);    // fader unit n = 1..8 (its wire number)
  void HoverDisplayUnit(int n);  // wire number 9..16
  // The tool-tip text of square id ("" without a current device).
  QString ToolTipText(int id) const;
  // A double click at a point in the selector's own coordinates.
  void HitTest(QPointF p);
  // Makes fader unit index (0..7) the active one, moves the panel's fader
  // caps to its positions, announces it and redraws the selector.
  void SelectExtension(int index);

  // The selector's own coordinates (y up) of a widget point (y down).
  QPointF OwnPoint(QPointF widgetPoint) const { return {widgetPoint.x(), height() - widgetPoint.y()}; }

  QSize sizeHint() const override { return {190, 66}; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::array<bool, SquareCount> inside_{};  // the pointer is in square k
};

}  // namespace trimvane
