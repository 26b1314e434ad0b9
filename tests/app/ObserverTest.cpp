// The helper by which windows and pages observe notifications that may be
// posted on a USB thread. Runs under ThreadSanitizer too (no Qt event loop
// needed: the main loop is the virtual one).
#include "platform/qt/QtObserver.h"

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/VirtualMainLoop.h"

namespace trimvane::platform {
namespace {

class ObserverTest : public ::testing::Test {
 protected:
  ObserverTest() { setMainLoop(&loop); }
  ~ObserverTest() override { setMainLoop(nullptr); }

  // Posts from a thread of its own, as a USB thread does, and waits for it.
  void postFromAnotherThread(const std::string& name, int value) {
    std::thread([&] { center.post(name, {{"Val", value}}); }).join();
  }

  VirtualMainLoop loop;
  NotificationCenter center;
  const std::thread::id mainThread = std::this_thread::get_id();
};

struct Call {
  int value;
  bool onMainThread;
};

TEST_F(ObserverTest, MainThreadPostsAreHandledAtOnceOthersHopToTheMainThreadInOrder) {
  QObject receiver;
  std::vector<Call> calls;
  Observe(&receiver, "zlv.Test", [&](const UserInfo& info) {
    calls.push_back({*infoValue<int>(info, "Val"), std::this_thread::get_id() == mainThread});
  }, center);

  center.post("zlv.Test", {{"Val", 1}});
  ASSERT_EQ(calls.size(), 1u) << "no hop on the main thread";

  postFromAnotherThread("zlv.Test", 2);
  postFromAnotherThread("zlv.Test", 3);
  EXPECT_EQ(calls.size(), 1u) << "nothing runs on the posting thread";
  loop.runUntilIdle();
  ASSERT_EQ(calls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].value, i + 1);
    EXPECT_TRUE(calls[static_cast<std::size_t>(i)].onMainThread);
  }
}

TEST_F(ObserverTest, AReceiverThatIsGoneIsNeverCalled) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto receiver = std::make_unique<QObject>();
  Observe(receiver.get(), "zlv.Test", [calls](const UserInfo&) { ++*calls; }, center);
  Observe(receiver.get(), "zlv.Other", [calls](const UserInfo&) { ++*calls; }, center);

  // Queued from another thread while it lived, handled after it went.
  postFromAnotherThread("zlv.Test", 1);
  receiver.reset();
  loop.runUntilIdle();
  EXPECT_EQ(*calls, 0);

  // Posted from another thread after it went: nobody observes any more.
  EXPECT_EQ(center.observerCount("zlv.Test"), 0u);
  EXPECT_EQ(center.observerCount("zlv.Other"), 0u);
  postFromAnotherThread("zlv.Test", 2);
  loop.runUntilIdle();
  EXPECT_EQ(*calls, 0);
}

TEST_F(ObserverTest, PostsRacingTheReceiversDestructionNeverReachIt) {
  // A USB thread posts all the time while the main thread destroys the
  // receiver: whatever was queued before is dropped, nothing runs after.
  auto receiver = std::make_unique<QObject>();
  auto gone = std::make_shared<bool>(false);  // main thread only
  auto lateCalls = std::make_shared<int>(0);
  Observe(receiver.get(), "zlv.Test", [gone, lateCalls](const UserInfo&) {
    if (*gone) ++*lateCalls;
  }, center);

  std::atomic<bool> stop{false};
  std::atomic<int> posts{0};
  std::thread usb([&] {
    while (!stop.load()) {
      center.post("zlv.Test", {{"Val", 0}});
      ++posts;
    }
  });
  while (posts.load() < 100) std::this_thread::yield();
  loop.runUntilIdle();
  receiver.reset();
  *gone = true;
  const int postsAtDestruction = posts.load();
  while (posts.load() < postsAtDestruction + 100) std::this_thread::yield();
  stop = true;
  usb.join();
  loop.runUntilIdle();
  EXPECT_EQ(*lateCalls, 0);
}

TEST_F(ObserverTest, StopObservingDropsWhatWasQueuedAndObservingAgainWorks) {
  QObject receiver;
  int calls = 0;
  Observe(&receiver, "zlv.Test", [&](const UserInfo&) { ++calls; }, center);
  postFromAnotherThread("zlv.Test", 1);
  StopObserving(&receiver, center);
  loop.runUntilIdle();
  center.post("zlv.Test");
  EXPECT_EQ(calls, 0);

  Observe(&receiver, "zlv.Test", [&](const UserInfo&) { calls += 10; }, center);
  center.post("zlv.Test");
  EXPECT_EQ(calls, 10);
}

TEST_F(ObserverTest, ObservingInTwoCentresEndsInBoth) {
  NotificationCenter other;
  int calls = 0;
  {
    QObject receiver;
    Observe(&receiver, "zlv.Test", [&](const UserInfo&) { ++calls; }, center);
    Observe(&receiver, "zlv.Test", [&](const UserInfo&) { ++calls; }, other);
    center.post("zlv.Test");
    other.post("zlv.Test");
    EXPECT_EQ(calls, 2);
  }
  EXPECT_EQ(center.observerCount("zlv.Test"), 0u);
  EXPECT_EQ(other.observerCount("zlv.Test"), 0u);
}

}  // namespace
}  // namespace trimvane::platform
