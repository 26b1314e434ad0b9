/*
 * Holds the process's main loop in one process-wide slot and supplies its clock for time stamps,
 * falling back to the steady clock until a loop is installed.
 */
#include "platform/MainLoop.h"

#include <chrono>

#include "platform/ProcessService.h"

namespace trimvane::platform {

namespace {
ProcessService<MainLoop> g_loop("main loop");
}

MainLoop& mainLoop() { return g_loop.get(); }
void setMainLoop(MainLoop* loop) { g_loop.set(loop); }
// Uses find(), so unlike mainLoop() it never aborts when no loop is set.
bool hasMainLoop() { return g_loop.find() != nullptr; }

double currentTime() {
  if (MainLoop* loop = g_loop.find()) return loop->now();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace trimvane::platform
