/*
 * Draws and handles the extension-unit selector: nine lamps (transport, then fader units 1 to 8)
 * over a row of display bars, with labels and an arrow over the active fader unit. LayoutSquares
 * builds eighteen hit squares, ids 0 to 8 for the lamp row and 9 to 17 for the bar row. These
 * squares serve both tooltips and double-click hits. Hovering into a square sends commands to the
 * matching unit of Shared::CurrentDevice. A double click on a lamp makes that fader unit active
 * and loads its positions into the panel state.
 */
#include "panel/ViewExtensionsDraw.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <iostream>

#include "link/EventKeys.h"
#include "model/Models.h"
#include "panelstate/PanelState.h"
#include "platform/NotificationCenter.h"
#include "ui/Shared.h"

namespace trimvane {

namespace {

constexpr double kColumnStep = 19.4;
constexpr int kColumns = 9;
const QColor kLit = QColor::fromRgbF(17 / 255.0f, 195 / 255.0f, 233 / 255.0f, 1.0f);
// Unlit parts are near-white at low alpha, so the background shows through them.
const QColor kUnlit = QColor::fromRgbF(244 / 255.0f, 244 / 255.0f, 244 / 255.0f, 31 / 255.0f);
const QColor kArrow = QColor::fromRgbF(78 / 255.0f, 78 / 255.0f, 78 / 255.0f, 1.0f);

// The unit at index i of a list, or none.
template <typename T>
std::shared_ptr<T> UnitAt(const std::vector<std::shared_ptr<T>>& list, int i) {
  // Negative or too-large indices give null, which Present and the callers treat as an absent
  // unit.
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(i)];
}

bool Present(const std::shared_ptr<BrixX>& unit) { return unit && unit->IsConnected(); }

}  // namespace

ViewExtensionsDraw::ViewExtensionsDraw(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ViewExtensionsDisp"));
  for (int k = 0; k < SquareCount; ++k) tooltipsData.push_back({{"ID", k}});
  fieldFont = QApplication::font();
  fieldFont.setPointSizeF(12);
  fieldFont.setWeight(QFont::Thin);
  // Mouse tracking delivers moves without a pressed button, which the hover detection in
  // mouseMoveEvent needs.
  setMouseTracking(true);
  LayoutSquares();
}

void ViewExtensionsDraw::LayoutSquares() {
  lsVectorElements.clear();
  lsTooltipRects.clear();
  // Row 1 around the lamps, row 2 around the display bars.
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < kColumns; ++c) {
      const double cx = x + kColumnStep * c;
      // The lamp-row square spans y-8 to y+8 around the lamp; the bar-row square rises from y to
      // y+16 and covers the bar drawn at y+9 to y+15.
      const QRectF r(cx - 8, row == 0 ? y - 8 : y, 16, 16);
      QPainterPath path;
      path.addRect(r);
      // Ids are row * 9 + column, so column 3 of the bar row is 12.
      lsVectorElements.push_back(std::make_shared<VectorElement>(path, static_cast<std::uint8_t>(row * kColumns + c), ""));
      lsTooltipRects.push_back(r);
    }
}

// ----- drawing -----

void ViewExtensionsDraw::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.save();
  painter.translate(0, height());
  painter.scale(1, -1);
  DrawSelector(painter);
  painter.restore();
}

