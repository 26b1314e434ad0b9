#include "panel/PanelView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "link/EventKeys.h"
#include "model/BrixF.h"
#include "panelstate/PanelState.h"
#include "platform/NotificationCenter.h"
#include "ui/Shared.h"

namespace trimvane {

PanelView::PanelView(const PanelModel& model, QWidget* parent)
    : QWidget(parent), model_(model), artwork_(OutlineArtwork(model)) {
  // Every paint covers the whole view.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PanelView::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(model_.DesignWidth)), static_cast<int>(std::ceil(model_.DesignHeight)));
}

void PanelView::BuildElements() { lsVectorElements = model_.Elements(); }

void PanelView::BuildFaderElements() {
  lsVectorFaders.clear();
  for (const PanelModel::FaderSpot& f : model_.Faders) {
    const double y = *model_.FaderPositionOf(f.ID - 1);
    lsVectorFaders.push_back(std::make_shared<VectorElement>(RoundedRectPath(f.x, y, FaderWidth, FaderHeight), f.ID, "f"));
  }
}

void PanelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void PanelView::Paint(QPainter& painter) {
  const double w = width();
  const double h = height();
  drawScale_ = std::min(w / model_.DesignWidth, h / model_.DesignHeight);
  drawOffsetY_ = (h - model_.DesignHeight * drawScale_) * 0.5;
  drawOffsetX_ = (w - model_.DesignWidth * drawScale_) * 0.5;

  painter.fillRect(QRectF(0, 0, w, h), model_.Background);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (artwork_.DrawStatic) artwork_.DrawStatic(painter, false, drawScale_, drawScale_, drawOffsetX_, drawOffsetY_);
  if (artwork_.DrawLive) artwork_.DrawLive(painter, drawScale_, drawScale_, drawOffsetX_, drawOffsetY_);
  painter.restore();
}

bool PanelView::TransformUsable() const {
  // A view painted at zero size (or a transform gone wrong) maps no pointer
  // position to the picture.
  return std::isfinite(drawScale_) && drawScale_ != 0 && std::isfinite(drawOffsetX_) && std::isfinite(drawOffsetY_);
}

QPointF PanelView::DesignPoint(QPointF widgetPoint) const {
  const double up = height() - widgetPoint.y();
  return {(widgetPoint.x() - drawOffsetX_) / drawScale_, (up - drawOffsetY_) / drawScale_};
}

void PanelView::Click(QPointF widgetPoint) {
  if (!TransformUsable()) return;
  const QPointF q = DesignPoint(widgetPoint);
  for (const VectorElementPtr& e : lsVectorElements)
    if (e->Contains(q)) {
      platform::NotificationCenter::defaultCenter().post(EventKeys::ButtonClicked, {{"Result", e}});
      return;
    }
}

void PanelView::Pan(PanPhase phase, QPointF start, QPointF current) {
  const std::shared_ptr<Brix> device = Shared::CurrentDevice;
  if (phase == PanPhase::Began) {
    BuildFaderElements();
    currentFaderDrag = 0;
    if (TransformUsable()) {
      const QPointF q = DesignPoint(start);
      for (const VectorElementPtr& f : lsVectorFaders)
        if (f->Contains(q)) {
          currentFaderDrag = f->ID;
          break;
        }
    }
    if (currentFaderDrag != 0) {
      const std::shared_ptr<BrixF> unit = device ? device->ActiveExtension() : nullptr;
      currentFaderStart = unit ? unit->FaderNPosition(currentFaderDrag) : 0;
      // The drag starts where the user sees the cap, so that it follows the
      // pointer from the first move: before the controller has reported its
      // faders the picture shows them at mid-travel while the unit still
      // holds 0. A cap that shows the held position starts from that exact
      // value.
      const double* cap = model_.FaderPositionOf(currentFaderDrag - 1);
      if (cap != nullptr && std::isfinite(*cap)) {
        const double shown = kRawFaderCentre + (*cap - model_.FaderCentreY) * kRawStepsPerDesignUnit;
        if (std::abs(shown - currentFaderStart) >= 0.5) currentFaderStart = shown;
      }
    }
  }
  if (currentFaderDrag == 0 || !TransformUsable()) return;
  // Upwards is positive; the same 14.2 raw steps per design unit as the caps.
  const double t = start.y() - current.y();
  const double value = currentFaderStart + t / drawScale_ * kRawStepsPerDesignUnit;
  // 2^63 is the first double past the signed 64-bit range.
  constexpr double kInt64End = 9223372036854775808.0;
  if (!std::isfinite(value) || value < -kInt64End || value >= kInt64End) return;
  if (!device) return;
  const std::shared_ptr<BrixF> unit = device->ActiveExtension();
  if (!unit) return;
  // The unit limits the position to 0..4096 (and what it sends to a valid
  // pitch bend); anything beyond int is beyond that range anyway.
  const std::int64_t truncated = static_cast<std::int64_t>(value);
  unit->setFaderNPosition(currentFaderDrag, static_cast<int>(std::clamp<std::int64_t>(truncated, INT_MIN, INT_MAX)));
}

void PanelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  panning_ = false;
  pressPoint_ = event->position();
}

