#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include <hidapi/hidapi.h>

#include "platform/Hid.h"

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

// The USB HID backend of the process, over hidapi. Each manager it makes runs
// a USB thread of its own that looks for its controllers on the bus every
// poll interval, serves one of them at a time and reads its input reports in
// between.
//
// hidapi is not thread-safe: its hidraw code keeps the last error of a device
// in the device and the last error of the library in a global, and rewrites
// them on nearly every call. So all calls on one device handle (read, write,
// close) are serialised by that manager, and the calls that touch the
// library's global state (enumerate, open, close) by the backend, across all
// of its managers.
class HidApiBackend : public HidBackend {
 public:
  static constexpr std::chrono::milliseconds kDefaultPollInterval{250};

  // Calls the table's init once.
  explicit HidApiBackend(HidApiTable api = realHidApi(),
                         std::chrono::milliseconds pollInterval = kDefaultPollInterval);
  ~HidApiBackend() override;

  HidApiBackend(const HidApiBackend&) = delete;
  HidApiBackend& operator=(const HidApiBackend&) = delete;

  // The manager may outlive the backend.
  std::unique_ptr<HidManager> createManager(int vendorId, int productId) override;

 private:
  std::shared_ptr<detail::HidApiLibrary> library_;
  std::chrono::milliseconds pollInterval_;
};

}  // namespace trimvane::platform
