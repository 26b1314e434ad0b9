#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/Hid.h"

namespace trimvane {

// How a transport reports to its owner.
class HIDDeviceEvents {
 public:
  virtual ~HIDDeviceEvents() = default;
  virtual void HidDeviceAttached() = 0;
  virtual void HidDeviceRemoved() = 0;
  virtual void HidDataReceived(std::span<const std::uint8_t> data) = 0;
};

// The USB HID transport of one device object: finds the controller by vendor
// and product id on a USB thread of its own, hands its input reports to the
// owner and writes output reports to it.
class HIDDevice final : public platform::HidManagerEvents {
 public:
  HIDDevice(int vendorId, int productId);
  ~HIDDevice() override;
  HIDDevice(const HIDDevice&) = delete;
  HIDDevice& operator=(const HIDDevice&) = delete;

  const int vendorId;
  const int productId;
  static constexpr std::size_t reportSize = 65;  // input-report buffer
  // The largest output report; anything longer is refused.
  static constexpr std::size_t maxOutputReport = 65;

  // The owner; set before initUsb() and not changed afterwards.
  HIDDeviceEvents* delHIDDeviceEvents = nullptr;

  std::string SerialNo() const;
  std::string DeviceName() const;
  bool HasDevice() const;

  // Starts watching for the controller on the USB thread.
  void initUsb();
  // Writes one output report, synchronously, on the calling thread.
  void Write(std::span<const std::uint8_t> bytes);
  // Ends the service: once it returns, nothing more is reported.
  void Close();

  // platform::HidManagerEvents, on the USB thread.
  void hidDeviceMatched(const platform::HidDeviceInfo& info) override;
  void hidDeviceRemoved(const platform::HidDeviceInfo& info) override;
  void hidInputReport(std::span<const std::uint8_t> report) override;

 private:
  mutable std::mutex mutex_;  // guards the matched device's facts
  bool device_ = false;       // a controller has been matched (removal leaves it)
  std::string serialNo_;
  std::string deviceName_;
  std::string path_;
  std::unique_ptr<platform::HidManager> managerRef_;
};

}  // namespace trimvane
