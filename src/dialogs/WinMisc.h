#pragma once

// The miscellaneous options of the current preset: fader, encoder and key
// options previewed live, the preset's name, and on the first model the
// preset file. One class per model over a shared part.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class InfoButton;

class WinMiscBase : public SettingsWindowBase {
  Q_OBJECT

 public:
  // The maximum fader position shows as this minus the decrease n.
  static constexpr int MaxFaderTop = 16383;
  static constexpr int MaxFaderDecreaseLimit = 250;

  QLabel* LblTitle = nullptr;
  QLabel* LblSubTitle = nullptr;
  QLabel* LblName = nullptr;
  QLineEdit* TxBName = nullptr;
  QLabel* LblErrorName = nullptr;
  QLineEdit* TxBMaxFaderPos = nullptr;
  QLabel* TxBMaxFaderPosDescription = nullptr;  // the label above TxBMaxFaderPos
  QPushButton* BtnMaxFaderPlus = nullptr;
  QPushButton* BtnMaxFaderMinus = nullptr;
  QRadioButton* RadBtnEncoderModeAccel = nullptr;
  QRadioButton* RadBtnEncoderModeFast = nullptr;
  QRadioButton* RadBtnEncoderModeNormal = nullptr;
  QCheckBox* ChkVolumeAsFader = nullptr;
  QCheckBox* ChkIgnoreNewFaderPosses = nullptr;
  QCheckBox* ChkFaderAsCC = nullptr;
  InfoButton* InfoBtnVolumeAsFader = nullptr;
  InfoButton* InfoBtnFaderAsCC = nullptr;
  InfoButton* InfoBtnMaxFaderPos = nullptr;
  QLabel* LblAssign1to8 = nullptr;

  // The maximum-fader decrease n (byte 26).
  int currentMaxFaderPosDecreaseVal = 0;

  void MaxFaderPlus();
  void MaxFaderMinus();
  // The name check on every edit of TxBName, then the Save rule.
  void NameEdited();
  void UpdateSaveEnabled();
  // Save: the banks, the name, the model's follow-up commands. A name that
  // does not fit is refused before anything is written (from an import it
  // leaves the preset unnamed instead).
  bool SaveSettings(bool fromImport);
  bool SaveSettings() override;

 protected:
  WinMiscBase(const char* objectName, SettingsLifecycle lifecycle);
  // The model's commands after the banks and the name.
  virtual void AfterSave() {}
  void ShowMaxFaderPos();
  void SendFaderOptions() { SendLiveGroup(0xC5); }
  // The current preset's name, or none without a current preset.
  static std::optional<std::string> PresetName();
};

class WinMiscKelm final : public WinMiscBase {
  Q_OBJECT

 public:
  WinMiscKelm();

  QRadioButton* RadBtnAss1to8ModeKnobs = nullptr;
  QRadioButton* RadBtnAss1to8ModeNormal = nullptr;
  QCheckBox* Chk1to8UpDownChanSwitch = nullptr;
  QPushButton* BtnImport = nullptr;
  QPushButton* BtnExport = nullptr;
  QLabel* LblImportExp = nullptr;

  void EnableControls(bool on) override;
  void ExportClicked();
  void ImportClicked();

 protected:
  void HuiBankAccepted() override;
  void AfterSave() override;

 private:
  void importFile(const std::filesystem::path& path);
};

class WinMiscVorn final : public WinMiscBase {
  Q_OBJECT

 public:
  WinMiscVorn();

  QCheckBox* ChkEncoderTactOffModeTrackPan = nullptr;
  QCheckBox* ChkEncoderTactOffModeTrackEQ = nullptr;
  QCheckBox* ChkEncoderTactOffModeTrackSend = nullptr;
  QCheckBox* ChkEncoderTactOffModeTrackFX = nullptr;
  InfoButton* InfoBtnEncoderTactOffMode = nullptr;
  QLabel* LblSendEncoderTrackMode = nullptr;
  QCheckBox* ChkFaderDisableMotors = nullptr;
};

}  // namespace trimvane
