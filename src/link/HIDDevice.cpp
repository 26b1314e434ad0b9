/*
 * Bridges the platform HID manager to the owning device object. initUsb() creates the manager for
 * the vendor and product ids and starts it with this object as listener. The match, removal and
 * input callbacks then arrive on the USB thread, record the device's facts under the mutex and are
 * forwarded to delHIDDeviceEvents. Writes go straight to the manager on the caller's thread.
 */
#include "link/HIDDevice.h"

#include <cstdio>

#include "link/EventKeys.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

HIDDevice::HIDDevice(int vendorId, int productId) : vendorId(vendorId), productId(productId) {}

HIDDevice::~HIDDevice() { Close(); }

std::string HIDDevice::SerialNo() const {
  std::lock_guard lk(mutex_);
  return serialNo_;
}

std::string HIDDevice::DeviceName() const {
  std::lock_guard lk(mutex_);
  return deviceName_;
}

bool HIDDevice::HasDevice() const {
  std::lock_guard lk(mutex_);
  return device_;
}

void HIDDevice::initUsb() {
  // A second call keeps the running manager.
  if (managerRef_) return;
  managerRef_ = platform::hidBackend().createManager(vendorId, productId);
  managerRef_->start(this);
}

void HIDDevice::Write(std::span<const std::uint8_t> bytes) {
  // Checked before the device test, so an oversize report is logged even when no controller is
  // there.
  if (bytes.size() > maxOutputReport) {
    std::puts("output data too large for USB report");
    std::fflush(stdout);
    return;
  }
  if (!HasDevice() || !managerRef_) return;
  // A failed write is logged by the backend with the device path; the link
  // carries on, as it has no acknowledgement to wait for anyway.
  managerRef_->write(bytes);
}

void HIDDevice::Close() {
  // Before initUsb() there is no manager and nothing to close.
  if (managerRef_) managerRef_->close();
}

void HIDDevice::hidDeviceMatched(const platform::HidDeviceInfo& info) {
  std::puts("Device connected");
  std::fflush(stdout);
  {
    std::lock_guard lk(mutex_);
    device_ = true;
    path_ = info.path;
    serialNo_ = info.serialNumber;
    deviceName_ = info.product;
  }
  // The owner is called after the lock is released, so its SerialNo() and DeviceName() calls can
  // take the mutex again.
  if (delHIDDeviceEvents != nullptr) delHIDDeviceEvents->HidDeviceAttached();
}

void HIDDevice::hidDeviceRemoved(const platform::HidDeviceInfo&) {
  std::puts("Device removed");
  std::fflush(stdout);
  platform::NotificationCenter::defaultCenter().post(EventKeys::DeviceDisconnected,
                                                     {{"class", std::string("HIDDevice")}});
  if (delHIDDeviceEvents != nullptr) delHIDDeviceEvents->HidDeviceRemoved();
}

void HIDDevice::hidInputReport(std::span<const std::uint8_t> report) {
  // Longer reports are cut to reportSize, 65 bytes; shorter ones pass as they are.
  if (report.size() > reportSize) report = report.first(reportSize);
  if (delHIDDeviceEvents != nullptr) delHIDDeviceEvents->HidDataReceived(report);
}

}  // namespace trimvane
