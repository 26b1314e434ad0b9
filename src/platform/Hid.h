#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace trimvane::platform {

// What a HID manager knows of the controller it serves.
struct HidDeviceInfo {
  std::string path;          // platform path of the device node
  std::string serialNumber;  // "SerialNumber" property, empty when missing
  std::string product;       // "Product" property, empty when missing
};

// Callbacks of one HID manager. They run on the manager's own USB thread
// (or, with the simulated backend, in its simulated USB context), never on
// the thread that called write().
class HidManagerEvents {
 public:
  virtual ~HidManagerEvents() = default;
  virtual void hidDeviceMatched(const HidDeviceInfo& info) = 0;
  virtual void hidDeviceRemoved(const HidDeviceInfo& info) = 0;
  virtual void hidInputReport(std::span<const std::uint8_t> report) = 0;
};

// Watches the USB bus for the controllers of one vendor and product id and
// serves one of them at a time.
class HidManager {
 public:
  virtual ~HidManager() = default;
  // Starts watching; events go to `events`, which must outlive close().
  virtual void start(HidManagerEvents* events) = 0;
  // Writes one output report of exactly these bytes (report id 0). Returns
  // false when no controller is served or the write failed. Any thread.
  virtual bool write(std::span<const std::uint8_t> report) = 0;
  // Stops watching: once it returns, no further event is delivered. Safe to
  // call before start() and more than once.
  virtual void close() = 0;
};

// Makes the HID managers of the process.
class HidBackend {
 public:
  virtual ~HidBackend() = default;
  virtual std::unique_ptr<HidManager> createManager(int vendorId, int productId) = 0;
};

// The backend the process uses; set once at start (the application sets the
// hidapi backend, tests the simulated one).
HidBackend& hidBackend();
void setHidBackend(HidBackend* backend);

}  // namespace trimvane::platform
