#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trimvane::platform {

// Extra values carried by a notification, looked up by key text.
using UserInfo = std::map<std::string, std::any>;
using ObserverFn = std::function<void(const UserInfo&)>;

// Synchronous publish/subscribe by name. A post calls every observer of that
// name on the posting thread, in registration order. Observers are grouped by
// an owner pointer so that one call removes all of an object's observers.
//
// Thread safety: posting copies the observer list under the lock and calls the
// observers outside it, so an observer may post or (un)register from inside a
// call. An observer removed from any thread is never called after
// removeObserver() returns: removal waits for calls of that observer that are
// running on other threads (a call on the removing thread itself is the
// caller's own frame and is not waited for).
class NotificationCenter {
 public:
  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  static NotificationCenter& defaultCenter();

  void addObserver(const void* owner, const std::string& name, ObserverFn fn);
  // Removes every observer of the owner.
  void removeObserver(const void* owner);
  // Removes the owner's observers of one name.
  void removeObserver(const void* owner, const std::string& name);

  void post(const std::string& name, const UserInfo& userInfo = {});

  std::size_t observerCount(const std::string& name) const;

 private:
  struct Entry;
  void removeMatching(const void* owner, const std::string* name);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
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
