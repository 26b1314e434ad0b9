#pragma once

// How a QObject (a window, a page) observes a notification of the platform's
// notification center.
//
//   platform::Observe(this, EventKeys::DeviceAttached, [this](const platform::UserInfo& info) { ... });
//
// - The handler runs on the main thread: a post on the main thread calls it at
//   once, a post from another thread (a USB thread) is handed to the main
//   loop's queue and handled there, in the order of the posts.
// - It is never called once the receiver is being destroyed, nor after
//   StopObserving(receiver) has returned, also not for posts that were queued
//   before.
// - The registrations end with the receiver: the receiver is their owner in
//   the center, and they are removed when it is destroyed.
//
// Call it on the main thread, with the main loop set up (platform::mainLoop()).
// A class whose destructor could itself post one of the names it observes
// calls StopObserving(this) first, since the end of the receiver's own
// destructor is the earliest point this helper can see.
//
// Header-only: it adds nothing to link beyond the notification center, the
// main loop and QtCore.

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"

namespace trimvane::platform {

namespace detail {

// A child of the receiver that ends its registrations in one center: it is
// deleted with the receiver's children, which Qt does before the receiver's
// memory goes (and, for a widget, before its QObject base is torn down).
class ObserverGuard final : public QObject {
 public:
  ObserverGuard(QObject* receiver, NotificationCenter& center)
      : QObject(receiver), receiver_(receiver), center_(&center), live_(std::make_shared<std::atomic<bool>>(true)) {
    setObjectName(QStringLiteral("trimvane.ObserverGuard"));
  }
  ~ObserverGuard() override {
    // Queued calls check this on the main thread before they run.
    live_->store(false);
    // Waits for observer calls running on other threads; those only queue.
    center_->removeObserver(receiver_);
  }
  ObserverGuard(const ObserverGuard&) = delete;
  ObserverGuard& operator=(const ObserverGuard&) = delete;

  NotificationCenter* center() const { return center_; }
  const std::shared_ptr<std::atomic<bool>>& live() const { return live_; }

  static ObserverGuard* find(QObject* receiver, const NotificationCenter& center) {
    for (QObject* child : receiver->children())
      if (auto* g = dynamic_cast<ObserverGuard*>(child); g != nullptr && g->center_ == &center) return g;
    return nullptr;
  }

 private:
  const QObject* const receiver_;
  NotificationCenter* const center_;
  const std::shared_ptr<std::atomic<bool>> live_;
};

}  // namespace detail

inline void Observe(QObject* receiver, const std::string& name, std::function<void(const UserInfo&)> handler,
                    NotificationCenter& center = NotificationCenter::defaultCenter()) {
  auto* guard = detail::ObserverGuard::find(receiver, center);
  if (guard == nullptr) guard = new detail::ObserverGuard(receiver, center);
  auto fn = std::make_shared<const std::function<void(const UserInfo&)>>(std::move(handler));
  center.addObserver(receiver, name, [live = guard->live(), fn](const UserInfo& info) {
    if (!live->load()) return;
    MainLoop& loop = mainLoop();
    if (loop.isMainThread()) {
      (*fn)(info);
      return;
    }
    loop.async([live, fn, info] {
      if (live->load()) (*fn)(info);
    });
  });
}

// Ends every registration of the receiver in the center; queued calls are
// dropped.
inline void StopObserving(QObject* receiver, NotificationCenter& center = NotificationCenter::defaultCenter()) {
  delete detail::ObserverGuard::find(receiver, center);
  center.removeObserver(receiver);
}

}  // namespace trimvane::platform
