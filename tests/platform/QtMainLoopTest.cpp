/*
 * Exercises QtMainLoop on a QCoreApplication supplied by a global test environment. Work passed to
 * async, from any thread, runs later and in order on the main thread. Timers take intervals in
 * seconds, fire once or repeat, and can be invalidated or re-armed from any thread. enterModal and
 * exitModal keep a nesting depth that holds Default-mode timers back while Common-mode timers keep
 * firing. Each test drives the Qt event loop through spinUntil until a condition holds. The tests
 * also check that the clock never goes back, that timers outliving the loop are invalid, and that
 * QtWorkspace refuses an empty program name.
 */
#include "platform/qt/QtMainLoop.h"
#include "platform/qt/QtWorkspace.h"

#include <gtest/gtest.h>

#include "QtTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace trimvane::platform {
namespace {

using namespace std::chrono_literals;

using test::QtApplicationEnvironment;
using test::spinUntil;

// gtest takes ownership of the environment, which provides the QCoreApplication that every test's
// event loop needs.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QCoreApplication>);

// Builds 0..n-1, the order the async tests expect; for example iota(3) is {0, 1, 2}.
std::vector<int> iota(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

class QtMainLoopTest : public ::testing::Test {
 protected:
  // Lets a few intervals of 10 ms timers go by: returns once a later one-shot
  // timer has fired.
  void letTimePass(double seconds = 0.06) {
    bool passed = false;
    // Common mode lets this timer fire while modal dialogs are open, so the modal tests can use
    // letTimePass without it being held back.
    loop.scheduleTimer(seconds, false, RunLoopMode::Common, [&] { passed = true; });
    ASSERT_TRUE(spinUntil([&] { return passed; }));
  }

  // Each test gets a fresh loop, destroyed when the test ends.
  QtMainLoop loop;
};

TEST_F(QtMainLoopTest, AsyncQueuesWorkInOrderFromTheMainThread) {
  std::vector<int> order;
  for (int i = 0; i < 50; ++i) loop.async([&order, i] { order.push_back(i); });
  // async does not run work on the spot, even when called from the main thread.
  EXPECT_TRUE(order.empty()) << "work is queued, not run on the spot";
  ASSERT_TRUE(spinUntil([&] { return order.size() == 50; }));
  EXPECT_EQ(order, iota(50));
}

TEST_F(QtMainLoopTest, AsyncFromAnotherThreadRunsInOrderOnTheMainThread) {
  const auto mainId = std::this_thread::get_id();
  std::vector<int> order;
  bool allOnMain = true;
  std::atomic<bool> workerIsMain{true};
  std::thread worker([&] {
    workerIsMain = loop.isMainThread();
    for (int i = 0; i < 200; ++i) {
      loop.async([&, i] {
        // This is written only by work running on the main thread, and the main thread reads it
        // after spinUntil, so a plain bool is enough.
        allOnMain = allOnMain && loop.isMainThread() && std::this_thread::get_id() == mainId;
        order.push_back(i);
      });
    }
  });
  // All 200 pieces are queued before the main thread spins, so they must still run in the order
  // this one thread queued them.
  worker.join();
  ASSERT_TRUE(spinUntil([&] { return order.size() == 200; }));
  EXPECT_EQ(order, iota(200));
  EXPECT_TRUE(allOnMain);
  EXPECT_FALSE(workerIsMain);
  EXPECT_TRUE(loop.isMainThread());
}

TEST_F(QtMainLoopTest, ANestedEventLoopRunsTheWorkQueuedAfterItsOwnInOrder) {
  // A piece of work that opens a modal dialog (a nested event loop) must not
  // hold back the work queued behind it.
  std::vector<std::string> order;
  loop.async([&] {
    order.push_back("dialog opens");
    // The first piece spins a nested loop until the three pieces queued behind it have run (1 + 3
    // = 4 entries) and only then records its close.
    EXPECT_TRUE(spinUntil([&] { return order.size() >= 4; }));
    order.push_back("dialog closes");
  });
  loop.async([&] { order.push_back("first"); });
  loop.async([&] { order.push_back("second"); });
  loop.async([&] { order.push_back("third"); });
  ASSERT_TRUE(spinUntil([&] { return order.size() == 5; }));
  EXPECT_EQ(order, (std::vector<std::string>{"dialog opens", "first", "second", "third", "dialog closes"}));
}

TEST_F(QtMainLoopTest, WorkThatQueuesWorkLetsTheEventLoopRunInBetween) {
  // Each piece queues the next: the timer still fires, the chain goes on.
  bool fired = false;
  int pieces = 0;
  std::function<void()> piece = [&] {
    // Each piece queues the next; if the loop drained newly queued work in the same pass, the
    // zero-interval timer would never get a turn and pieces would reach 100000.
    if (++pieces < 100000 && !fired) loop.async(piece);
  };
  loop.scheduleTimer(0.0, false, RunLoopMode::Default, [&] { fired = true; });
  loop.async(piece);
  ASSERT_TRUE(spinUntil([&] { return fired; }));
  EXPECT_LT(pieces, 100000);
}

TEST_F(QtMainLoopTest, OneShotTimerFiresOnceAfterItsIntervalThenIsSpentAndReleased) {
  int fired = 0;
  bool validWhileFiring = true;
  double firedAt = -1.0;
  std::weak_ptr<Timer> weak;
  const double scheduledAt = loop.now();
  // The shared_ptr returned by scheduleTimer is a temporary dropped at the end of this statement,
  // so only the loop keeps the timer alive.
  weak = loop.scheduleTimer(0.02, false, RunLoopMode::Default, [&] {
    ++fired;
    firedAt = loop.now();
    // Reading isValid from inside the callback shows a one-shot timer is already invalid while its
    // callback runs.
    validWhileFiring = weak.lock()->isValid();
  });
  // The caller dropped its reference at once; the loop keeps the timer.
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(weak.lock()->isValid());

  ASSERT_TRUE(spinUntil([&] { return fired > 0; }));
  // 0.018 leaves 2 ms of slack on the 0.02 s interval.
  EXPECT_GE(firedAt - scheduledAt, 0.018) << "the interval is in seconds";
  EXPECT_FALSE(validWhileFiring);
  // Once it has fired, the loop drops its reference, so nothing holds the timer.
  EXPECT_TRUE(weak.expired());
  letTimePass();
  EXPECT_EQ(fired, 1);
}

TEST_F(QtMainLoopTest, IntervalsOfZeroOrLessFireOnTheNextPass) {
  // Negative and NaN intervals are expected to behave like zero.
  for (double interval : {0.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
    bool fired = false;
    // fired is checked right after scheduling to show that scheduling never runs the callback on
    // the spot.
    auto t = loop.scheduleTimer(interval, false, RunLoopMode::Default, [&] { fired = true; });
    EXPECT_FALSE(fired);
    EXPECT_TRUE(spinUntil([&] { return fired; }, 500ms)) << "interval " << interval;
  }
}

TEST_F(QtMainLoopTest, RepeatingTimerRunsUntilInvalidatedFromItsOwnCallback) {
  int fired = 0;
  std::weak_ptr<Timer> weak;
  weak = loop.scheduleTimer(0.01, true, RunLoopMode::Default, [&] {
    if (++fired == 3) {
      auto self = weak.lock();
      // Invalidating twice is expected to be harmless.
      self->invalidate();
      self->invalidate();
      EXPECT_FALSE(self->isValid());
    }
  });
  int neverFired = 0;
  auto cancelledOneShot = loop.scheduleTimer(0.01, false, RunLoopMode::Default, [&] { ++neverFired; });
  auto cancelledRepeating = loop.scheduleTimer(0.01, true, RunLoopMode::Common, [&] { ++neverFired; });
  // Both timers are invalidated before their first interval ends, so neverFired must stay 0.
  cancelledOneShot->invalidate();
  cancelledRepeating->invalidate();
  cancelledRepeating->invalidate();

  ASSERT_TRUE(spinUntil([&] { return fired == 3; }));
  EXPECT_TRUE(weak.expired()) << "the loop lets go of an invalidated timer";
  letTimePass();
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(neverFired, 0);
}

TEST_F(QtMainLoopTest, TimersCanBeScheduledAndInvalidatedFromAnotherThread) {
  std::atomic<int> oneShotFired{0};
  std::atomic<bool> firedOnMain{false};
  std::shared_ptr<Timer> oneShot;
  // The timer is scheduled on a worker that is joined before the main thread spins, so the firing
  // can only come from the main loop.
  std::thread([&] {
    oneShot = loop.scheduleTimer(0.01, false, RunLoopMode::Default, [&] {
      firedOnMain = loop.isMainThread();
      ++oneShotFired;
    });
  }).join();
  ASSERT_TRUE(spinUntil([&] { return oneShotFired == 1; }));
  EXPECT_TRUE(firedOnMain);
  EXPECT_FALSE(oneShot->isValid());

  int repeats = 0;
  auto repeating = loop.scheduleTimer(0.01, true, RunLoopMode::Common, [&] { ++repeats; });
  ASSERT_TRUE(spinUntil([&] { return repeats >= 2; }));
  // Invalidation from another thread takes effect by the time join returns, and no firing follows
  // it.
  std::thread([&] { repeating->invalidate(); }).join();
  EXPECT_FALSE(repeating->isValid());
  const int atInvalidation = repeats;
  letTimePass();
  EXPECT_EQ(repeats, atInvalidation);
}

TEST_F(QtMainLoopTest, DefaultModeTimersWaitOutModalDialogsWhileCommonModeTimersRunOn) {
  int oneShot = 0, repeating = 0, common = 0, cancelled = 0;
  // Two nested dialogs raise the modal depth to 2.
  loop.enterModal();
  loop.enterModal();  // a dialog on top of a dialog
  auto a = loop.scheduleTimer(0.01, false, RunLoopMode::Default, [&] { ++oneShot; });
  auto b = loop.scheduleTimer(0.01, true, RunLoopMode::Default, [&] { ++repeating; });
  auto c = loop.scheduleTimer(0.005, true, RunLoopMode::Common, [&] { ++common; });
  auto d = loop.scheduleTimer(0.01, false, RunLoopMode::Default, [&] { ++cancelled; });

  // 8 common firings take at least 40 ms: the 10 ms timers came due long ago.
  ASSERT_TRUE(spinUntil([&] { return common >= 8; }));
  EXPECT_EQ(oneShot, 0);
  EXPECT_EQ(repeating, 0);
  EXPECT_TRUE(a->isValid());
  d->invalidate();  // a held timer invalidated before the dialogs close never fires

  loop.exitModal();
  ASSERT_TRUE(spinUntil([&] { return common >= 12; }));
  EXPECT_EQ(oneShot, 0) << "one dialog is still open";
  EXPECT_EQ(repeating, 0);

  // Closing the last dialog fires the held Default-mode timers before exitModal returns, which is
  // why the counts are checked without spinning.
  loop.exitModal();
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(repeating, 1) << "missed intervals add up to a single firing";
  EXPECT_FALSE(a->isValid());
  // The repeating timer stays valid after its held firing, unlike the spent one-shot timer a.
  EXPECT_TRUE(b->isValid());

  ASSERT_TRUE(spinUntil([&] { return repeating >= 3; })) << "the repeating timer resumes its interval";
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(QtMainLoopTest, HeldTimerThatOpensADialogKeepsTheRestHeld) {
  std::vector<char> order;
  loop.enterModal();
  // This held timer opens a dialog from its own callback, raising the depth again as it runs.
  auto first = loop.scheduleTimer(0.01, false, RunLoopMode::Default, [&] {
    order.push_back('1');
    loop.enterModal();
  });
  auto second = loop.scheduleTimer(0.015, false, RunLoopMode::Default, [&] { order.push_back('2'); });
  letTimePass();
  EXPECT_TRUE(order.empty());

  // Leaving the outer dialog fires "1", whose enterModal takes the depth back to 1, so "2", due at
  // 15 ms, stays held.
  loop.exitModal();
  EXPECT_EQ(order, std::vector<char>{'1'});
  letTimePass();
  EXPECT_EQ(order, std::vector<char>{'1'});

  loop.exitModal();
  EXPECT_EQ(order, (std::vector<char>{'1', '2'}));
}

TEST_F(QtMainLoopTest, ARearmedTimerFiresOneIntervalAfterItsLastRearm) {
  std::vector<double> repeating;
  double onceAt = -1.0;
  const double start = loop.now();
  auto every = loop.scheduleTimer(0.15, true, RunLoopMode::Default, [&] { repeating.push_back(loop.now()); });
  auto once = loop.scheduleTimer(0.15, false, RunLoopMode::Default, [&] { onceAt = loop.now(); });
  // Re-armed every 10 ms for 200 ms: neither fires meanwhile.
  double lastRearm = start;
  // Twenty re-arms 10 ms apart span about 200 ms, longer than the 150 ms interval, so any firing
  // here would mean a re-arm failed to restart the interval.
  for (int i = 0; i < 20; ++i) {
    letTimePass(0.01);
    lastRearm = loop.now();
    EXPECT_TRUE(every->rearm());
    EXPECT_TRUE(once->rearm());
  }
  EXPECT_TRUE(repeating.empty());
  EXPECT_LT(onceAt, 0.0);

  ASSERT_TRUE(spinUntil([&] { return repeating.size() >= 3; }));
  ASSERT_GE(onceAt, 0.0);
  // 0.149 allows 1 ms of slack on the 0.15 s interval counted from the last re-arm.
  EXPECT_GE(onceAt - lastRearm, 0.149);
  EXPECT_GE(repeating[0] - lastRearm, 0.149);
  // Then it repeats at its own interval, counted from the last re-arm: a
  // firing that a busy machine delivers late does not move the next one, so
  // the gap between two deliveries may be shorter than the interval.
  for (std::size_t i = 1; i < 3; ++i)
    EXPECT_GE(repeating[i] - lastRearm, 0.15 * static_cast<double>(i + 1) * 0.95) << "firing " << i;
  EXPECT_FALSE(once->isValid());
  // rearm returns false on a spent one-shot timer, and on an invalidated timer as below.
  EXPECT_FALSE(once->rearm());
  every->invalidate();
  EXPECT_FALSE(every->rearm());
}

TEST_F(QtMainLoopTest, RearmingATimerHeldBackByADialogDropsTheHeldFiring) {
  int fired = 0;
  loop.enterModal();
  auto t = loop.scheduleTimer(0.01, false, RunLoopMode::Default, [&] { ++fired; });
  letTimePass();  // came due: held back
  // rearm succeeds on a timer whose firing is being held by the open dialog.
  EXPECT_TRUE(t->rearm());
  loop.exitModal();
  EXPECT_EQ(fired, 0) << "the held firing went with the re-arm";
  EXPECT_TRUE(t->isValid());
  // After the re-arm the timer fires once, about 10 ms later, and then stays spent.
  ASSERT_TRUE(spinUntil([&] { return fired == 1; }));
  letTimePass();
  EXPECT_EQ(fired, 1);
}

TEST_F(QtMainLoopTest, ClockNeverGoesBackOnAnyThread) {
  auto steady = [this] {
    // Reads the clock 100000 times in a row and reports false at the first value lower than the
    // one before it.
    double previous = loop.now();
    for (int i = 0; i < 100000; ++i) {
      const double t = loop.now();
      if (t < previous) return false;
      previous = t;
    }
    return true;
  };
  std::atomic<bool> workerSteady{false};
  // The worker reads the clock at the same time as the main thread.
  std::thread worker([&] { workerSteady = steady(); });
  EXPECT_TRUE(steady());
  worker.join();
  EXPECT_TRUE(workerSteady);
}

TEST(QtMainLoopLifetime, TimersThatOutliveTheLoopAreInvalidAndWorkItLeftQueuedNeverRuns) {
  int ran = 0;
  std::shared_ptr<Timer> timer;
  {
    // The loop is destroyed at the end of this scope without ever spinning, so neither the timer
    // nor the queued work has had a chance to run.
    QtMainLoop loop;
    timer = loop.scheduleTimer(0.01, true, RunLoopMode::Common, [&] { ++ran; });
    loop.async([&] { ++ran; });
  }
  EXPECT_FALSE(timer->isValid());
  // Invalidating a timer whose loop is gone is expected to be harmless.
  timer->invalidate();
  // spinUntil is expected to give up after 60 ms with ran still 0.
  EXPECT_FALSE(spinUntil([&] { return ran > 0; }, 60ms));
}

TEST(QtWorkspaceTest, LaunchingAProgramWithoutANameFails) {
  QtWorkspace workspace;
  // launchProgram returns false when the program name is empty.
  EXPECT_FALSE(workspace.launchProgram("", {"-c", "true"}));
}

}  // namespace
}  // namespace trimvane::platform
