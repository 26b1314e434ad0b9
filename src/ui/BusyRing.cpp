/*
 * Shows a waiting animation that runs only while the widget is visible. showEvent schedules one
 * repeating main-loop timer, and hideEvent or the destructor drops it through stop(). Each tick
 * moves the bright dot, counts the step and asks for a repaint, and paintEvent draws the ring from
 * step_ alone.
 */
#include "ui/BusyRing.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/MainLoop.h"

namespace trimvane {

BusyRing::BusyRing(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

BusyRing::~BusyRing() { stop(); }

QSize BusyRing::sizeHint() const {
  // The ring is at least 24 pixels square, or twice the font's line height when that is larger.
  const int side = std::max(24, fontMetrics().height() * 2);
  return {side, side};
}

void BusyRing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A second show while the timer still exists does not start another one.
  if (timer_) return;
  // The callback checks this guard, so a tick that arrives after the widget is gone does nothing.
  QPointer<BusyRing> self(this);
  timer_ = platform::mainLoop().scheduleTimer(StepSeconds, true, platform::RunLoopMode::Common, [self] {
    if (!self) return;
    self->step_ = (self->step_ + 1) % Dots;
    ++self->steps_;
    self->update();
  });
}

void BusyRing::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  stop();
}

void BusyRing::stop() {
  // Invalidating stops the repeating callback. Resetting leaves timer_ empty, so the next
  // showEvent schedules a fresh timer.
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void BusyRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const double side = std::min(width(), height());
  const double dot = side / 8.0;
  // Keeps every dot inside the widget: with side 24, dot is 3 and radius is 9, so the outer edge
  // lands at 12, half the side.
  const double radius = side / 2.0 - dot;
  const QPointF centre(width() / 2.0, height() / 2.0);
  QColor colour = palette().color(QPalette::WindowText);
  for (int i = 0; i < Dots; ++i) {
    // The bright dot and a short fading tail behind it; the rest faint.
    const int behind = (step_ - i + Dots) % Dots;
    // With step_ 3, dot 3 is opaque, dot 2 gets 0.72, dot 0 gets 0.16, and dot 7 (4 behind) would
    // be negative, so it is clamped to 0.15.
    colour.setAlphaF(static_cast<float>(std::max(0.15, 1.0 - behind * 0.28)));
    p.setBrush(colour);
    // Starting at minus pi/2 puts dot 0 at the top. Because y grows downward on screen, rising i
    // goes clockwise, 45 degrees per dot for 8 dots.
    const double angle = 2.0 * std::numbers::pi * i / Dots - std::numbers::pi / 2.0;
    p.drawEllipse(centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius), dot, dot);
  }
}

}  // namespace trimvane
