/*
 * Holds the process's HID backend in a ProcessService named "HID backend"; both functions go
 * through it.
 */
#include "platform/Hid.h"

#include "platform/ProcessService.h"

namespace trimvane::platform {

namespace {
ProcessService<HidBackend> g_backend("HID backend");
}

HidBackend& hidBackend() { return g_backend.get(); }
void setHidBackend(HidBackend* backend) { g_backend.set(backend); }

}  // namespace trimvane::platform
