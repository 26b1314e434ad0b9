#include "platform/MainLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace trimvane::platform {

namespace {
std::atomic<MainLoop*> g_loop{nullptr};
}

MainLoop& mainLoop() {
  MainLoop* loop = g_loop.load(std::memory_order_acquire);
  if (loop == nullptr) {
    std::fputs("trimvane: no main loop has been set up\n", stderr);
    std::abort();
  }
  return *loop;
}

void setMainLoop(MainLoop* loop) { g_loop.store(loop, std::memory_order_release); }

bool hasMainLoop() { return g_loop.load(std::memory_order_acquire) != nullptr; }

}  // namespace trimvane::platform

#include <chrono>

namespace trimvane::platform {
double currentTime() {
  if (hasMainLoop()) return mainLoop().now();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace trimvane::platform
