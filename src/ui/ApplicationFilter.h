#pragma once

// One event filter of a kind on the application object, for behaviour every
// window of the application shares (the wheel over scrolled controls, Esc on
// an open pop-up).

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

namespace trimvane {

// Installs a `Filter` (a QObject taking its parent) on the application
// object unless it has one already. One per application object: a test that
// makes a new application gets a new filter with it.
template <typename Filter>
void InstallApplicationFilter() {
  static QPointer<QObject> filter;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || (filter != nullptr && filter->parent() == app)) return;
  filter = new Filter(app);
  app->installEventFilter(filter);
}

}  // namespace trimvane