void ViewExtensionsDraw::DrawSelector(QPainter& p) {
  // The units shown come from this view's CurrentDevice, while the model check that decides the
  // transport bar reads Shared::CurrentDevice.
  const std::shared_ptr<Brix> device = CurrentDevice.lock();
  const std::shared_ptr<Brix> current = Shared::CurrentDevice;
  const bool barOverTransport = !current || dynamic_cast<Vorn*>(current.get()) == nullptr;
  p.setPen(Qt::NoPen);
  for (int c = 0; c < kColumns; ++c) {
    const double cx = x + kColumnStep * c;
    const double cy = y;
    bool lamp = false;
    if (device) lamp = c == 0 ? Present(device->Transport) : Present(UnitAt(device->Extensions, c - 1));
    p.setBrush(lamp ? kLit : kUnlit);
    p.drawEllipse(QPointF(cx, cy), radius, radius);

    // Column 0's bar appears only when the current device is not a Vorn or there is none. It is
    // never lit, because a lit bar needs column 1 or more.
    if (c >= 1 || barOverTransport) {
      const bool bar = c >= 1 && device && Present(UnitAt(device->Displays, c - 1));
      p.fillRect(QRectF(cx - 6, cy + 9, 12, 6), bar ? kLit : kUnlit);
    }

    const std::shared_ptr<BrixF> active = device ? device->ActiveExtension() : nullptr;
    // The arrow sits over the column numbered the active unit's ID plus one, from column 2 on: an
    // active ID of 3 puts it over column 4.
    if (c >= 2 && active && c == active->ID + 1) {
      p.save();
      p.translate(kColumnStep * c + 3, 11);
      const QPointF arrow[] = {{3.66, 11.5}, {7.33, 5.26}, {4.99, 5.26}, {4.99, 0},
                               {2.09, 0},    {2.09, 5.26}, {0, 5.26}};
      p.setBrush(kArrow);
      p.drawPolygon(arrow, 7);
      p.restore();
    }
  }
  p.setFont(fieldFont);
  for (int j = 0; j < kColumns; ++j) {
    // Labels T and 1 are always bright, and so are the rest up to ExtensionDisplayValue. A value
    // of 4 brightens T and 1 to 4 and dims 5 to 8.
    const bool bright = j <= 1 || j <= ExtensionDisplayValue;
    p.setPen(bright ? brightGrey : darkGrey);
    // The text hangs from the top of its rectangle (19.4 j + 3, 36, 30, 30).
    p.save();
    // This second flip undoes the widget-wide one, so the text stands upright and its rectangle
    // hangs down from height 66.
    p.translate(kColumnStep * j + 3, 36 + 30);
    p.scale(1, -1);
    p.drawText(QRectF(0, 0, 30, 30), Qt::AlignLeft | Qt::AlignTop, j == 0 ? QStringLiteral("T") : QString::number(j));
    p.restore();
  }
}

// ----- hovering -----

bool ViewExtensionsDraw::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QPointF own = OwnPoint(help->pos());
    for (int k = 0; k < SquareCount; ++k)
      if (lsTooltipRects[static_cast<std::size_t>(k)].contains(own)) {
        QToolTip::showText(help->globalPos(), ToolTipText(tooltipsData[static_cast<std::size_t>(k)].at("ID")), this);
        return true;
      }
    // Outside every square the tooltip is hidden, and the event still counts as handled.
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  return QWidget::event(e);
}

void ViewExtensionsDraw::mouseMoveEvent(QMouseEvent* e) {
  QWidget::mouseMoveEvent(e);
  const QPointF own = OwnPoint(e->position());
  for (int k = 0; k < SquareCount; ++k) {
    const bool now = lsTooltipRects[static_cast<std::size_t>(k)].contains(own);
    const bool before = inside_[static_cast<std::size_t>(k)];
    inside_[static_cast<std::size_t>(k)] = now;
    // Only a move from outside into a square fires MouseEntered. leaveEvent clears the flags, so
    // re-entering fires again.
    if (now && !before) MouseEntered(k);
  }
}

void ViewExtensionsDraw::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  inside_.fill(false);
}

void ViewExtensionsDraw::MouseEntered(int id) {
  std::cout << id << std::endl;
  const std::shared_ptr<Brix> device = Shared::CurrentDevice;
  if (!device) return;
  // For the transport square, a command is sent only when the device's own serial reads "-".
  if (id == 0) {
    if (device->DeviceSerial() == "-") device->SendCommand3B03(0);
  } else if (id >= 1 && id <= 8) {
    HoverFaderUnit(id);
  } else if (id >= 10 && id <= 17) {
    // Bar squares 10 to 17 become 9 to 16, the numbering HoverDisplayUnit expects; square 9 sends
    // nothing.
    HoverDisplayUnit(id - 1);
  }
}

