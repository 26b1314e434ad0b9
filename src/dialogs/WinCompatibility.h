#pragma once

// The first model's compatibility options of the current preset: five
// boxes, each on one bank byte. Nothing is previewed: Save sends the five
// values in one command and then writes the bank back.

#include <QCheckBox>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class InfoButton;

class WinCompatibility final : public SettingsWindowBase {
  Q_OBJECT

 public:
  WinCompatibility();

  QLabel* LblTitle = nullptr;
  QLabel* LblDescription = nullptr;
  QLabel* LblWarning = nullptr;
  InfoButton* InfoBtnComp = nullptr;
  QCheckBox* ChkPan = nullptr;
  QCheckBox* Chk1to8 = nullptr;
  QCheckBox* ChkEQ = nullptr;
  QCheckBox* ChkAssignableRings = nullptr;
  QCheckBox* ChkAssignable12Magic = nullptr;

  bool SaveSettings() override;
  // Any box clicked: all five bytes anew from the boxes.
  void StoreChecks();
};

}  // namespace trimvane
