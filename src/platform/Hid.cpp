#include "platform/Hid.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace trimvane::platform {

namespace {
std::atomic<HidBackend*> g_backend{nullptr};
}

HidBackend& hidBackend() {
  HidBackend* b = g_backend.load(std::memory_order_acquire);
  if (b == nullptr) {
    std::fputs("trimvane: no HID backend has been set up\n", stderr);
    std::abort();
  }
  return *b;
}

void setHidBackend(HidBackend* backend) { g_backend.store(backend, std::memory_order_release); }

}  // namespace trimvane::platform
