#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "link/HIDDevice.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

// One controller connection: owns the transport, keeps the attach state, the
// serial number and the product name, and announces the transport's events.
// The attach, removal and data notifications are posted on the USB thread.
class Device : public HIDDeviceEvents {
 public:
  Device();
  ~Device() override;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  std::string DeviceName() const;
  void setDeviceName(const std::string& name);

  bool IsInUpdateMode() const { return _IsInUpdateMode.load(); }
  void setIsInUpdateMode(bool v) { _IsInUpdateMode.store(v); }

  // "-" until a serial number has been read.
  std::string DeviceSerial() const;
  void setDeviceSerial(const std::string& serial);

  bool IsActivated() const { return _IsActivated.load(); }

  bool IsAttached() const { return _IsAttached.load(); }
  // A change from attached to detached first announces the removal, then
  // stores the value.
  void setIsAttached(bool attached);

  HIDDevice* usbDev() const { return usbDev_.get(); }

  // Hands the bytes to the transport as one output report.
  virtual void WriteData(std::span<const std::uint8_t> bytes);
  // Creates the transport for the ids and starts watching on its USB thread.
  virtual void Open(int vendorId, int productId);
  void HidDeviceAttached() override;
  void HidDeviceRemoved() override;
  void HidDataReceived(std::span<const std::uint8_t> data) override;
  // "SN: " and the serial number.
  virtual std::string SerialNumberText() const;
  virtual void Activate();
  // Runs before each connect attempt.
  virtual void PrepareConnection() {}
  // Ends the transport's service and this object's observers.
  virtual void Close();

 protected:
  // Marks the device attached for a controller that has just been matched
  // (USB thread). The engine overrides it to drop, in the same step, what was
  // queued while no controller was there.
  virtual void MarkAttached() { setIsAttached(true); }

 private:
  mutable std::mutex textMutex_;  // DeviceName and DeviceSerial cross threads
  std::string _DeviceName;
  std::string _DeviceSerial = "-";
  std::atomic<bool> _IsInUpdateMode{false};
  std::atomic<bool> _IsActivated{false};
  std::unique_ptr<HIDDevice> usbDev_;
  std::atomic<bool> _IsAttached{false};
  // USB thread only: the userInfo of the data notification, refilled for
  // every report so that a report costs no allocation once the first has
  // come. Observers that keep it copy it, as they must anyway.
  platform::UserInfo dataInfo_;
};

}  // namespace trimvane
