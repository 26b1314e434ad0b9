#pragma once

// The colour lighting of the second model's current preset: mode (off,
// fixed colour, rainbow), rainbow speed, the MIDI-controlled flag and the
// fixed colour. Mode and speed are previewed at once; the colour, picked in
// Qt's colour dialog, goes out 0.5 s after the last change so that dragging
// through the colours does not flood the controller.

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "ui/SettingsWindowBase.h"


namespace trimvane {

class InfoButton;

class WinColors final : public SettingsWindowBase {
  Q_OBJECT

 public:
  WinColors();
  ~WinColors() override;

  // Bank bytes of the window.
  static constexpr int ByteMode = 57, ByteSpeed = 58, ByteMidiControlled = 59, ByteRed = 60;
  static constexpr std::uint8_t ModeOff = 0, ModeFixedColor = 1, ModeRainbow = 2;
  // The slider shows bank values in this range as they are, others as
  // SpeedSubstitute.
  static constexpr int SpeedMin = 20, SpeedMax = 250, SpeedSubstitute = 100;
  // How long the colour waits for further changes before it goes out.
  static constexpr double ColorDelaySeconds = 0.5;

  QRadioButton* RadioModeOff = nullptr;
  QRadioButton* RadioModeFixedColor = nullptr;
  QRadioButton* RadioModeRainbow = nullptr;
  QSlider* SldRainbowSpeed = nullptr;
  QCheckBox* ChkMidiControlled = nullptr;
  InfoButton* BtnHelpMidiControlled = nullptr;
  // The colour well: a swatch that opens the colour dialog.
  QPushButton* ColorPicker = nullptr;
  QLabel* LblTitle = nullptr;
  QLabel* LblMode = nullptr;
  QLabel* LblSpeed = nullptr;
  QLabel* LblFixedColor = nullptr;
  // Names the check box's row, apart from the mode radio of the same text.
  QLabel* LblMidiControlled = nullptr;

  // The last colour taken from the well; none until the user picks one, so
  // that the first pick always counts.
  std::optional<QColor> currentSelectedColor;
  // The colour the well shows.
  QColor wellColor() const { return wellColor_; }
  // The colour dialog while it is open.
  QColorDialog* colorDialog() const { return dialog_; }

  // The three bytes a colour becomes: its sRGB components clamped to 0..1,
  // times 255, truncated; none for a colour that has no components.
  static std::optional<std::array<std::uint8_t, 3>> ColorBytes(const QColor& color);
  // The colour in sRGB with its components clamped to 0..1; none for a
  // colour that has no components.
  static std::optional<QColor> Srgb(const QColor& color);

  bool SaveSettings() override;

  void RadioGrpMode();
  void SetMode(std::uint8_t mode);
  void SldRainbowSpeedChanged();
  // Opens the colour dialog on the well's colour (or brings it forward).
  void ColorPickerClick();
  // A colour from the well.
  void ColorChanged(const QColor& color);
  // A colour change waits on the timer.
  bool colorPending() const;

 protected:
  void ShowBankData() override;
  void WindowClosing() override;

 private:
  void ColorPicked(const QColor& color);
  void DtDelayedColorUpdate_Tick();
  void SendColor();
  void setWell(const QColor& color);

  QColor wellColor_{Qt::white};
  QPointer<QColorDialog> dialog_;
  std::shared_ptr<platform::Timer> DtDelayedColorUpdate;
};

}  // namespace trimvane
