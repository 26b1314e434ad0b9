/*
 * Builds the two concrete devices and what they share. The templated Setup opens USB, copies the
 * model's geometry, and creates the transport, eight fader units, eight displays and one slot per
 * preset. Per-model static functions supply the geometry, the ring-bank layout and the status
 * traits. ModelDevice maps unit numbers to units and feeds each DeviceDataReceived notification to
 * the status parser. Order matters: the base constructor defers observing, Setup builds the
 * device, StartReadingStatus comes last, and each model's destructor calls StopLink.
 */
#include "model/Models.h"

#include "link/ControllerSettings.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

namespace {

constexpr int kVendorId = 0x04D8;

// Builds a device of either model: its USB access first (it runs from then
// on), then the geometry, the units and the preset slots.
template <typename TransportUnit, typename FaderUnit, typename DisplayUnit>
void Setup(Brix& d, const ModelGeometry& g) {
  d.Open(kVendorId, g.productId);
  d.DataBankSize = g.DataBankSize;
  d.PresetCount = g.PresetCount;
  d.FlashBankLowSettingsStart = g.FlashBankLowSettingsStart;
  d.FlashBankPresetNamesStart = g.FlashBankPresetNamesStart;
  d.FlashBankSettingsStart = g.FlashBankSettingsStart;
  d.PresetNameLength = g.PresetNameLength;
  d.PresetNameLengthStart = g.PresetNameLengthStart;
  d.FlashBankParts = g.FlashBankParts;
  d.Transport = std::make_shared<TransportUnit>(d);
  for (int id = 0; id < 8; ++id) d.Extensions.push_back(std::make_shared<FaderUnit>(d, id));
  for (int id = 0; id < 8; ++id) d.Displays.push_back(std::make_shared<DisplayUnit>(d, id));
  // Extensions was just filled with eight units, so index 0 exists.
  d.setActiveExtension(d.Extensions[0]);
  // Preset IDs run 0..PresetCount-1: 0..14 for the first model and 0..19 for the second.
  for (int id = 0; id < g.PresetCount; ++id) {
    auto p = std::make_shared<PresetElement>();
    p->ID = id;
    d.lsPresets.push_back(std::move(p));
  }
}

constexpr RingBankLayout::Range kKelmRingModes[] = {{16, 19, 944}, {32, 35, 944}, {3, 6, 989}};
constexpr RingBankLayout::EnableBit kKelmEnableBits[] = {{4, 22, 4},  {6, 22, 5},  {17, 22, 6}, {33, 22, 7},
                                                         {49, 22, 0}, {51, 22, 1}, {53, 22, 2}, {55, 22, 3}};
constexpr RingBankLayout::Range kVornRingModes[] = {{20, 27, 944}};
constexpr RingBankLayout::EnableBit kVornEnableBits[] = {{4, 22, 4},  {32, 23, 0}, {33, 23, 1}, {34, 23, 2}, {35, 23, 3},
                                                         {36, 23, 4}, {37, 23, 5}, {38, 23, 6}, {39, 23, 7}};

}  // namespace

ModelGeometry Kelm::Geometry() {
  // Positional, in ModelGeometry's field order: bank size 1024, 15 presets, low-settings start 15,
  // names start 16, settings start 17, name length 60, name-length start 40, parts 42. The product
  // ID is read from the current settings on each call.
  return {ControllerSettings::current().KelmProductId, 1024, 15, 15, 16, 17, 60, 40, 42};
}

ModelGeometry Vorn::Geometry() {
  return {ControllerSettings::current().VornProductId, 2048, 20, 20, 21, 22, 64, 64, 85};
}

const RingBankLayout& Kelm::RingLayout() {
  // A function-local static is built on the first call, and its reference stays valid afterwards.
  static const RingBankLayout layout{512, kKelmRingModes, kKelmEnableBits};
  return layout;
}

const RingBankLayout& Vorn::RingLayout() {
  static const RingBankLayout layout{704, kVornRingModes, kVornEnableBits};
  return layout;
}

