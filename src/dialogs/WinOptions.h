#pragma once

// The device options windows of both models: brightness, double-click
// speeds, fader touch sensitivity, the number of chained units and, on the
// first model, the default preset. These live in the controller's option
// groups, not in a preset: the window reads the groups with [0x21, g],
// previews every slider move with [0x26, g, ...], stores everything with
// [0x20, 0x01] on Save and drops the live changes with [0x20, 0x34] on any
// other close.
//
// Both models share one class; what differs is data (OptionsModel).

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/SettingsWindowBase.h"

namespace trimvane {

class InfoButton;

// One slider: the option byte it shows and the live group that previews it.
struct OptionSlider {
  const char* Outlet;
  std::uint8_t Group;       // option group it is read from
  std::uint8_t Byte;        // byte of the reply [L, 0x2A, 0x21, g, b4, ...]
  std::uint8_t Below;       // a byte below this one is shown as Substitute
  std::uint8_t Substitute;
  std::uint8_t Live;        // live group: [0x26, Live, values of its sliders in table order]
  int Minimum, Maximum;
};

// A line of the layout: a section title, or a slider with its caption and
// the labels at its two ends. Outlets may be empty (no outlet, no text).
struct OptionLine {
  const char* TitleOutlet;  // a section title (no slider)
  const char* TitleKey;
  const char* InfoOutlet;   // a help button beside the title
  const char* InfoKey;
  const char* Slider;       // a slider line
  const char* CaptionKey;
  const char* LeftOutlet;
  const char* LeftKey;
  const char* RightOutlet;
  const char* RightKey;
};

struct OptionsModel {
  const char* ClassName;
  std::span<const std::uint8_t> Groups;  // requested on opening, in this order
  std::span<const OptionSlider> Sliders;
  std::span<const OptionLine> Lines;
  int DefaultPresets;      // items of CoBActivePreset; 0: the model has no default-preset choice
  int UnitLabelOffset;     // the unit-count item u - 1 is labelled u + this
  int HelpUnitOffset;      // the extensions help names u + this
  bool ReadsLayers;        // option group 5 byte 4: two-workstation mode, no unit count then
};

const OptionsModel& KelmOptionsModel();
const OptionsModel& VornOptionsModel();

class WinOptions : public SettingsWindowBase {
  Q_OBJECT

 public:
  explicit WinOptions(const OptionsModel& model);

  const OptionsModel& Model;

  QLabel* LblTitle = nullptr;
  QLabel* LblSubTitle = nullptr;
  QLabel* LblWarningReset = nullptr;
  QLabel* LblDefaultPreset = nullptr;
  QLabel* LblExtensions = nullptr;
  QPushButton* BtnFactoryDefault = nullptr;
  QPushButton* BtnMidiStudio = nullptr;
  QComboBox* CoBActivePreset = nullptr;  // the first model only
  QComboBox* CoBExtensionCount = nullptr;
  InfoButton* InfoBtnExtensions = nullptr;
  InfoButton* InfoBtnDefaultPreset = nullptr;
  // Every slider by its outlet name, in the model's table order.
  std::vector<QSlider*> Sliders;
  QSlider* Slider(const char* outlet) const;

  int activePresetOld = -1;
  int extensionCountOld = -1;  // the unit count as reported (1 to 8)
  bool optsLowLayersActiveOld = false;

  void BtnFactoryReset();
  void BtnMidiStudioClick();
  void CoBExtensionCountChanged();
  void CoBActivePresetChanged() {}

  bool SaveSettings() override;

 protected:
  bool ApplyOptionGroup(std::uint8_t group, std::span<const std::uint8_t> data) override;

 private:
  static SettingsLifecycle Lifecycle(const OptionsModel& model);
  void SetExtensionsHelp(int count);
};

class WinOptionsKelm final : public WinOptions {
  Q_OBJECT

 public:
  WinOptionsKelm();
};

class WinOptionsVorn final : public WinOptions {
  Q_OBJECT

 public:
  WinOptionsVorn();
};

}  // namespace trimvane
