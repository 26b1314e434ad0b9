#pragma once

#include <any>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace trimvane::platform {

// Extra values carried by a notification, looked up by key text.
using UserInfo = std::map<std::string, std::any>;
using ObserverFn = std::function<void(const UserInfo&)>;

// A notification name, interned: names of equal text share one entry for the
// life of the process, so comparing two names compares two pointers. Made
// implicitly from the name's text, so every call that passes a name as text
// keeps working; a name made once (a constant) costs nothing more per use.
class NotificationName {
 public:
  NotificationName(const char* name);         // NOLINT: implicit by design
  NotificationName(const std::string& name);  // NOLINT: implicit by design
  NotificationName(std::string_view name);    // NOLINT: implicit by design

  const std::string& str() const { return entry_->text; }
  // Dense number of the name in this process, from 0.
  std::size_t index() const { return entry_->index; }

  friend bool operator==(NotificationName a, NotificationName b) { return a.entry_ == b.entry_; }

  struct Entry {
    std::string text;
    std::size_t index;
  };

 private:
  const Entry* entry_;
};

// Synchronous publish/subscribe by name. A post calls every observer of that
// name on the posting thread, in registration order. Observers are grouped by
// an owner pointer so that one call removes all of an object's observers.
//
// Thread safety: posting takes the name's observer list (an immutable
// snapshot, replaced whole by every registration and removal) under the lock
// and calls the observers outside it, so an observer may post or
// (un)register from inside a call. An observer removed from any thread is
// never called after removeObserver() returns: removal waits for calls of that
// observer that are running on other threads (a call on the removing thread
// itself is the caller's own frame and is not waited for).
class NotificationCenter {
 public:
  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  static NotificationCenter& defaultCenter();

  void addObserver(const void* owner, NotificationName name, ObserverFn fn);
  // Removes every observer of the owner.
  void removeObserver(const void* owner);
  // Removes the owner's observers of one name.
  void removeObserver(const void* owner, NotificationName name);

  void post(NotificationName name, const UserInfo& userInfo = {});

  std::size_t observerCount(NotificationName name) const;

 private:
  struct Entry;
  using List = std::vector<std::shared_ptr<Entry>>;
  void removeMatching(const void* owner, const NotificationName* name);

  // Posts only read: they never wait for each other, whichever threads
  // they come from.
  mutable std::shared_mutex mutex_;
  // By name index; a null or empty list: no observer of that name.
  std::vector<std::shared_ptr<const List>> lists_;
};

// Reads a userInfo value of the expected type; empty when missing or of
// another type.
template <typename T>
const T* infoValue(const UserInfo& info, const std::string& key) {
  auto it = info.find(key);
  if (it == info.end()) return nullptr;
  return std::any_cast<T>(&it->second);
}

}  // namespace trimvane::platform
