#include "platform/NotificationCenter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace trimvane::platform {

// ----- interned names -----

namespace {

using NameEntry = NotificationName::Entry;

// Every name text ever used, each once. Never destroyed: names may still be
// used while the process's other statics go.
struct NameRegistry {
  std::mutex mutex;
  std::deque<NameEntry> entries;  // stable addresses
  std::unordered_map<std::string_view, const NameEntry*> byText;  // views into `entries`
};

NameRegistry& registry() {
  static auto* r = new NameRegistry;
  return *r;
}

const NameEntry* intern(std::string_view text) {
  NameRegistry& r = registry();
  std::lock_guard lk(r.mutex);
  if (auto it = r.byText.find(text); it != r.byText.end()) return it->second;
  const NameEntry& e = r.entries.emplace_back(NameEntry{std::string(text), r.entries.size()});
  r.byText.emplace(e.text, &e);
  return &e;
}

// Names are nearly always the same few constants: each thread remembers
// which entry a text pointer stood for. The text is compared again on every
// hit, so a buffer that now holds another name is never mistaken.
const NameEntry* internText(const char* text) {
  struct Slot {
    const char* text = nullptr;
    const NameEntry* entry = nullptr;
  };
  thread_local std::array<Slot, 64> cache{};
  Slot& slot = cache[(reinterpret_cast<std::uintptr_t>(text) >> 3) % cache.size()];
  if (slot.text == text && std::strcmp(text, slot.entry->text.c_str()) == 0) return slot.entry;
  const NameEntry* entry = intern(text);
  slot = {text, entry};
  return entry;
}

}  // namespace

NotificationName::NotificationName(const char* name) : entry_(internText(name != nullptr ? name : "")) {}
NotificationName::NotificationName(const std::string& name) : entry_(intern(name)) {}
NotificationName::NotificationName(std::string_view name) : entry_(intern(name)) {}

// ----- observers -----

struct NotificationCenter::Entry {
  Entry(const void* owner, NotificationName name, ObserverFn fn) : owner(owner), name(name), fn(std::move(fn)) {}

  const void* const owner;
  const NotificationName name;
  const ObserverFn fn;

  std::atomic<int> running{0};  // calls of fn in progress, on any thread
  std::atomic<bool> removed{false};

  // Both sides write their own flag before they read the other's (all
  // sequentially consistent), so either the call sees the removal and backs
  // out, or the removal sees the call and waits for it.
  bool enter() {
    running.fetch_add(1);
    if (!removed.load()) return true;
    leave();
    return false;
  }
  void leave() {
    running.fetch_sub(1);
    if (removed.load()) running.notify_all();
  }
  void retire();
};

namespace {
// The observers being called on this thread, innermost last.
thread_local std::vector<const void*> t_calling;

struct CallFrame {
  explicit CallFrame(const void* entry) { t_calling.push_back(entry); }
  ~CallFrame() { t_calling.pop_back(); }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;
};
}  // namespace

void NotificationCenter::Entry::retire() {
  removed.store(true);
  // A call of this observer further up this thread's own stack is not waited
  // for: it is the caller's frame and cannot end before this returns.
  const auto own = static_cast<int>(std::count(t_calling.begin(), t_calling.end(), this));
  for (int now = running.load(); now > own; now = running.load()) running.wait(now);
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::addObserver(const void* owner, NotificationName name, ObserverFn fn) {
  auto e = std::make_shared<Entry>(owner, name, std::move(fn));
  std::lock_guard lk(mutex_);
  if (lists_.size() <= name.index()) lists_.resize(name.index() + 1);
  auto& slot = lists_[name.index()];
  auto list = slot ? std::make_shared<List>(*slot) : std::make_shared<List>();
  list->push_back(std::move(e));
  slot = std::move(list);
}

void NotificationCenter::removeObserver(const void* owner) { removeMatching(owner, nullptr); }

void NotificationCenter::removeObserver(const void* owner, NotificationName name) {
  removeMatching(owner, &name);
}

void NotificationCenter::removeMatching(const void* owner, const NotificationName* name) {
  List gone;
  {
    std::lock_guard lk(mutex_);
    auto prune = [&](std::shared_ptr<const List>& slot) {
      if (!slot || std::none_of(slot->begin(), slot->end(), [&](const auto& e) { return e->owner == owner; }))
        return;
      auto kept = std::make_shared<List>();
      for (const auto& e : *slot) (e->owner == owner ? gone : *kept).push_back(e);
      slot = std::move(kept);
    };
    if (name != nullptr) {
      if (name->index() < lists_.size()) prune(lists_[name->index()]);
    } else {
      for (auto& slot : lists_) prune(slot);
    }
  }
  // Outside the list lock: a running observer may itself be posting.
  for (auto& e : gone) e->retire();
}

void NotificationCenter::post(NotificationName name, const UserInfo& userInfo) {
  std::shared_ptr<const List> targets;
  {
    std::shared_lock lk(mutex_);
    if (name.index() < lists_.size()) targets = lists_[name.index()];
  }
  if (!targets) return;
  for (const auto& e : *targets) {
    if (!e->enter()) continue;
    struct Leave {
      Entry& e;
      ~Leave() { e.leave(); }
    } leave{*e};
    CallFrame frame(e.get());
    e->fn(userInfo);
  }
}

std::size_t NotificationCenter::observerCount(NotificationName name) const {
  std::shared_lock lk(mutex_);
  if (name.index() >= lists_.size() || !lists_[name.index()]) return 0;
  return lists_[name.index()]->size();
}

}  // namespace trimvane::platform
