#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vocabulary/PresetFile.h"

namespace trimvane {

class Brix;
class PresetElement;
struct BankReadResult;

// The outcome of an import, or of starting an export.
struct PresetTransferResult {
  bool ok = false;
  bool NameWritten = false;  // an import gave the preset a new name and wrote the names bank
  // The new name's write waits for the names read of this controller; its
  // outcome comes later (NameWriteEnded).
  bool NameWaitsForNamesRead = false;
  std::string AlertTextKey;  // localisation key of the alert text when not ok
  std::string Detail;        // English, for standard error
  explicit operator bool() const { return ok; }
};

// How a names write that waited for the names read ended (main thread):
// written, or dropped because the names could not be read.
using NameWriteEnded = std::function<void(bool written)>;

// Writes a checked preset file into `preset`, a slot of `device`, on the
// main thread:
//   1. the file's bank into the preset's bank;
//   2. when the preset's name differs from the file's: the file's name (the
//      empty name when it does not fit a slot), the whole names bank, and
//      "zlv.EventRefreshPresetCombo";
//   3. 0x22 0x11 ID (reload the preset), 0x22 0x13 and 0x22 0x42.
// Before this controller's names have been read, the names write of step 2
// waits for that read (it would otherwise wipe the other presets' names):
// the result then says so, and once the read has ended the write goes out
// with "zlv.EventRefreshPresetCombo" and `nameWriteEnded` learns whether it
// did. Refused, with nothing sent and nothing changed, while the controller
// is not connected (the frames would be dropped while the tool showed the new
// name), without a preset of this device, or when the device's banks are not
// the file's size.
PresetTransferResult ApplyPresetImport(Brix& device, const std::shared_ptr<PresetElement>& preset,
                                       const PresetFile::ParsedPreset& parsed, NameWriteEnded nameWriteEnded = {});

// What an export has read from the controller, for the save panel and
// PresetFile::Export.
struct PresetExportData {
  bool ok = false;
  int PresetID = -1;
  std::vector<std::uint8_t> bank;  // the preset's bank as the controller holds it
  std::string name;                // the preset's name; empty when it cannot be decoded
  std::string AlertTextKey;        // when not ok: the bank could not be read
  std::string Detail;
};

// Import and export of the current preset for one device, without the
// windows: the page asks for the file (open or save panel), shows the alerts
// and calls these. Main thread only.
class BrixImportExportPresetHandler {
 public:
  explicit BrixImportExportPresetHandler(Brix& device);
  ~BrixImportExportPresetHandler();
  BrixImportExportPresetHandler(const BrixImportExportPresetHandler&) = delete;
  BrixImportExportPresetHandler& operator=(const BrixImportExportPresetHandler&) = delete;

  using ExportReady = std::function<void(const PresetExportData&)>;
  // Reads the current preset's bank from the controller. `ready` runs on the
  // main queue once that bank has arrived or its read has failed; results
  // for other banks do not end the wait. A second request replaces the first.
  // Refused at once (and `ready` never runs) without a connected controller
  // or a current preset.
  PresetTransferResult ExportPreset(ExportReady ready);
  bool ExportIsInProgress() const { return exportIsInProgress_; }

  // Writes a checked file into the current preset (ApplyPresetImport).
  PresetTransferResult ImportPreset(const PresetFile::ParsedPreset& parsed, NameWriteEnded nameWriteEnded = {});

 private:
  void CurrentDevice_BankRead(const BankReadResult& result);

  Brix& CurrentDevice;
  bool exportIsInProgress_ = false;
  int exportPresetID_ = -1;
  ExportReady exportReady_;
};

}  // namespace trimvane
