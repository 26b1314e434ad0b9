#include "platform/qt/QtMainLoop.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimerEvent>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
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

int makeWakeFd() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) {
    std::perror("trimvane: the Qt main loop needs an eventfd");
    std::abort();
  }
  return fd;
}

void signalFd(int fd) {
  const std::uint64_t one = 1;
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void clearFd(int fd) {
  std::uint64_t value = 0;
  while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

}  // namespace

// The object that lives in the main thread: Qt delivers the timers' events to it.
class QtMainLoop::Context final : public QObject {
 public:
  explicit Context(QtMainLoop& loop) : loop_(loop) {}

 protected:
  void timerEvent(QTimerEvent* event) override { loop_.onTimerEvent(event->timerId()); }

 private:
  QtMainLoop& loop_;
};

// The Qt timer runs only while the timer is valid; after invalidation the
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
  bool rearm() override {
    if (!valid.load()) return false;
    loop.rearm(shared_from_this());
    return true;
  }

  // Main thread. Killing a Qt timer from inside its own event is allowed.
  void stopQt() {
    if (timerId == 0) return;
    loop.context_->killTimer(timerId);
    loop.running_.erase(timerId);
    timerId = 0;
  }
  void tearDown() { stopQt(); }

  QtMainLoop& loop;
  const int intervalMs;
  const bool repeats;
  const RunLoopMode mode;
  const std::function<void()> fire;
  std::atomic<bool> valid{true};
  // Main thread only:
  int timerId = 0;  // the running Qt timer, 0 when none runs
  bool heldBack = false;
  // Re-armed: the loop's time before which a Qt timer event does not fire
  // the timer; 0 when the Qt timer's own schedule holds.
  double dueAt = 0.0;
  bool shortened = false;  // the Qt timer runs for the rest of a re-armed interval
};

QtMainLoop::QtMainLoop()
    : mainThread_(applicationThread()),
      epoch_(std::chrono::steady_clock::now()),
      wakeFd_(makeWakeFd()),
      context_(std::make_unique<Context>(*this)),
      notifier_(std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read)) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { drain(); });
}

QtMainLoop::~QtMainLoop() {
  std::vector<std::shared_ptr<QtTimer>> owned;
  {
    std::lock_guard lk(mutex_);
    owned.swap(owned_);
  }
  for (auto& t : owned) {
    t->valid = false;
    t->timerId = 0;  // killed below with the context
  }
  running_.clear();
  notifier_.reset();
  // Deleting the context kills every Qt timer; the work still queued is dropped.
  context_.reset();
  batch_.clear();
  {
    std::lock_guard lk(queueMutex_);
    queue_.clear();
  }
  ::close(wakeFd_);
}

void QtMainLoop::async(std::function<void()> work) {
  if (!work) return;
  post(std::move(work));
}

void QtMainLoop::post(std::function<void()> work) {
  bool wake = false;
  {
    std::lock_guard lk(queueMutex_);
    queue_.push_back(std::move(work));
    wake = !std::exchange(signalled_, true);
  }
  // Outside the lock: the main thread never waits for this thread's syscall.
  if (wake) signalFd(wakeFd_);
}

void QtMainLoop::drain() {
  // The work is taken over in batches, one lock for all that is queued; the
  // batch is the loop's, so a nested event loop inside a piece of work goes
  // on with the rest of it before anything queued later.
  std::size_t budget = batch_.size();
  {
    std::lock_guard lk(queueMutex_);
    budget += queue_.size();
    if (budget == 0) {
      // A late wake-up for work that an earlier activation already ran.
      if (!signalled_) clearFd(wakeFd_);
      return;
    }
  }
  for (; budget > 0; --budget) {
    if (batch_.empty()) {
      std::lock_guard lk(queueMutex_);
      if (queue_.empty()) break;
      batch_.swap(queue_);
    }
    std::function<void()> work = std::move(batch_.front());
    batch_.pop_front();
    if (batch_.empty()) {
      std::lock_guard lk(queueMutex_);
      if (queue_.empty()) {
        // Under the lock, so a thread that queues next signals again.
        signalled_ = false;
        clearFd(wakeFd_);
      }
    }
    work();
  }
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
    // A Qt timer can only be started from the thread its object lives in.
    std::weak_ptr<QtTimer> weak = t;
    post([this, weak] {
      if (auto t = weak.lock()) start(t);
    });
  }
  return t;
}

void QtMainLoop::start(const std::shared_ptr<QtTimer>& t) {
  if (!t->valid) return;  // invalidated before the main thread got to it
  t->dueAt = 0.0;
  t->shortened = false;
  startQt(t, t->intervalMs);
}

void QtMainLoop::startQt(const std::shared_ptr<QtTimer>& t, int intervalMs) {
  t->stopQt();
  t->timerId = context_->startTimer(intervalMs, Qt::PreciseTimer);
  if (t->timerId != 0) running_[t->timerId] = t;
}

void QtMainLoop::rearm(const std::shared_ptr<QtTimer>& t) {
  if (!isMainThread()) {
    post([t] {
      if (t->valid) t->loop.rearm(t);
    });
    return;
  }
  if (t->heldBack) {
    // The firing held back by the dialog is dropped; exitModal skips it.
    t->heldBack = false;
    start(t);
    return;
  }
  // Not running yet: scheduled from another thread, its start is queued and
  // its interval counts from then.
  if (t->timerId == 0) return;
  t->dueAt = now() + t->intervalMs / 1000.0;
}

void QtMainLoop::onTimerEvent(int timerId) {
  auto it = running_.find(timerId);
  if (it == running_.end()) return;
  auto t = it->second.lock();
  if (!t) {
    context_->killTimer(timerId);
    running_.erase(it);
    return;
  }
  onTimeout(t);
}

void QtMainLoop::onTimeout(const std::shared_ptr<QtTimer>& t) {
  if (!t->valid) return;  // invalidated on another thread; the teardown is on its way
  if (t->dueAt > 0.0) {
    // Re-armed since the Qt timer started: wait out the rest of the interval.
    const int left = toMilliseconds(t->dueAt - now());
    t->dueAt = 0.0;
    if (left > 0) {
      startQt(t, left);
      t->shortened = true;
      return;
    }
  }
  if (t->shortened) {
    // The rest of a re-armed interval has run: a repeating timer goes on at
    // its own interval.
    t->shortened = false;
    if (t->repeats) startQt(t, t->intervalMs);
  }
  if (modalDepth_ > 0 && t->mode == RunLoopMode::Default) {
    // Stopped rather than skipped: a repeating timer that misses several
    // intervals during the dialog still fires only once afterwards.
    t->stopQt();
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
    // A one-shot timer is spent once it fires (its Qt timer repeats).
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
    post([t] { t->tearDown(); });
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
    if (!t || !t->valid || !t->heldBack) continue;  // gone, or re-armed since
    if (modalDepth_ > 0) {
      // A callback above opened another dialog: the rest wait for it.
      heldBack_.push_back(t);
      continue;
    }
    t->heldBack = false;
    if (t->repeats) start(t);  // next firing one interval from now
    fireNow(t);
  }
}

}  // namespace trimvane::platform
