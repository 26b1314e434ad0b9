#pragma once

// The sustain pedal of the current preset (both models): its type (normally
// open, normally closed, or plug-and-play, where the controller detects it)
// and the invert flag, previewed on every choice; and the pedals shown live:
// whether a sustain pedal is connected and pressed, the type the controller
// reports and the expression pedal's position.

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QWidget>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class InfoButton;

// The two indicator circles: connected below, pressed above.
class ViewPedalsDraw : public QWidget {
  Q_OBJECT

 public:
  explicit ViewPedalsDraw(QWidget* parent = nullptr);

  // The live pedal state, carried from any pedal window to every drawing; it
  // outlives the windows, so a new window starts from the last state seen.
  static bool SustainConnected;
  static bool SustainPressed;

  // Design coordinates: origin at the bottom left, y upwards.
  static constexpr double ConnectedY = 21, PressedY = 46, CentreX = 7, Radius = 6;
  static constexpr int DesignHeight = 56;

  QSize sizeHint() const override;
  // The circles at the view's own size (for tests and review).
  void DrawPedalState(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class WinPedals final : public SettingsWindowBase {
  Q_OBJECT

 public:
  WinPedals();

  // Bank bytes and the type codes stored in byte 6.
  static constexpr int InvertByte = 4, SustainTypeByte = 6;
  static constexpr std::uint8_t TypeNormallyClosed = 4, TypeNormallyOpen = 3, TypePlugAndPlay = 1;
  // The type the controller reports in [L, 0x2A, 0x31, 0x01, t]; not the
  // codes of byte 6.
  static constexpr std::uint8_t ReportedNormallyClosed = 1, ReportedNormallyOpen = 2, ReportedWaiting = 3;

  QLabel* LblTitle = nullptr;
  QLabel* LblType = nullptr;
  QLabel* LblConnected = nullptr;
  QLabel* LblPressed = nullptr;
  QRadioButton* RadioNO = nullptr;
  QRadioButton* RadioNC = nullptr;
  QRadioButton* RadioPlugNPlay = nullptr;
  QCheckBox* ChkInvert = nullptr;
  QPushButton* BtnDetect = nullptr;
  QProgressBar* PrBExpression = nullptr;
  ViewPedalsDraw* ViewConPreDisplay = nullptr;
  InfoButton* InfoBtnSustain = nullptr;
  InfoButton* InfoBtnExpression = nullptr;

  // Plug-and-play chosen: the controller detects the type again. From the
  // user with another type chosen, plug-and-play becomes the choice.
  void DetectSustainPedal(bool fromUser);
  void ShowBankData() override;

 protected:
  void HIDMessageReceived(std::span<const std::uint8_t> data) override;
  void MidiMessageReceived(const MidiMessage& m) override;

 private:
  void showExpression(int value);
};

}  // namespace trimvane
