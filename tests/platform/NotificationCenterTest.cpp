/*
 * Checks NotificationCenter, which keeps a list of observer callbacks per notification name, each
 * tied to an owner pointer. A post calls the observers of that name in the order they were added,
 * passing a UserInfo map that infoValue reads by key and type. Observers can be removed by owner
 * alone or by owner and name. The tests also check that observers may post or remove from inside
 * their own call, and that a removal on one thread waits for a call still running on another.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "platform/NotificationCenter.h"

namespace trimvane::platform {
namespace {

TEST(NotificationCenter, CallsObserversOfTheNameInRegistrationOrder) {
  NotificationCenter c;
  std::vector<std::string> calls;
  int a = 0, b = 0;
  // infoValue<int> gives a pointer to the stored int, dereferenced here; posting {"n", 1} makes
  // this observer record "a1".
  c.addObserver(&a, "x", [&](const UserInfo& i) { calls.push_back("a" + std::to_string(*infoValue<int>(i, "n"))); });
  c.addObserver(&b, "x", [&](const UserInfo&) { calls.push_back("b"); });
  // Only "x" is posted, so this observer of "y" must stay silent even though its owner has an
  // observer of "x".
  c.addObserver(&a, "y", [&](const UserInfo&) { calls.push_back("ay"); });
  c.post("x", {{"n", 1}});
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b"}));
  EXPECT_EQ(infoValue<std::string>(UserInfo{{"n", 1}}, "n"), nullptr);  // wrong type reads as missing
}

TEST(NotificationCenter, ANameIsItsTextWhateverItCameAs) {
  NotificationCenter c;
  int owner = 0;
  std::vector<std::string> calls;
  c.addObserver(&owner, std::string("zlv.Alpha"), [&](const UserInfo&) { calls.push_back("alpha"); });
  c.addObserver(&owner, std::string_view("zlv.Beta"), [&](const UserInfo&) { calls.push_back("beta"); });
  // A buffer that held one name and then holds another is read again.
  char buffer[16];
  // The same buffer address is posted twice with different text; the second post reaching "beta"
  // shows names are matched by their characters, not by the pointer they came as.
  std::strcpy(buffer, "zlv.Alpha");
  c.post(buffer);
  std::strcpy(buffer, "zlv.Beta");
  c.post(buffer);
  c.post(std::string("zlv.Alpha") + "");
  // "zlv.Alph" matches no observer, so the list stays at three calls.
  c.post("zlv.Alph");  // a prefix is another name
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha", "beta", "alpha"}));
  EXPECT_TRUE(NotificationName("zlv.Beta") == NotificationName(std::string("zlv.Beta")));
  EXPECT_FALSE(NotificationName("zlv.Beta") == NotificationName("zlv.Alpha"));
  EXPECT_EQ(NotificationName(buffer).str(), "zlv.Beta");
  EXPECT_EQ(c.observerCount("zlv.Alpha"), 1u);
  // A name never registered counts zero rather than failing.
  EXPECT_EQ(c.observerCount("zlv.NeverUsed"), 0u);
}

TEST(NotificationCenter, RemovesByOwnerAndByName) {
  NotificationCenter c;
  int a = 0, b = 0, calls = 0;
  c.addObserver(&a, "x", [&](const UserInfo&) { ++calls; });
  c.addObserver(&a, "y", [&](const UserInfo&) { calls += 10; });
  c.addObserver(&b, "x", [&](const UserInfo&) { calls += 100; });
  // Drops only a's observer of "x": posting "x" then adds 100 (b) and posting "y" adds 10 (a),
  // giving 110.
  c.removeObserver(&a, "x");
  c.post("x");
  c.post("y");
  EXPECT_EQ(calls, 110);
  // Removing by owner alone takes a's remaining observer of "y", so the next post adds nothing and
  // only b's observer of "x" is left.
  c.removeObserver(&a);
  c.post("y");
  EXPECT_EQ(calls, 110);
  EXPECT_EQ(c.observerCount("x"), 1u);
}

TEST(NotificationCenter, ObserversMayPostAndRemoveFromInsideACall) {
  NotificationCenter c;
  int a = 0, b = 0;
  std::vector<std::string> calls;
  c.addObserver(&a, "outer", [&](const UserInfo&) {
    calls.push_back("outer");
    // The nested post runs b's "inner" observer before returning, so "inner" is recorded right
    // after "outer".
    c.post("inner");
    c.removeObserver(&b);  // b's later observer of "outer" is not called
    c.removeObserver(&a);  // nor is a removal of itself a deadlock
  });
  c.addObserver(&b, "inner", [&](const UserInfo&) { calls.push_back("inner"); });
  c.addObserver(&b, "outer", [&](const UserInfo&) { calls.push_back("b-outer"); });
  c.post("outer");
  // a removed itself and b during the first post, so this post calls nothing.
  c.post("outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST(NotificationCenter, RemovalWaitsForACallRunningOnAnotherThread) {
  NotificationCenter c;
  int owner = 0;
  std::atomic<bool> inside{false}, release{false}, finished{false};
  c.addObserver(&owner, "x", [&](const UserInfo&) {
    inside = true;
    while (!release) std::this_thread::yield();
    finished = true;
  });
  // The poster thread enters the observer, which spins until release is set.
  std::thread poster([&] { c.post("x"); });
  while (!inside) std::this_thread::yield();
  std::thread releaser([&] {
    // The 20 ms delay makes removeObserver start while the observer is still spinning; a removal
    // that returned at once would leave finished false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  c.removeObserver(&owner);
  EXPECT_TRUE(finished);  // removal returned only after the running call ended
  poster.join();
  releaser.join();
}

TEST(NotificationCenter, ConcurrentPostsAndRemovalsNeverCallARemovedObserver) {
  NotificationCenter c;
  constexpr int kOwners = 64;
  // Each flag is set only after removeObserver returns, so an observer that finds its flag set was
  // called after its removal had completed.
  std::array<std::atomic<bool>, kOwners> removed{};
  std::atomic<int> lateCalls{0};
  int owners[kOwners];
  for (int i = 0; i < kOwners; ++i)
    c.addObserver(&owners[i], "tick", [&, i](const UserInfo&) {
      if (removed[static_cast<std::size_t>(i)]) ++lateCalls;
    });
  std::atomic<bool> stop{false};
  std::vector<std::thread> posters;
  // Three threads post "tick" in a loop while the main thread removes the 64 owners one by one.
  for (int t = 0; t < 3; ++t)
    posters.emplace_back([&] {
      while (!stop) c.post("tick");
    });
  for (int i = 0; i < kOwners; ++i) {
    c.removeObserver(&owners[i]);
    removed[static_cast<std::size_t>(i)] = true;
  }
  stop = true;
  for (auto& p : posters) p.join();
  EXPECT_EQ(lateCalls.load(), 0);
  EXPECT_EQ(c.observerCount("tick"), 0u);
}

}  // namespace
}  // namespace trimvane::platform
