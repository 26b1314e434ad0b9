#pragma once

// How the channel displays and level meters of the current preset behave:
// clipping indicator, automatic drop, mono or stereo metering, drop speed
// and the display flags. One class serves both models; the first model's
// window hides the four flags its displays lack but keeps their bits.

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

#include <cstdint>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class WinDisplay final : public SettingsWindowBase {
  Q_OBJECT

 public:
  WinDisplay();

  // Bank bytes of the window.
  static constexpr int ByteClipping = 42, ByteAutoDrop = 44, ByteStereo = 46, ByteDropSpeed = 48, ByteFlags = 50;
  // The slider shows bank values in this range as they are, others as
  // DropSpeedSubstitute.
  static constexpr int DropSpeedMin = 40, DropSpeedMax = 170, DropSpeedSubstitute = 100;

  QRadioButton* RadioMono = nullptr;
  QRadioButton* RadioStereo = nullptr;
  QPushButton* BtnTest = nullptr;
  QCheckBox* ChkShowClipping = nullptr;
  QCheckBox* ChkAutoDrop = nullptr;
  QCheckBox* ChkShowLine1 = nullptr;
  QCheckBox* ChkShowLine2 = nullptr;
  QCheckBox* ChkFlipLines = nullptr;
  QCheckBox* ChkEncoderFunction = nullptr;
  QCheckBox* ChkTrackNo = nullptr;
  QCheckBox* ChkNewDisplayStyle = nullptr;
  QCheckBox* ChkShowSelected = nullptr;
  QSlider* SldDropSpeed = nullptr;
  QLabel* LblSpeed = nullptr;
  QLabel* LblFast = nullptr;
  QLabel* LblSlow = nullptr;

  void ShowBankData() override;
  bool SaveSettings() override;

  // A box or radio clicked: bytes 42, 44, 46 and 50 anew from the controls,
  // then the preview.
  void StoreControls();
  // [26 D2 b42 b44 b46 b48 b50] from the bank copy.
  void SendPreview();
  void BtnTestClick();

 private:
  std::uint8_t flagsFromBoxes() const;
  void showFlags(std::uint8_t flags);
};

}  // namespace trimvane
