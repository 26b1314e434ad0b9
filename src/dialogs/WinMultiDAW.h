#pragma once

// The second model's two-workstation window: one box switches the mode, two
// pop-ups choose the preset each workstation starts with. The settings live
// in option groups 2 and 5; Save stores them with [0x20, 0x08, a, b, 0x00]
// and [0x20, 0x07, m]. Nothing is previewed, yet any other close sends the
// preset revert like every preset window does. A change of the mode resets
// the controller's MIDI ports, hence the hint and the warning.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <cstdint>
#include <span>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class InfoButton;

class WinMultiDAW final : public SettingsWindowBase {
  Q_OBJECT

 public:
  WinMultiDAW();

  QLabel* LblTitle = nullptr;
  QCheckBox* ChkActivate = nullptr;
  QLabel* LblMainDAW = nullptr;
  QLabel* LblSecondDAW = nullptr;
  QComboBox* CoBPresetMainDAW = nullptr;
  QComboBox* CoBPresetSecondDAW = nullptr;
  InfoButton* InfoBtnMultiDAW = nullptr;
  QLabel* TxBWarningReset = nullptr;
  QPushButton* BtnMidiStudio = nullptr;

  bool optsLowLayersActiveOld = false;
  int optsLowDefaultPreset = -1;
  int optsLowDefaultPresetLayer2 = -1;
  QStringList CurrentPresetsList;

  static constexpr int PresetCount = 20;
  // The firmware that first knows the mode, as its version number.
  static constexpr int FirstFirmware = 108;

  void ChkActivateClick() { ShowResetHint(); }
  void BtnMidiStudioClick();
  void ShowResetHint();

  bool SaveSettings() override;

 protected:
  bool ApplyOptionGroup(std::uint8_t group, std::span<const std::uint8_t> data) override;

 private:
  static SettingsLifecycle Lifecycle();
  void CheckFirmware();
  void FillPresetTitles();
};

}  // namespace trimvane
