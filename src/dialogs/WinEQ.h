#pragma once

// The first model's EQ mode of the current preset (byte 8): knob function,
// toggle three or toggle normal, previewed on every choice.

#include <QRadioButton>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class InfoButton;

class WinEQ final : public SettingsWindowBase {
  Q_OBJECT

 public:
  WinEQ();

  QRadioButton* RadioKnob = nullptr;
  QRadioButton* RadioToggleThree = nullptr;
  QRadioButton* RadioToggleNormal = nullptr;
  InfoButton* BtnHelpEQMode = nullptr;

  // Any radio of the group chosen, also the one already on: [26 06 m 00].
  void RadioGrpEQ();
  // The bank, then the EQ-shift question, whose answer the page reads.
  bool SaveSettings() override;
};

}  // namespace trimvane
