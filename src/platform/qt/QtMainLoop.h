#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/MainLoop.h"

class QObject;
class QThread;

namespace trimvane::platform {

// The main loop on Qt's event loop: queued work is posted to an object that
// lives in the application's thread, timers are QTimers.
//
// Construct and destroy it on the application's thread, after the
// QCoreApplication (or QGuiApplication) exists. Work still queued when it is
// destroyed is dropped, and every timer it still runs is invalidated.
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
  friend class QtTimer;

  void start(const std::shared_ptr<QtTimer>& t);
  void onTimeout(const std::shared_ptr<QtTimer>& t);
  void fireNow(const std::shared_ptr<QtTimer>& t);
  void retire(const std::shared_ptr<QtTimer>& t);
  void release(const QtTimer* t);

  QThread* const mainThread_;
  const std::chrono::steady_clock::time_point epoch_;
  std::unique_ptr<QObject> context_;  // lives in the main thread; receives queued work, parents the QTimers

  std::mutex mutex_;                               // guards owned_
  std::vector<std::shared_ptr<QtTimer>> owned_;    // the loop keeps a valid timer alive
  // Main thread only:
  std::vector<std::weak_ptr<QtTimer>> heldBack_;
  int modalDepth_ = 0;
};

}  // namespace trimvane::platform
