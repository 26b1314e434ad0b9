#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace trimvane::platform {

// One process-wide service (main loop, HID backend, ...) that the application
// or a test fixture installs at start and every component reaches through it.
template <typename T>
class ProcessService {
 public:
  explicit constexpr ProcessService(const char* what) : what_(what) {}

  // The installed service; using one that was never installed is a
  // programming error and stops the program with a line saying which.
  T& get() const {
    T* p = ptr_.load(std::memory_order_acquire);
    if (p == nullptr) {
      std::fprintf(stderr, "trimvane: no %s has been set up\n", what_);
      std::abort();
    }
    return *p;
  }
  T* find() const { return ptr_.load(std::memory_order_acquire); }
  void set(T* p) { ptr_.store(p, std::memory_order_release); }

 private:
  const char* what_;
  std::atomic<T*> ptr_{nullptr};
};

}  // namespace trimvane::platform
