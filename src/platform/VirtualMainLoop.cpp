/*
 * Runs a main loop for tests on a virtual clock. Queued work sits in a mutex-guarded deque that
 * runOne pops, and runUntilIdle alternates that queue with the registered pumps until both are
 * empty. Timers are VTimer objects kept alive in owned_ and scheduled as entries of due time,
 * sequence number and weak pointer in timers_. advance repeatedly takes the earliest due entry,
 * moves the clock to it, fires it and then settles work and pumps. While a modal depth is open,
 * default-mode timers that come due are parked in heldBack_ until the last exitModal fires them
 * once.
 */
#include "platform/VirtualMainLoop.h"

#include <algorithm>

namespace trimvane::platform {

class VirtualMainLoop::VTimer final : public Timer {
 public:
  VTimer(VirtualMainLoop& loop, double interval, bool repeats, RunLoopMode mode, std::function<void()> fire)
      : loop(loop), interval(interval), repeats(repeats), mode(mode), fire(std::move(fire)) {}
  void invalidate() override {
    valid = false;
  }
  bool isValid() const override { return valid; }
  // Fails once invalidated; otherwise the loop drops the timer's pending entries and schedules it
  // one interval from the current clock.
  bool rearm() override {
    if (!valid) return false;
    loop.rearm(*this);
    return true;
  }

  VirtualMainLoop& loop;
  const double interval;
  const bool repeats;
  const RunLoopMode mode;
  std::function<void()> fire;
  bool valid = true;
  // Set while a firing waits in heldBack_, so a timer is listed once however often it comes due
  // during the dialog.
  bool heldBack = false;
};

VirtualMainLoop::VirtualMainLoop() : mainThread_(std::this_thread::get_id()) {}
VirtualMainLoop::~VirtualMainLoop() = default;

void VirtualMainLoop::async(std::function<void()> work) {
  std::lock_guard lk(mutex_);
  queue_.push_back(std::move(work));
}

bool VirtualMainLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

std::shared_ptr<Timer> VirtualMainLoop::scheduleTimer(double interval, bool repeats, RunLoopMode mode,
                                                      std::function<void()> fire) {
  auto t = std::make_shared<VTimer>(*this, interval, repeats, mode, std::move(fire));
  // The strong reference lives here while timers_ holds only weak ones, so a timer survives the
  // caller dropping it until it is invalidated and swept.
  owned_.push_back(t);
  reschedule(t, now() + interval);
  return t;
}

void VirtualMainLoop::reschedule(const std::shared_ptr<VTimer>& t, double due) {
  // seq_ breaks ties: timers A then B, both due at 1.0, fire A first.
  timers_.push_back(Scheduled{due, seq_++, t});
}

void VirtualMainLoop::rearm(VTimer& t) {
  std::erase_if(timers_, [&](const Scheduled& s) { return s.timer.lock().get() == &t; });
  t.heldBack = false;  // a held-back firing is dropped with the old interval
  for (const auto& owned : owned_) {
    if (owned.get() == &t) {
      reschedule(owned, now() + t.interval);
      return;
    }
  }
}

double VirtualMainLoop::now() const {
  std::lock_guard lk(mutex_);
  return now_;
}

void VirtualMainLoop::enterModal() { ++modalDepth_; }

void VirtualMainLoop::exitModal() {
  // Only the call that takes the depth from 1 to 0 releases held timers; a call at depth 0 changes
  // nothing.
  if (modalDepth_ == 0 || --modalDepth_ > 0) return;
  auto held = std::move(heldBack_);
  heldBack_.clear();
  for (auto& w : held) {
    auto t = w.lock();
    if (!t || !t->valid || !t->heldBack) continue;  // gone, or re-armed since
    t->heldBack = false;
    // A repeating timer continues one interval from this moment, not from when it came due.
    if (t->repeats) reschedule(t, now() + t->interval);
    else t->valid = false;
    auto fire = t->fire;
    fire();
  }
  runUntilIdle();
}

int VirtualMainLoop::addPump(Pump pump) {
  const int id = nextPump_++;
  pumps_.emplace(id, std::move(pump));
  return id;
}

void VirtualMainLoop::removePump(int id) { pumps_.erase(id); }

bool VirtualMainLoop::runOne() {
  std::function<void()> work;
  {
    std::lock_guard lk(mutex_);
    if (queue_.empty()) return false;
    work = std::move(queue_.front());
    queue_.pop_front();
  }
  work();
  return true;
}

void VirtualMainLoop::runUntilIdle() {
  for (;;) {
    if (runOne()) continue;
    bool delivered = false;
    // Iterates a copy, so a pump may add or remove pumps while it runs.
    auto pumps = pumps_;
    // The pump is called before the `||`, so every pump runs even after an earlier one delivered.
    for (auto& [id, pump] : pumps) delivered = pump() || delivered;
    if (!delivered) return;
  }
}

bool VirtualMainLoop::fireNextDue(double limit) {
  // Drop entries of invalidated timers, then take the earliest due one.
  std::erase_if(timers_, [](const Scheduled& s) {
    auto t = s.timer.lock();
    return !t || !t->valid;
  });
  std::erase_if(owned_, [](const auto& t) { return !t->valid; });
  auto it = std::min_element(timers_.begin(), timers_.end(), [](const Scheduled& a, const Scheduled& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  // A timer due exactly at the limit still fires.
  if (it == timers_.end() || it->due > limit) return false;
  auto t = it->timer.lock();
  const double due = it->due;
  timers_.erase(it);
  {
    std::lock_guard lk(mutex_);
    // The clock never moves backwards.
    now_ = std::max(now_, due);
  }
  // The entry is already erased and not rescheduled, so a held repeating timer stops coming due
  // until exitModal.
  if (modalDepth_ > 0 && t->mode == RunLoopMode::Default) {
    if (!t->heldBack) {
      t->heldBack = true;
      heldBack_.push_back(t);
    }
    return true;
  }
  // Rescheduled from its due time, not the clock: with interval 0.5, advance(1.6) fires it at 0.5,
  // 1.0 and 1.5.
  if (t->repeats) reschedule(t, due + t->interval);
  else t->valid = false;  // a one-shot timer is spent once it fires
  auto fire = t->fire;  // the callback may invalidate and drop its own timer
  fire();
  return true;
}

void VirtualMainLoop::advance(double seconds) {
  const double target = now() + seconds;
  runUntilIdle();
  while (fireNextDue(target)) runUntilIdle();
  std::lock_guard lk(mutex_);
  // After the last firing the clock lands exactly on the target.
  now_ = std::max(now_, target);
}

std::size_t VirtualMainLoop::pendingTimerCount() const {
  // Invalidated entries may stay in timers_ until the next sweep, so only live, valid ones are
  // counted.
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Scheduled& s) {
    auto t = s.timer.lock();
    return t && t->valid;
  }));
}

}  // namespace trimvane::platform
