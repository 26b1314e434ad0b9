#include "panel/PanelView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "link/EventKeys.h"
#include "model/BrixF.h"
#include "panelstate/PanelState.h"
#include "platform/NotificationCenter.h"
#include "ui/Shared.h"

namespace trimvane {

PanelView::PanelView(const PanelModel& model, QWidget* parent)
    : QWidget(parent), model_(model), artwork_(OutlineArtwork(model)) {
  // Every paint covers all of the region it is asked for.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PanelView::SetArtwork(PanelArtwork artwork) {
  artwork_ = std::move(artwork);
  staticPicture_ = QImage();
  livePicture_ = QImage();
  requested_.Take(artwork_.Areas);
  update();
}

QSize PanelView::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(model_.DesignWidth)), static_cast<int>(std::ceil(model_.DesignHeight)));
}

void PanelView::BuildElements() { lsVectorElements = model_.Elements(); }

void PanelView::BuildFaderElements() {
  lsVectorFaders.clear();
  for (const PanelModel::FaderSpot& f : model_.Faders) {
    const double y = *model_.FaderPositionOf(f.ID - 1);
    // The whole cap is a handle: a plain rectangle, corners included (only
    // the control keys are rounded).
    QPainterPath rect;
    rect.addRect(QRectF(f.x, y, FaderWidth, FaderHeight));
    lsVectorFaders.push_back(std::make_shared<VectorElement>(std::move(rect), f.ID, "f"));
  }
}

void PanelView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The region asked for as the painter's own clip, which the drawings see
  // and skip what lies outside it.
  painter.setClipRegion(event->region());
  Paint(painter);
}

PanelView::Fit PanelView::FitTo(QSizeF size) const {
  const double w = size.width(), h = size.height();
  const double scale = std::min(w / model_.DesignWidth, h / model_.DesignHeight);
  return {scale, (w - model_.DesignWidth * scale) * 0.5, (h - model_.DesignHeight * scale) * 0.5};
}

void PanelView::Paint(QPainter& painter) {
  const Fit fit = FitTo(size());
  drawScale_ = fit.scale;
  drawOffsetX_ = fit.offsetX;
  drawOffsetY_ = fit.offsetY;

  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
  if (artwork_.Areas == nullptr) {
    PaintLayers(painter, StaticPicture(ratio));
    return;
  }
  const QImage& picture = LivePicture(ratio);
  painter.save();
  // The picture is opaque and covers the view: it replaces what was there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), picture);
  painter.restore();
}

void PanelView::PaintLayers(QPainter& painter, const QImage& staticPicture) {
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), staticPicture);
  painter.restore();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const Fit fit = FitTo(size());
  if (artwork_.DrawLive) artwork_.DrawLive(painter, fit.scale, fit.scale, fit.offsetX, fit.offsetY);
  painter.restore();
}

const QImage& PanelView::StaticPicture(double ratio) {
  if (!staticPicture_.isNull() && pictureSize_ == size() && pictureRatio_ == ratio) return staticPicture_;
  pictureSize_ = size();
  pictureRatio_ = ratio;
  livePicture_ = QImage();
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
  if (pixels.isEmpty()) {
    staticPicture_ = QImage();
    return staticPicture_;
  }
  staticPicture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  staticPicture_.setDevicePixelRatio(ratio);
  staticPicture_.fill(model_.Background);
  const Fit fit = FitTo(size());
  QPainter painter(&staticPicture_);
  painter.setRenderHint(QPainter::Antialiasing);
  if (artwork_.DrawStatic) artwork_.DrawStatic(painter, false, fit.scale, fit.scale, fit.offsetX, fit.offsetY);
  return staticPicture_;
}

const QImage& PanelView::LivePicture(double ratio) {
  const QImage& base = StaticPicture(ratio);
  if (base.isNull()) return base;
  if (livePicture_.isNull()) {
    livePicture_ = base.copy();
    pictured_.Take(artwork_.Areas);
    QPainter painter(&livePicture_);
    PaintLayers(painter, base);
    return livePicture_;
  }
  const QRegion changed = pictured_.Changes(*artwork_.Areas, *this);
  if (changed.isEmpty()) return livePicture_;
  // The static picture back under the changed parts, row by row (both
  // pictures have the same pixels), then the live layer over it there.
  const QRect all = livePicture_.rect();
  for (const QRect& r : changed) {
    const QRect pixels = QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect() & all;
    const qsizetype bytes = static_cast<qsizetype>(pixels.width()) * 4;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      std::memcpy(livePicture_.scanLine(y) + pixels.left() * 4, base.constScanLine(y) + pixels.left() * 4,
                  static_cast<std::size_t>(bytes));
    }
  }
  QPainter painter(&livePicture_);
  painter.setClipRegion(changed);
  painter.setRenderHint(QPainter::Antialiasing);
  const Fit fit = FitTo(size());
  if (artwork_.DrawLive) artwork_.DrawLive(painter, fit.scale, fit.scale, fit.offsetX, fit.offsetY);
  return livePicture_;
}

QRect PanelView::ViewRect(const QRectF& box) const {
  const Fit fit = FitTo(size());
  const QRectF onView(fit.offsetX + box.x() * fit.scale,
                      fit.offsetY + (model_.DesignHeight - box.y() - box.height()) * fit.scale,
                      box.width() * fit.scale, box.height() * fit.scale);
  // Antialiased edges reach into the next device pixel; two view pixels
  // hold that at any ratio of 1 or more.
  constexpr double kEdge = 2;
  return onView.adjusted(-kEdge, -kEdge, kEdge, kEdge).toAlignedRect();
}

void PanelView::LiveState::Take(const artwork::LiveAreas* areas) {
  flags.clear();
  angles.clear();
  caps.clear();
  if (areas == nullptr) return;
  for (const artwork::LiveAreas::Flag& f : areas->flags) flags.push_back(*f.flag);
  for (const artwork::LiveAreas::Angle& a : areas->angles) angles.push_back(*a.angle);
  for (const artwork::LiveAreas::Cap& c : areas->caps) caps.emplace_back(*c.position, *c.touched);
}

QRegion PanelView::LiveState::Changes(const artwork::LiveAreas& areas, const PanelView& view) {
  QRegion changed;
  for (std::size_t i = 0; i < areas.flags.size() && i < flags.size(); ++i) {
    const bool now = *areas.flags[i].flag;
    if (now == flags[i]) continue;
    flags[i] = now;
    changed += view.ViewRect(areas.flags[i].box);
  }
  for (std::size_t i = 0; i < areas.angles.size() && i < angles.size(); ++i) {
    const double now = *areas.angles[i].angle;
    if (now == angles[i]) continue;
    angles[i] = now;
    changed += view.ViewRect(areas.angles[i].box);
  }
  for (std::size_t i = 0; i < areas.caps.size() && i < caps.size(); ++i) {
    const artwork::LiveAreas::Cap& cap = areas.caps[i];
    const std::pair<double, bool> now(*cap.position, *cap.touched);
    if (now == caps[i]) continue;
    // Where the cap stood and where it stands now.
    changed += view.ViewRect({cap.x, caps[i].first, cap.width, cap.height});
    changed += view.ViewRect(cap.box());
    caps[i] = now;
  }
  return changed;
}

void PanelView::PanelStateChanged() {
  if (artwork_.Areas == nullptr) {
    update();
    return;
  }
  const QRegion changed = requested_.Changes(*artwork_.Areas, *this);
  if (!changed.isEmpty()) update(changed);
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