const StatusTraits& Kelm::Status() {
  // Static storage matters here because ModelDevice keeps only a reference to these traits, and
  // the reference must outlive the device.
  static constexpr StatusTraits traits{.faderPresenceMask = 0xFF,
                                       .displaysInUnitStatus = false,
                                       .hasDisplayStatusReport = true,
                                       .firstDisplayUnitNumber = 9,
                                       .clearsLowerLeftKnobs = false,
                                       .resetsFaderSerial = true,
                                       .reportsCalibration = false};
  return traits;
}

const StatusTraits& Vorn::Status() {
  static constexpr StatusTraits traits{.faderPresenceMask = 0x0F,
                                       .displaysInUnitStatus = true,
                                       .hasDisplayStatusReport = false,
                                       .firstDisplayUnitNumber = 1,
                                       .clearsLowerLeftKnobs = true,
                                       .resetsFaderSerial = false,
                                       .reportsCalibration = true};
  return traits;
}

// Number 0 is the transport, 1..8 are Extensions[0..7] and 9..16 are Displays[0..7]. For example,
// 12 gives Displays[3]. Any other number gives null, so the overrides below do nothing for it.
BrixX* ModelDevice::UnitNo(int unit) const {
  auto at = [](const auto& units, int i) -> BrixX* {
    return i >= 0 && static_cast<std::size_t>(i) < units.size() ? units[static_cast<std::size_t>(i)].get() : nullptr;
  };
  if (unit == 0) return Transport.get();
  if (unit >= 1 && unit <= 8) return at(Extensions, unit - 1);
  if (unit >= 9 && unit <= 16) return at(Displays, unit - 9);
  return nullptr;
}

void ModelDevice::StopUnitsObserving() {
  // The displays observe nothing.
  if (Transport) Transport->StopObserving();
  for (const auto& unit : Extensions) unit->StopObserving();
}

void ModelDevice::SetUnitDisconnected(int unit) {
  if (BrixX* u = UnitNo(unit)) u->setIsConnected(false);
}

void ModelDevice::SetUnitSerialPart(int unit, int index, std::uint8_t code) {
  if (BrixX* u = UnitNo(unit)) u->SetSerialPart(index, code);
}

void ModelDevice::StartReadingStatus() {
  StartObserving();
  // The callback captures this, so it is registered only after the device is fully built.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, EventKeys::DeviceDataReceived, [this](const platform::UserInfo& i) { DeviceDataReceivedOuter(i); });
}

void ModelDevice::DeviceDataReceivedOuter(const platform::UserInfo& info) {
  // A notification without a byte-vector "Data" entry is ignored.
  if (auto data = platform::infoValue<std::vector<std::uint8_t>>(info, "Data")) ProcessDeviceData(*data);
}

// Status() is static, so passing its reference to the base class before Setup runs is valid.
Kelm::Kelm() : ModelDevice(Status()) {
  Setup<KelmT, KelmE, KelmDisplay>(*this, Geometry());
  StartReadingStatus();
}

// The most derived class stops the link, so that no USB thread reaches the
// device while any part of it is being torn down.
Kelm::~Kelm() { StopLink(); }

Vorn::Vorn() : ModelDevice(Status()) {
  Setup<VornT, VornF, VornDisplay>(*this, Geometry());
  StartReadingStatus();
}

// Stops the link for the same reason as Kelm's destructor.
Vorn::~Vorn() { StopLink(); }

void Vorn::SendCloseCommand() { SendCommand({0x20, 0x02}); }

// The dynamic type decides the layout. Any other Brix gets null.
const RingBankLayout* RingBankLayoutOf(const Brix& device) {
  if (dynamic_cast<const Kelm*>(&device) != nullptr) return &Kelm::RingLayout();
  if (dynamic_cast<const Vorn*>(&device) != nullptr) return &Vorn::RingLayout();
  return nullptr;
}

}  // namespace trimvane
