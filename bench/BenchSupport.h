#pragma once

// What the benchmark programs share: a quiet standard output while devices
// are made, reports as they come off the wire, a counter of notifications and
// the failure flag that makes a program's short run under ctest fail when a
// benchmark no longer measures what it says.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/NotificationCenter.h"

namespace trimvane::bench {

using Frame = std::vector<std::uint8_t>;

inline constexpr std::size_t kWireReportSize = 64;  // what the controller's every input report carries

// A report as it comes off the wire: the meaningful bytes, then zeros.
inline Frame wire(Frame bytes) {
  bytes.resize(kWireReportSize, 0x00);
  return bytes;
}

// Keeps standard output quiet while it lives (the transport says "Device
// connected" there), so that only the benchmark's own report is printed.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    if (std::FILE* null = std::fopen("/dev/null", "w")) {
      ::dup2(::fileno(null), STDOUT_FILENO);
      std::fclose(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

// Whether any benchmark found the engine doing something else than expected;
// the program then ends with a failure.
inline bool failed = false;

inline void fail(benchmark::State& state, const char* what) {
  failed = true;
  state.SkipWithError(what);
}

// Counts the notifications of one name and keeps the last one's userInfo.
// The count may be read from any thread.
class Watch {
 public:
  // keepLast: false counts only (a copy of every userInfo would weigh on a
  // figure of a few hundred nanoseconds).
  explicit Watch(const char* name, bool keepLast = true) {
    platform::NotificationCenter::defaultCenter().addObserver(this, name, [this, keepLast](const platform::UserInfo& i) {
      if (keepLast) {
        std::lock_guard lk(lastMutex_);
        last_ = i;
      }
      count.fetch_add(1, std::memory_order_release);
    });
  }
  ~Watch() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  platform::UserInfo last() const {
    std::lock_guard lk(lastMutex_);
    return last_;
  }

  std::atomic<std::int64_t> count{0};

 private:
  mutable std::mutex lastMutex_;
  platform::UserInfo last_;
};

}  // namespace trimvane::bench
