#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/MainLoop.h"

namespace trimvane::platform {

// A main loop on a virtual clock, for tests: nothing runs until advance() or
// runUntilIdle() is called, and time moves only by advance(). Between steps it
// drives the registered pumps (the simulated USB threads), so a whole exchange
// of requests and replies settles deterministically without sleeping.
//
// The thread that constructs it is its main thread.
class VirtualMainLoop final : public MainLoop {
 public:
  VirtualMainLoop();
  ~VirtualMainLoop() override;

  void async(std::function<void()> work) override;
  bool isMainThread() const override;
  std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, RunLoopMode mode,
                                       std::function<void()> fire) override;
  double now() const override;
  void enterModal() override;
  void exitModal() override;

  // A pump delivers outside events (one call may deliver several); it returns
  // true when it delivered anything.
  using Pump = std::function<bool()>;
  int addPump(Pump pump);
  void removePump(int id);

  // Runs pumps and queued work until neither has anything left, without
  // moving the clock.
  void runUntilIdle();
  // Moves the clock forward by `seconds`, firing due timers in time order
  // (ties in scheduling order) and settling pumps and queued work before and
  // after each firing.
  void advance(double seconds);

  std::size_t pendingTimerCount() const;

 private:
  class VTimer;
  friend class VTimer;
  struct Scheduled {
    double due;
    std::uint64_t seq;
    std::weak_ptr<VTimer> timer;
  };
  bool runOne();
  bool fireNextDue(double limit);
  void reschedule(const std::shared_ptr<VTimer>& t, double due);
  void rearm(VTimer& t);

  const std::thread::id mainThread_;
  mutable std::mutex mutex_;  // guards queue_ and now_
  std::deque<std::function<void()>> queue_;
  double now_ = 0.0;
  std::uint64_t seq_ = 0;
  std::vector<Scheduled> timers_;
  std::vector<std::shared_ptr<VTimer>> owned_;  // the loop keeps a timer alive until it is invalidated
  std::vector<std::weak_ptr<VTimer>> heldBack_;
  int modalDepth_ = 0;
  std::map<int, Pump> pumps_;
  int nextPump_ = 1;
};

}  // namespace trimvane::platform
