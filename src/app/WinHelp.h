#pragma once

#include <QLabel>
#include <QPushButton>

#include "ui/WindowBase.h"

namespace trimvane {

// Help: the manuals, the maker's contact page, feedback.
class WinHelp : public WindowBase {
  Q_OBJECT

 public:
  WinHelp();

  QLabel* LblTitle;
  QLabel* LblHelpYoursTitle;
  QLabel* LblHelpYours;
  QLabel* LblContactUsTitle;
  QLabel* LblContactUs;
  QLabel* LblFeedbackTitle;
  QLabel* LblFeedback;
  QPushButton* BtnManual;
  QPushButton* BtnContactUs;
  QPushButton* BtnZelvaroWeb;

  void BtnManualClick();
  void BtnContactUsClick();
  void BtnZelvaroWebClick();
};

class Brix;

// Connection help of the first model: eight buttons that make the controller
// behave as if one of eight keys had been pressed.
class WinConnectionHelp : public WindowBase {
  Q_OBJECT

 public:
  WinConnectionHelp();

  QLabel* LblTitle;
  QLabel* LblPressToSimluate;
  QPushButton* Btn[8];

  // Button k (1 to 8).
  void BtnPress(int k);
};

}  // namespace trimvane
