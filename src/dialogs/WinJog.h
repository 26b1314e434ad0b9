#pragma once

// The first model's jog wheel and shuttle of the current preset: the shuttle
// as encoder, jog emulation or knob function (byte 10), the jog as encoder
// or knob function (byte 12), each previewed on every choice.

#include <QLabel>
#include <QRadioButton>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class InfoButton;

class WinJog final : public SettingsWindowBase {
  Q_OBJECT

 public:
  WinJog();

  QLabel* LblMode1 = nullptr;
  QLabel* LblMode2 = nullptr;
  QRadioButton* RadioShuttleEncoder = nullptr;
  QRadioButton* RadioShuttleKnob = nullptr;
  QRadioButton* RadioShuttleEmulate = nullptr;
  QRadioButton* RadioJogEncoder = nullptr;
  QRadioButton* RadioJogKnob = nullptr;
  InfoButton* InfoBtnEmulateJog = nullptr;
};

}  // namespace trimvane
