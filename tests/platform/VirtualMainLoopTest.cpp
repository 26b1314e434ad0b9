/*
 * Tests VirtualMainLoop, a main loop with a virtual clock where nothing runs until the test drives
 * it. runUntilIdle drains queued work; advance moves the clock and fires timers in time order,
 * running pumps and queued work before each timer. enterModal and exitModal hold Default-mode
 * timers back, and rearm starts an interval over. The thread that creates the loop counts as its
 * main thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/VirtualMainLoop.h"

namespace trimvane::platform {
namespace {

TEST(VirtualMainLoop, RunsQueuedWorkInOrderOnlyWhenDriven) {
  VirtualMainLoop loop;
  std::vector<int> order;
  loop.async([&] {
    order.push_back(1);
    // Work queued while the queue drains runs in the same runUntilIdle, after the piece the other
    // thread queued earlier, giving 1, 2, 3.
    loop.async([&] { order.push_back(3); });
  });
  std::thread([&] { loop.async([&] { order.push_back(2); }); }).join();
  EXPECT_TRUE(order.empty());
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  // The thread that created the loop is its main thread; any other thread is not.
  EXPECT_TRUE(loop.isMainThread());
  bool other = true;
  std::thread([&] { other = loop.isMainThread(); }).join();
  EXPECT_FALSE(other);
}

TEST(VirtualMainLoop, FiresTimersInTimeOrderOnTheVirtualClock) {
  VirtualMainLoop loop;
  std::vector<std::pair<std::string, double>> fired;
  auto every = loop.scheduleTimer(1.0, true, RunLoopMode::Common, [&] { fired.push_back({"every", loop.now()}); });
  auto once = loop.scheduleTimer(1.5, false, RunLoopMode::Default, [&] { fired.push_back({"once", loop.now()}); });
  // Advancing to 3.2 fires "every" at 1.0, 2.0 and 3.0 and "once" at 1.5, each callback seeing the
  // clock at its own due time, and leaves the clock at 3.2.
  loop.advance(3.2);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{{"every", 1.0}, {"once", 1.5}, {"every", 2.0},
                                                                 {"every", 3.0}}));
  EXPECT_DOUBLE_EQ(loop.now(), 3.2);
  EXPECT_FALSE(once->isValid());  // a one-shot timer is spent
  EXPECT_TRUE(every->isValid());
}

TEST(VirtualMainLoop, ATimerMayInvalidateItselfAndDroppedTimersKeepRunning) {
  VirtualMainLoop loop;
  int count = 0;
  std::shared_ptr<Timer> self;
  self = loop.scheduleTimer(0.5, true, RunLoopMode::Default, [&] {
    // The third firing, at 1.5, invalidates the timer from inside its own callback, so count stops
    // at 3.
    if (++count == 3) self->invalidate();
  });
  int dropped = 0;
  // The returned shared_ptr is discarded, yet the timer fires at 1.0 through 5.0, five times.
  loop.scheduleTimer(1.0, true, RunLoopMode::Default, [&] { ++dropped; });  // only the loop holds it
  loop.advance(5);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(dropped, 5);
}

TEST(VirtualMainLoop, DefaultModeTimersWaitForTheModalDialog) {
  VirtualMainLoop loop;
  int common = 0, deflt = 0;
  loop.scheduleTimer(1.0, true, RunLoopMode::Common, [&] { ++common; });
  loop.scheduleTimer(1.0, true, RunLoopMode::Default, [&] { ++deflt; });
  loop.enterModal();
  loop.advance(3.5);
  // Common fires at 1, 2 and 3 while the dialog is open; the Default-mode firings due then are
  // held.
  EXPECT_EQ(common, 3);
  EXPECT_EQ(deflt, 0);
  loop.exitModal();
  // The three missed intervals collapse into one firing when the dialog closes.
  EXPECT_EQ(deflt, 1);  // fires once when the dialog ends
  loop.advance(1.0);
  // The next firing, at 4.0, stays on the original one-second schedule.
  EXPECT_EQ(deflt, 2);
  EXPECT_EQ(common, 4);
}

TEST(VirtualMainLoop, ARearmedTimerStartsItsIntervalOverAndDropsAHeldFiring) {
  VirtualMainLoop loop;
  std::vector<double> repeating, once;
  auto every = loop.scheduleTimer(1.0, true, RunLoopMode::Default, [&] { repeating.push_back(loop.now()); });
  auto single = loop.scheduleTimer(1.0, false, RunLoopMode::Default, [&] { once.push_back(loop.now()); });
  loop.advance(0.5);
  // Re-armed at 0.5, both timers come due at 1.5 instead of 1.0.
  EXPECT_TRUE(every->rearm());
  EXPECT_TRUE(single->rearm());
  loop.advance(0.5);
  EXPECT_TRUE(repeating.empty()) << "the interval counts from the re-arm";
  EXPECT_TRUE(once.empty());
  loop.advance(2.0);
  EXPECT_EQ(repeating, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(once, std::vector<double>{1.5});
  EXPECT_FALSE(single->rearm()) << "a spent one-shot timer stays spent";
  // Only the repeating timer is still pending; the spent one-shot timer is not counted.
  EXPECT_EQ(loop.pendingTimerCount(), 1u);

  // Re-armed while a dialog holds its firing back: the held firing is
  // dropped and the new interval runs.
  loop.enterModal();
  loop.advance(1.0);  // due at 3.5: held back
  // The clock is at 4.0, so the re-arm drops the firing held since 3.5 and sets the next one for
  // 5.0.
  EXPECT_TRUE(every->rearm());
  loop.exitModal();
  EXPECT_EQ(repeating.size(), 2u);
  loop.advance(1.0);
  EXPECT_EQ(repeating, (std::vector<double>{1.5, 2.5, 5.0}));

  every->invalidate();
  // An invalidated timer cannot be re-armed, and it fires no more.
  EXPECT_FALSE(every->rearm());
  loop.advance(3.0);
  EXPECT_EQ(repeating.size(), 3u);
}

TEST(VirtualMainLoop, PumpsAndQueuedWorkSettleBeforeEachTimer) {
  VirtualMainLoop loop;
  std::vector<std::string> log;
  int pending = 2;
  loop.addPump([&] {
    // The pump returns true when it delivered an event and false when it had none; here it
    // delivers two.
    if (pending == 0) return false;
    --pending;
    log.push_back("event");
    loop.async([&] { log.push_back("work"); });
    return true;
  });
  loop.scheduleTimer(0.1, false, RunLoopMode::Default, [&] { log.push_back("timer"); });
  loop.advance(1);
  // Before the timer due at 0.1 fires, each pumped event is followed by the work it queued.
  EXPECT_EQ(log, (std::vector<std::string>{"event", "work", "event", "work", "timer"}));
}

}  // namespace
}  // namespace trimvane::platform
