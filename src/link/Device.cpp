/*
 * Wraps the HID transport of one controller and turns its callbacks into posts in the default
 * notification center, carrying this Device or the report bytes. Open() creates the transport once
 * and makes this object its event sink, so the attach, removal and data callbacks run on the USB
 * thread. Name and serial are written there and read elsewhere, hence the mutex; the flags are
 * atomics.
 */
#include "link/Device.h"

#include <vector>

#include "link/EventKeys.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

using platform::NotificationCenter;

Device::Device() = default;

Device::~Device() {
  // Closing first ends the transport's callbacks before the observers are removed and the members
  // destroyed.
  if (usbDev_) usbDev_->Close();
  NotificationCenter::defaultCenter().removeObserver(this);
}

std::string Device::DeviceName() const {
  std::lock_guard lk(textMutex_);
  return _DeviceName;
}

void Device::setDeviceName(const std::string& name) {
  std::lock_guard lk(textMutex_);
  _DeviceName = name;
}

std::string Device::DeviceSerial() const {
  std::lock_guard lk(textMutex_);
  return _DeviceSerial;
}

void Device::setDeviceSerial(const std::string& serial) {
  std::lock_guard lk(textMutex_);
  _DeviceSerial = serial;
}

void Device::setIsAttached(bool attached) {
  // Only the USB thread changes the attach state, so the check and the store
  // below cannot interleave with another change.
  if (_IsAttached.load() && !attached)
    NotificationCenter::defaultCenter().post(EventKeys::DeviceRemoved, {{"Device", this}});
  _IsAttached.store(attached);
}

void Device::WriteData(std::span<const std::uint8_t> bytes) {
  if (usbDev_) usbDev_->Write(bytes);
}

void Device::Open(int vendorId, int productId) {
  // A second Open is ignored, even with other ids.
  if (usbDev_) return;
  usbDev_ = std::make_unique<HIDDevice>(vendorId, productId);
  // The sink must be in place before initUsb(), which starts the callbacks.
  usbDev_->delHIDDeviceEvents = this;
  usbDev_->initUsb();
}

void Device::HidDeviceAttached() {
  // MarkAttached is virtual, so an override runs here before the serial and name are copied from
  // the transport.
  MarkAttached();
  setDeviceSerial(usbDev_->SerialNo());
  setDeviceName(usbDev_->DeviceName());
  NotificationCenter::defaultCenter().post(EventKeys::DeviceAttached, {{"Device", this}});
}

void Device::HidDeviceRemoved() {
  setIsAttached(false);
  NotificationCenter::defaultCenter().post(EventKeys::DeviceRemoved, {{"Device", this}});
}

void Device::HidDataReceived(std::span<const std::uint8_t> data) {
  auto it = dataInfo_.find("Data");
  // The first report creates the entry; later ones overwrite the same vector in place.
  if (it == dataInfo_.end()) it = dataInfo_.emplace("Data", std::vector<std::uint8_t>()).first;
  std::any_cast<std::vector<std::uint8_t>>(&it->second)->assign(data.begin(), data.end());
  NotificationCenter::defaultCenter().post(EventKeys::DeviceDataReceived, dataInfo_);
}

std::string Device::SerialNumberText() const { return "SN: " + DeviceSerial(); }

void Device::Activate() { _IsActivated.store(true); }

void Device::Close() {
  if (usbDev_) usbDev_->Close();
  NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace trimvane
