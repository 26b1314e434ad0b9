#pragma once

#include <functional>
#include <memory>

namespace trimvane::platform {

// Which run-loop phases a timer fires in. A common-mode timer keeps firing
// while a modal dialog runs; a default-mode timer that comes due while a modal
// dialog runs fires once the dialog has ended.
enum class RunLoopMode { Default, Common };

class Timer {
 public:
  virtual ~Timer() = default;
  // Stops the timer for good; safe to call more than once and from inside the
  // timer's own callback.
  virtual void invalidate() = 0;
  virtual bool isValid() const = 0;
  // Starts the interval over: the next firing comes one interval from now,
  // as if the timer had been invalidated and an equal one scheduled, but
  // without making a new one (a timer restarted at every reply of a busy
  // exchange costs next to nothing). A firing held back by a modal dialog is
  // dropped. Returns false, doing nothing, once the timer is invalid. Call
  // from the main thread.
  virtual bool rearm() = 0;
};

// The process's main thread: its FIFO work queue, its timers and its clock.
class MainLoop {
 public:
  virtual ~MainLoop() = default;

  // Queues work to run on the main thread after the work already queued.
  // Callable from any thread.
  virtual void async(std::function<void()> work) = 0;
  virtual bool isMainThread() const = 0;

  // Schedules a timer on the main thread; call from the main thread. The
  // first firing comes `interval` seconds from now.
  virtual std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, RunLoopMode mode,
                                               std::function<void()> fire) = 0;

  // Seconds on this loop's clock (monotonic). Callable from any thread.
  virtual double now() const = 0;

  // Brackets a modal dialog: while at least one is open, default-mode timers
  // hold back their firings until the last one closes.
  virtual void enterModal() = 0;
  virtual void exitModal() = 0;
};

// The loop the process runs on; set once at start (by the application or by a
// test fixture) before any component uses it.
MainLoop& mainLoop();
void setMainLoop(MainLoop* loop);
bool hasMainLoop();

// RAII bracket for a modal dialog on the current main loop.
class ModalScope {
 public:
  ModalScope() { mainLoop().enterModal(); }
  ~ModalScope() { mainLoop().exitModal(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace trimvane::platform

namespace trimvane::platform {
// "Now" for time stamps: the main loop's clock when one is set up (so tests on
// the virtual clock are deterministic), else the steady clock.
double currentTime();
}  // namespace trimvane::platform
