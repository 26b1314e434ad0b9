#include "vocabulary/PresetImport.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

namespace {

PresetTransferResult refused(const char* key, std::string detail) {
  PresetTransferResult r;
  r.AlertTextKey = key;
  r.Detail = std::move(detail);
  return r;
}

// Commands reach the controller only while it is connected in normal mode;
// otherwise they are dropped by the next connect attempt.
std::optional<PresetTransferResult> refuseUnlessConnected(const Brix& device) {
  if (device.connectionState() != ConnectionState::connected)
    return refused(PresetFile::NotConnectedKey, "the controller is not connected");
  if (device.IsInUpdateMode())
    return refused(PresetFile::NotConnectedKey, "the controller is in firmware-update mode");
  return std::nullopt;
}

// A preset slot of this device whose number is a preset bank: any other
// number would address a bank that holds no preset.
bool isPresetOf(const Brix& device, const std::shared_ptr<PresetElement>& preset) {
  if (!preset || preset->ID < 0 || preset->ID >= device.PresetCount) return false;
  return std::find(device.lsPresets.begin(), device.lsPresets.end(), preset) != device.lsPresets.end();
}

}  // namespace

PresetTransferResult ApplyPresetImport(Brix& device, const std::shared_ptr<PresetElement>& preset,
                                       const PresetFile::ParsedPreset& parsed, NameWriteEnded nameWriteEnded) {
  if (auto no = refuseUnlessConnected(device)) return *no;
  if (!isPresetOf(device, preset)) return refused(PresetFile::NoCurrentPresetKey, "no current preset");
  if (device.DataBankSize != static_cast<int>(PresetFile::BankBytes) || parsed.bank.size() != PresetFile::BankBytes)
    return refused(PresetFile::InvalidFileKey, "the controller's banks hold " + std::to_string(device.DataBankSize) +
                                                   " bytes, the file " + std::to_string(parsed.bank.size()));

  const auto id = static_cast<std::uint8_t>(preset->ID);
  PresetTransferResult result;
  result.ok = true;
  device.WriteBank(id, parsed.bank);
  if (preset->Name() != parsed.name) {
    // A name too long for a slot leaves the preset unnamed.
    if (!preset->SetName(parsed.name)) preset->SetName("");
    // The name counts as written, and the preset lists show it, only once
    // the names write has gone out.
    const auto written = device.WritePresetNames([ended = std::move(nameWriteEnded)](bool wentOut) {
      if (wentOut) platform::NotificationCenter::defaultCenter().post(EventKeys::RefreshPresetCombo);
      if (ended) ended(wentOut);
    });
    if (written == Brix::NamesWrite::Written) {
      platform::NotificationCenter::defaultCenter().post(EventKeys::RefreshPresetCombo);
      result.NameWritten = true;
    }
    result.NameWaitsForNamesRead = written == Brix::NamesWrite::WaitsForNamesRead;
  }
  device.ReloadPreset(id);
  device.SendCommand2213();
  device.SendCommand2242();
  return result;
}

BrixImportExportPresetHandler::BrixImportExportPresetHandler(Brix& device) : CurrentDevice(device) {
  platform::NotificationCenter::defaultCenter().addObserver(this, EventKeys::BankRead,
                                                            [this](const platform::UserInfo& info) {
                                                              if (const auto* r = platform::infoValue<BankReadResult>(
                                                                      info, "Result"))
                                                                CurrentDevice_BankRead(*r);
                                                            });
}

BrixImportExportPresetHandler::~BrixImportExportPresetHandler() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

PresetTransferResult BrixImportExportPresetHandler::ExportPreset(ExportReady ready) {
  if (auto no = refuseUnlessConnected(CurrentDevice)) return *no;
  const auto preset = CurrentDevice.CurrentPreset();
  if (!isPresetOf(CurrentDevice, preset)) return refused(PresetFile::NoCurrentPresetKey, "no current preset");
  exportIsInProgress_ = true;
  exportPresetID_ = preset->ID;
  exportReady_ = std::move(ready);
  CurrentDevice.ReadPresetBank(static_cast<std::uint8_t>(preset->ID));
  PresetTransferResult r;
  r.ok = true;
  return r;
}

void BrixImportExportPresetHandler::CurrentDevice_BankRead(const BankReadResult& result) {
  // Every preset-bank result comes here, the names bank's and those the
  // settings windows asked for too; only the exported preset's ends the wait.
  if (!exportIsInProgress_ || result.dataBank != exportPresetID_) return;
  exportIsInProgress_ = false;

  PresetExportData data;
  data.PresetID = exportPresetID_;
  if (result.error || result.rawData.size() != PresetFile::BankBytes) {
    data.AlertTextKey = PresetFile::ExportReadFailedKey;
    data.Detail = "preset " + std::to_string(exportPresetID_ + 1) + "'s bank could not be read from the controller";
  } else {
    data.ok = true;
    data.bank = result.rawData;
    // The name of the preset that was read, even if another one became
    // current meanwhile; a name that cannot be decoded is saved as no name.
    for (const auto& p : CurrentDevice.lsPresets)
      if (p && p->ID == exportPresetID_) data.name = p->Name().value_or("");
  }
  // The save panel runs after this notification has been handled.
  platform::mainLoop().async([ready = std::move(exportReady_), data = std::move(data)] {
    if (ready) ready(data);
  });
  exportReady_ = nullptr;
}

PresetTransferResult BrixImportExportPresetHandler::ImportPreset(const PresetFile::ParsedPreset& parsed,
                                                                 NameWriteEnded nameWriteEnded) {
  return ApplyPresetImport(CurrentDevice, CurrentDevice.CurrentPreset(), parsed, std::move(nameWriteEnded));
}

}  // namespace trimvane