void PanelView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseMoveEvent(event);
  const QPointF p = event->position();
  if (panning_) {
    Pan(PanPhase::Changed, pressPoint_, p);
  } else if ((p - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    panning_ = true;
    Pan(PanPhase::Began, pressPoint_, p);
  }
}

void PanelView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  if (panning_) {
    panning_ = false;
    Pan(PanPhase::Ended, pressPoint_, event->position());
  } else {
    Click(event->position());
  }
}

// ----- the stand-in drawing -----

namespace {

const QColor kOutline(90, 90, 90);
const QColor kSlot(60, 60, 60);
const QColor kLit(17, 195, 233);
const QColor kCap(200, 200, 200);
const QColor kCapTouched(255, 170, 40);

// Half of the travel of a cap's bottom edge around the centre line.
constexpr double kHalfTravel = 2048 / kRawStepsPerDesignUnit;

// Design coordinates: the design rectangle on the painter rectangle at the
// offsets, y upwards inside it.
void Place(QPainter& p, const PanelModel& m, double scaleX, double scaleY, double offsetX, double offsetY) {
  p.translate(offsetX, offsetY);
  p.scale(scaleX, scaleY);
  p.translate(0, m.DesignHeight);
  p.scale(1, -1);
}

}  // namespace

PanelArtwork OutlineArtwork(const PanelModel& model) {
  const PanelModel* m = &model;
  PanelArtwork art;
  art.DrawStatic = [m](QPainter& p, bool flag, double sx, double sy, double ox, double oy) {
    p.save();
    Place(p, *m, sx, sy, ox, oy);
    if (flag) p.fillRect(QRectF(0, 0, m->DesignWidth, m->DesignHeight), m->Background);
    QPen pen(kOutline, 1.0);
    p.setBrush(Qt::NoBrush);
    // Fader slots along the travel of each cap's centre.
    p.setPen(QPen(kSlot, 3.0, Qt::SolidLine, Qt::RoundCap));
    const double centre = m->FaderCentreY;
    for (const PanelModel::FaderSpot& f : m->Faders) {
      const double x = f.x + PanelView::FaderWidth / 2;
      p.drawLine(QPointF(x, centre - kHalfTravel + PanelView::FaderHeight / 2),
                 QPointF(x, centre + kHalfTravel + PanelView::FaderHeight / 2));
    }
    p.setPen(pen);
    for (const VectorElementPtr& e : m->Elements()) p.drawPath(e->Path);
    p.restore();
  };
  art.DrawLive = [m](QPainter& p, double sx, double sy, double ox, double oy) {
    p.save();
    Place(p, *m, sx, sy, ox, oy);
    p.setPen(Qt::NoPen);
    for (const VectorElementPtr& e : m->Elements()) {
      const bool* lit = m->Flag(e->StringID);
      if (lit != nullptr && *lit) p.fillPath(e->Path, kLit);
    }
    for (const PanelModel::FaderSpot& f : m->Faders) {
      const double y = *m->FaderPositionOf(f.ID - 1);
      const bool touched = *m->FaderTouchOf(f.ID - 1);
      p.fillPath(RoundedRectPath(f.x, y, PanelView::FaderWidth, PanelView::FaderHeight), touched ? kCapTouched : kCap);
    }
    p.restore();
  };
  return art;
}

}  // namespace trimvane
