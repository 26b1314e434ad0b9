#include "platform/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace trimvane::platform {

struct NotificationCenter::Entry {
  const void* owner;
  std::string name;
  ObserverFn fn;

  std::mutex m;
  std::condition_variable idle;
  bool removed = false;
  std::vector<std::thread::id> running;  // threads inside fn right now

  bool enter() {
    std::lock_guard lk(m);
    if (removed) return false;
    running.push_back(std::this_thread::get_id());
    return true;
  }
  void leave() {
    {
      std::lock_guard lk(m);
      auto it = std::find(running.begin(), running.end(), std::this_thread::get_id());
      if (it != running.end()) running.erase(it);
    }
    idle.notify_all();
  }
  void retire() {
    std::unique_lock lk(m);
    removed = true;
    const auto self = std::this_thread::get_id();
    idle.wait(lk, [&] {
      return std::all_of(running.begin(), running.end(), [&](auto id) { return id == self; });
    });
  }
};

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, ObserverFn fn) {
  auto e = std::make_shared<Entry>();
  e->owner = owner;
  e->name = name;
  e->fn = std::move(fn);
  std::lock_guard lk(mutex_);
  entries_.push_back(std::move(e));
}

void NotificationCenter::removeObserver(const void* owner) { removeMatching(owner, nullptr); }

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  removeMatching(owner, &name);
}

void NotificationCenter::removeMatching(const void* owner, const std::string* name) {
  std::vector<std::shared_ptr<Entry>> gone;
  {
    std::lock_guard lk(mutex_);
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [&](const auto& e) {
      return !(e->owner == owner && (name == nullptr || e->name == *name));
    });
    gone.assign(keep, entries_.end());
    entries_.erase(keep, entries_.end());
  }
  // Outside the list lock: a running observer may itself be posting.
  for (auto& e : gone) e->retire();
}

void NotificationCenter::post(const std::string& name, const UserInfo& userInfo) {
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard lk(mutex_);
    for (const auto& e : entries_)
      if (e->name == name) targets.push_back(e);
  }
  for (const auto& e : targets) {
    if (!e->enter()) continue;
    struct Leave {
      Entry& e;
      ~Leave() { e.leave(); }
    } leave{*e};
    e->fn(userInfo);
  }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lk(mutex_);
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->name == name; }));
}

}  // namespace trimvane::platform
