#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/MainLoop.h"

class QObject;
class QSocketNotifier;
class QThread;

namespace trimvane::platform {

// The main loop on Qt's event loop.
//
// Queued work goes into a queue of this loop's own; the main thread is woken
// through an eventfd that Qt's event loop watches (a QSocketNotifier), and
// only when the queue was empty: a burst of reports from a USB thread costs
// one wake-up, not one posted event each, and a single hand-off costs little
// more than the bare wake-up. The eventfd stays readable while work is
// queued, so a nested event loop (a modal dialog opened by a piece of work)
// goes on running the work queued after it, in order. One activation runs
// at most the work that was queued when it began; what that work queues runs
// after the event loop's other events.
//
// Timers are Qt timers of one object of the loop (QObject::startTimer), so
// scheduling and invalidating one allocates no QObject and posts nothing.
//
// Construct and destroy it on the application's thread, after the
// QCoreApplication (or QGuiApplication) exists. Work still queued when it is
// destroyed is dropped, and every timer it still runs is invalidated.
//
// Re-arming a running timer touches no Qt timer: it only moves the timer's
// due time, and a Qt timer event that comes before that time starts a Qt
// timer for the rest of the interval instead of firing.
//
// Modal dialogs: Qt's nested event loops (QDialog::exec and the like) keep
// firing QTimers, so holding back default-mode timers is done here. A
// default-mode timer that comes due while enterModal() is in effect is stopped
// and remembered; when the last exitModal() returns the depth to zero, each
// such timer fires once (from within exitModal, in the order they came due)
// and a repeating one then continues at its interval from that moment.
class QtMainLoop final : public MainLoop {
 public:
  QtMainLoop();
  ~QtMainLoop() override;
  QtMainLoop(const QtMainLoop&) = delete;
  QtMainLoop& operator=(const QtMainLoop&) = delete;

  void async(std::function<void()> work) override;
  bool isMainThread() const override;
  // May also be called from another thread: the QTimer is then created on the
  // main thread once it gets to the request, and the first interval counts
  // from that moment.
  std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, RunLoopMode mode,
                                       std::function<void()> fire) override;
  double now() const override;
  void enterModal() override;
  void exitModal() override;

 private:
  class QtTimer;
  class Context;
  friend class QtTimer;
  friend class Context;

  // Queues work on the main thread; callable from any thread.
  void post(std::function<void()> work);
  // The eventfd became readable: runs the queued work (main thread).
  void drain();
  void onTimerEvent(int timerId);
  void start(const std::shared_ptr<QtTimer>& t);
  void startQt(const std::shared_ptr<QtTimer>& t, int intervalMs);
  void rearm(const std::shared_ptr<QtTimer>& t);
  void onTimeout(const std::shared_ptr<QtTimer>& t);
  void fireNow(const std::shared_ptr<QtTimer>& t);
  void retire(const std::shared_ptr<QtTimer>& t);
  void release(const QtTimer* t);

  QThread* const mainThread_;
  const std::chrono::steady_clock::time_point epoch_;
  const int wakeFd_;                            // eventfd: readable while work is queued
  std::unique_ptr<Context> context_;            // lives in the main thread; runs the Qt timers
  std::unique_ptr<QSocketNotifier> notifier_;   // watches wakeFd_

  std::mutex queueMutex_;  // guards queue_ and signalled_
  std::deque<std::function<void()>> queue_;
  bool signalled_ = false;  // wakeFd_ has been (or is being) written for the queued work
  std::deque<std::function<void()>> batch_;  // main thread only: taken from queue_, runs first

  std::mutex mutex_;                               // guards owned_
  std::vector<std::shared_ptr<QtTimer>> owned_;    // the loop keeps a valid timer alive
  // Main thread only:
  std::unordered_map<int, std::weak_ptr<QtTimer>> running_;  // by Qt timer id
  std::vector<std::weak_ptr<QtTimer>> heldBack_;
  int modalDepth_ = 0;
};

}  // namespace trimvane::platform
