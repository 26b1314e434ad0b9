#include "ui/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/ApplicationFilter.h"

namespace trimvane {

namespace {

// The controls whose value a wheel notch changes. Scroll bars are what the
// wheel is meant for.
bool ChangesOnWheel(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w) != nullptr) return false;
  return qobject_cast<const QComboBox*>(w) != nullptr || qobject_cast<const QAbstractSlider*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

// The nearest scroll area whose viewport holds the control.
QAbstractScrollArea* ScrollAreaAround(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p); area != nullptr && area->viewport()->isAncestorOf(w))
      return area;
  return nullptr;
}

class WheelGuard final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      // A control that took the focus from the wheel would then keep the
      // wheel for itself: only a click or Tab gives it the focus.
      if (auto* w = qobject_cast<QWidget*>(watched);
          w != nullptr && ChangesOnWheel(w) && w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
      return false;
    }
    if (event->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || !ChangesOnWheel(w) || w->hasFocus()) return false;
    QAbstractScrollArea* area = ScrollAreaAround(w);
    if (area == nullptr) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QWidget* viewport = area->viewport();
    QWheelEvent forwarded(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                          wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                          wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
    forwarded.setTimestamp(wheel->timestamp());
    QApplication::sendEvent(viewport, &forwarded);
    // The control never sees the notch.
    return true;
  }
};

}  // namespace

void InstallWheelGuard() { InstallApplicationFilter<WheelGuard>(); }

}  // namespace trimvane
