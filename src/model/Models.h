#pragma once

#include "link/Brix.h"
#include "model/LedRingElement.h"
#include "model/ModelStatus.h"
#include "model/ModelUnits.h"

namespace trimvane {

class KelmDisplay final : public BrixDisplay {
 public:
  using BrixDisplay::BrixDisplay;
};

class VornDisplay final : public BrixDisplay {
 public:
  VornDisplay(Brix& main, int id) : BrixDisplay(main, id) { setDeviceSerial("VornS"); }
};

// A model's USB identity and memory geometry.
struct ModelGeometry {
  int productId;
  int DataBankSize;
  std::uint8_t PresetCount;
  std::uint8_t FlashBankLowSettingsStart;
  std::uint8_t FlashBankPresetNamesStart;
  std::uint8_t FlashBankSettingsStart;
  std::uint8_t PresetNameLength;
  std::uint8_t PresetNameLengthStart;
  std::uint8_t FlashBankParts;
};

// What the two models share beyond the engine: reading their own status
// reports from every input report (on the USB thread).
class ModelDevice : public Brix {
 public:
  void DeviceDataReceivedOuter(const platform::UserInfo& info);
  void ProcessDeviceData(std::span<const std::uint8_t> report) { trimvane::ProcessDeviceData(*this, traits_, report); }

 protected:
  // The engine observes nothing until the model class has built it whole.
  explicit ModelDevice(const StatusTraits& traits) : Brix(ObserveLater{}), traits_(traits) {}
  // The last step of building a device: from now on it observes the
  // transports and reads its status reports.
  void StartReadingStatus();

  void StopUnitsObserving() override;
  void SetUnitDisconnected(int unit) override;
  void SetUnitSerialPart(int unit, int index, std::uint8_t code) override;

 private:
  // The unit of a unit number (see Brix), or none.
  BrixX* UnitNo(int unit) const;

  const StatusTraits& traits_;
};

// The first model: 1024-byte banks, 15 presets.
class Kelm final : public ModelDevice {
 public:
  Kelm();
  ~Kelm() override;
  static ModelGeometry Geometry();
  static const RingBankLayout& RingLayout();
  static const StatusTraits& Status();
};

// The second model: 2048-byte banks, 20 presets.
class Vorn final : public ModelDevice {
 public:
  Vorn();
  ~Vorn() override;
  static ModelGeometry Geometry();
  static const RingBankLayout& RingLayout();
  static const StatusTraits& Status();
  // Tells the controller that the application's window closes.
  void SendCloseCommand();
};

// The encoder-settings positions of the device's model; none for a device of
// neither model.
const RingBankLayout* RingBankLayoutOf(const Brix& device);

}  // namespace trimvane