void ViewExtensionsDraw::HoverFaderUnit(int n) {
  const std::shared_ptr<Brix> device = Shared::CurrentDevice;
  if (!device || n < 1 || n > 8) return;
  const std::shared_ptr<BrixF> unit = UnitAt(device->Extensions, n - 1);
  if (!Present(unit)) return;
  const auto wire = static_cast<std::uint8_t>(n);
  // On a Kelm the unit must be connected and report serial "-", and both commands carry the unit
  // number 1 to 8. On a Vorn one other command goes out for any connected unit, and other models
  // send nothing.
  if (dynamic_cast<Kelm*>(device.get()) != nullptr) {
    if (unit->DeviceSerial() != "-") return;
    device->SendCommand3B03(wire);
    device->SendCommand200B03(wire);
  } else if (dynamic_cast<Vorn*>(device.get()) != nullptr) {
    device->SendCommand200B04(wire);
  }
}

void ViewExtensionsDraw::HoverDisplayUnit(int n) {
  const std::shared_ptr<Brix> device = Shared::CurrentDevice;
  if (!device || n < 9 || n > 16) return;
  if (dynamic_cast<Kelm*>(device.get()) != nullptr) {
    // Display number 9 to 16 maps to Displays index 0 to 7, and the wire number stays 9 to 16. On
    // a Vorn the hover passes to fader unit n - 8 instead.
    const std::shared_ptr<BrixDisplay> unit = UnitAt(device->Displays, n - 9);
    if (!Present(unit) || unit->DeviceSerial() != "-") return;
    const auto wire = static_cast<std::uint8_t>(n);
    device->SendCommand3B03(wire);
    device->SendCommand200B03(wire);
  } else if (dynamic_cast<Vorn*>(device.get()) != nullptr) {
    HoverFaderUnit(n - 8);
  }
}

QString ViewExtensionsDraw::ToolTipText(int id) const {
  const std::shared_ptr<Brix> device = Shared::CurrentDevice;
  if (!device) return {};
  auto lines = [this](const std::string& serial, const std::string& version) {
    return QString::fromStdString(serial) + NewLineSeq + QString::fromStdString(version);
  };
  auto unitLines = [&](const std::shared_ptr<BrixX>& unit) {
    return unit ? lines(unit->DeviceSerial(), unit->DeviceVersion()) : QString();
  };
  // Each tooltip is a serial and a version on two lines. The transport pairs the device's serial
  // with the transport unit's version, or "-" if there is none, and a missing unit gives empty
  // text.
  if (id == 0) return lines(device->DeviceSerial(), device->Transport ? device->Transport->DeviceVersion() : "-");
  if (id >= 1 && id <= 8) return unitLines(UnitAt(device->Extensions, id - 1));
  if (id == 9) return QStringLiteral(" ");
  if (id >= 10 && id <= 17) return unitLines(UnitAt(device->Displays, id - 10));
  return {};
}

// ----- selecting -----

void ViewExtensionsDraw::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
  HitTest(OwnPoint(e->position()));
}

void ViewExtensionsDraw::HitTest(QPointF p) {
  for (const VectorElementPtr& e : lsVectorElements) {
    if (!e->Contains(p)) continue;
    if (e->ID != 0) std::cout << e->ID - 1 << std::endl;
    // Only lamp squares 1 to 8 select anything; a hit on any other square ends the search without
    // effect.
    if (e->ID >= 1 && e->ID <= 8) SelectExtension(e->ID - 1);
    return;
  }
}

void ViewExtensionsDraw::SelectExtension(int index) {
  const std::shared_ptr<Brix> device = Shared::CurrentDevice;
  if (!device || index < 0 || index > 7) return;
  const std::shared_ptr<BrixF> unit = UnitAt(device->Extensions, index);
  if (!unit) return;
  // The unit only has to exist in the list; its connection is not checked.
  device->setActiveExtension(unit);
  const bool vorn = dynamic_cast<Vorn*>(device.get()) != nullptr;
  const bool kelm = dynamic_cast<Kelm*>(device.get()) != nullptr;
  // Fader i of the new unit goes to panel-state index i - 1 of whichever model the device is, so
  // the panel's caps show the new unit.
  for (int i = 1; i <= 8; ++i) {
    if (kelm) KelmPanel::SetFaderPosition(i - 1, unit->FaderNPosition(i));
    if (vorn) VornPanel::SetFaderPosition(i - 1, unit->FaderNPosition(i));
  }
  // The notification is posted after the state is written, so listeners already see the new
  // positions; update() then redraws the arrow.
  platform::NotificationCenter::defaultCenter().post(EventKeys::ActiveExtensionChanged, {});
  update();
}

}  // namespace trimvane
