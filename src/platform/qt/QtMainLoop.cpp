#include "platform/qt/QtMainLoop.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace trimvane::platform {

namespace {

QThread* applicationThread() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    std::fputs("trimvane: the Qt main loop needs a QCoreApplication\n", stderr);
    std::abort();
  }
  if (QThread::currentThread() != app->thread()) {
    std::fputs("trimvane: the Qt main loop must be created on the application's thread\n", stderr);
    std::abort();
  }
  return app->thread();
}

int toMilliseconds(double seconds) {
  if (!(seconds > 0.0)) return 0;  // also catches NaN
  const double ms = seconds * 1000.0;
  if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(std::llround(ms));
}

}  // namespace

// The QTimer exists only while the timer is valid; after invalidation the
// object is plain data, so callers may keep (and drop) it on any thread.
class QtMainLoop::QtTimer final : public Timer, public std::enable_shared_from_this<QtTimer> {
 public:
  QtTimer(QtMainLoop& loop, int intervalMs, bool repeats, RunLoopMode mode, std::function<void()> fire)
      : loop(loop), intervalMs(intervalMs), repeats(repeats), mode(mode), fire(std::move(fire)) {}

  void invalidate() override {
    if (!valid.exchange(false)) return;  // a second call, or the loop is already gone
    loop.retire(shared_from_this());
  }
  bool isValid() const override { return valid.load(); }

  // Main thread. The QTimer may be in the middle of emitting timeout() (an
  // invalidate from inside the callback), so it is deleted later, not now.
  void tearDown() {
    if (qtimer == nullptr) return;
    qtimer->stop();
    qtimer->deleteLater();
    qtimer = nullptr;
  }

  QtMainLoop& loop;
  const int intervalMs;
  const bool repeats;
  const RunLoopMode mode;
  const std::function<void()> fire;
  std::atomic<bool> valid{true};
  // Main thread only:
  QTimer* qtimer = nullptr;
  bool heldBack = false;
};

QtMainLoop::QtMainLoop()
    : mainThread_(applicationThread()),
      epoch_(std::chrono::steady_clock::now()),
      context_(std::make_unique<QObject>()) {}

QtMainLoop::~QtMainLoop() {
  std::vector<std::shared_ptr<QtTimer>> owned;
  {
    std::lock_guard lk(mutex_);
    owned.swap(owned_);
  }
  for (auto& t : owned) {
    t->valid = false;
    t->qtimer = nullptr;  // deleted below with its parent
  }
  // Deleting the context drops the work still queued to it and every QTimer.
  context_.reset();
}

void QtMainLoop::async(std::function<void()> work) {
  if (!work) return;
  // Events posted to one receiver are delivered in the order they were
  // posted, whichever thread posted them.
  QMetaObject::invokeMethod(context_.get(), std::move(work), Qt::QueuedConnection);
}

bool QtMainLoop::isMainThread() const { return QThread::currentThread() == mainThread_; }

std::shared_ptr<Timer> QtMainLoop::scheduleTimer(double interval, bool repeats, RunLoopMode mode,
                                                 std::function<void()> fire) {
  auto t = std::make_shared<QtTimer>(*this, toMilliseconds(interval), repeats, mode, std::move(fire));
  {
    std::lock_guard lk(mutex_);
    owned_.push_back(t);
  }
  if (isMainThread()) {
    start(t);
  } else {
    // A QTimer can only be started from the thread it lives in.
    std::weak_ptr<QtTimer> weak = t;
    QMetaObject::invokeMethod(
        context_.get(),
        [this, weak] {
          if (auto t = weak.lock()) start(t);
        },
        Qt::QueuedConnection);
  }
  return t;
}

void QtMainLoop::start(const std::shared_ptr<QtTimer>& t) {
  if (!t->valid) return;  // invalidated before the main thread got to it
  auto* q = new QTimer(context_.get());
  q->setTimerType(Qt::PreciseTimer);
  q->setSingleShot(!t->repeats);
  q->setInterval(t->intervalMs);
  std::weak_ptr<QtTimer> weak = t;
  QObject::connect(q, &QTimer::timeout, q, [this, weak] {
    if (auto t = weak.lock()) onTimeout(t);
  });
  t->qtimer = q;
  q->start();
}

void QtMainLoop::onTimeout(const std::shared_ptr<QtTimer>& t) {
  if (!t->valid) return;  // invalidated on another thread; the teardown is on its way
  if (modalDepth_ > 0 && t->mode == RunLoopMode::Default) {
    // Stopped rather than skipped: a repeating timer that misses several
    // intervals during the dialog still fires only once afterwards.
    if (t->qtimer != nullptr) t->qtimer->stop();
    if (!t->heldBack) {
      t->heldBack = true;
      heldBack_.push_back(t);
    }
    return;
  }
  fireNow(t);
}

void QtMainLoop::fireNow(const std::shared_ptr<QtTimer>& t) {
  if (!t->repeats) {
    // A one-shot timer is spent once it fires.
    if (!t->valid.exchange(false)) return;
    retire(t);
  }
  // `t` keeps the timer (and so its callback) alive even if the callback
  // invalidates it and its owner drops it.
  t->fire();
}

void QtMainLoop::retire(const std::shared_ptr<QtTimer>& t) {
  release(t.get());
  if (isMainThread()) {
    t->tearDown();
  } else {
    QMetaObject::invokeMethod(
        context_.get(), [t] { t->tearDown(); }, Qt::QueuedConnection);
  }
}

void QtMainLoop::release(const QtTimer* t) {
  std::shared_ptr<QtTimer> last;  // destroyed outside the lock
  std::lock_guard lk(mutex_);
  for (auto it = owned_.begin(); it != owned_.end(); ++it) {
    if (it->get() == t) {
      last = std::move(*it);
      owned_.erase(it);
      break;
    }
  }
}

double QtMainLoop::now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

void QtMainLoop::enterModal() { ++modalDepth_; }

void QtMainLoop::exitModal() {
  if (modalDepth_ == 0 || --modalDepth_ > 0) return;
  auto held = std::exchange(heldBack_, {});
  for (auto& weak : held) {
    auto t = weak.lock();
    if (!t || !t->valid) continue;
    if (modalDepth_ > 0) {
      // A callback above opened another dialog: the rest wait for it.
      heldBack_.push_back(t);
      continue;
    }
    t->heldBack = false;
    if (t->repeats && t->qtimer != nullptr) t->qtimer->start();  // next firing one interval from now
    fireNow(t);
  }
}

}  // namespace trimvane::platform
