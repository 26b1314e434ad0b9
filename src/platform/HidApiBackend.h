#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include <hidapi/hidapi.h>

#include "platform/Hid.h"
#include "platform/UdevMonitor.h"

namespace trimvane::platform {

// Every hidapi call the backend makes, behind one table so that tests can put
// a simulated bus in place of the library. The signatures are hidapi's own;
// `exit` may be left empty.
struct HidApiTable {
  std::function<int()> init;
  std::function<int()> exit;
  std::function<hid_device_info*(unsigned short vendorId, unsigned short productId)> enumerate;
  std::function<void(hid_device_info* devices)> freeEnumeration;
  std::function<hid_device*(const char* path)> openPath;
  std::function<int(hid_device* device, unsigned char* data, std::size_t length, int milliseconds)>
      readTimeout;
  std::function<int(hid_device* device, const unsigned char* data, std::size_t length)> write;
  std::function<void(hid_device* device)> close;
  // The last error of `device`, or of the library when `device` is null; may
  // return null.
  std::function<const wchar_t*(hid_device* device)> error;
};

// The table filled with the functions of the hidapi library (hidraw).
HidApiTable realHidApi();

namespace detail {
struct HidApiLibrary;
}

// How often a USB thread looks at the bus on its own, and how soon it tries
// again to open a node it could not open.
struct HidApiTiming {
  // Where no device events come (no udev), listing the bus is the only way
  // to see a controller come and go.
  std::chrono::milliseconds fallbackPoll{250};
  // With device events, a listing only in case an event was missed.
  std::chrono::milliseconds safetyPoll{5000};
  // A node's access rights are applied a moment after it appears: the next
  // attempt to open it comes this soon, a few times, before the failure is
  // explained.
  std::chrono::milliseconds openRetry{40};
};

// Makes the source of hidraw device events of one USB thread, on that
// thread; null where there is none.
using HidrawEventsFactory = std::function<std::unique_ptr<HidrawEvents>()>;

// The USB HID backend of the process, over hidapi. Each manager it makes runs
// a USB thread of its own that learns of hidraw nodes coming and going from
// the device events (udev) and lists the matching controllers on the bus when
// one comes, or every poll interval where there are no events; it serves one
// controller at a time and reads its input reports in between. Idle, the
// thread sleeps in poll() until an event, a close or the next poll is due.
//
// hidapi is not thread-safe: its hidraw code keeps the last error of a device
// in the device and the last error of the library in a global, and rewrites
// them on nearly every call. So all calls on one device handle (read, write,
// close) are serialised by that manager, and the calls that touch the
// library's global state (enumerate, open, close) by the backend, across all
// of its managers.
class HidApiBackend : public HidBackend {
 public:
  // Calls the table's init once.
  explicit HidApiBackend(HidApiTable api = realHidApi(), HidrawEventsFactory events = openUdevHidrawEvents,
                         HidApiTiming timing = {});
  ~HidApiBackend() override;

  HidApiBackend(const HidApiBackend&) = delete;
  HidApiBackend& operator=(const HidApiBackend&) = delete;

  // The manager may outlive the backend.
  std::unique_ptr<HidManager> createManager(int vendorId, int productId) override;

 private:
  std::shared_ptr<detail::HidApiLibrary> library_;
  HidrawEventsFactory events_;
  HidApiTiming timing_;
};

}  // namespace trimvane::platform
