/*
 * Builds the two-workstation window, with a mode checkbox, two preset combos, a reset hint and a
 * MIDI setup button. The lifecycle requests option groups 2 and 5 without reading a preset bank.
 * ApplyOptionGroup fills the controls from the group 5 reply and only checks the length of the
 * group 2 reply. The constructor warns about old firmware but opens anyway. Save sends the preset
 * pair and the mode, each only when its controls are enabled.
 */
#include "dialogs/WinMultiDAW.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <charconv>
#include <string>

#include "link/Brix.h"
#include "link/PresetElement.h"
#include "model/BrixX.h"
#include "platform/Utf8.h"
#include "ui/DesktopActions.h"
#include "ui/DialogService.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

constexpr std::uint8_t kGroupDevice = 2, kGroupMultiDAW = 5;
// Minimum reply lengths: a group 2 reply needs 6 bytes, and any other group needs 8.
constexpr std::size_t kDeviceReplySize = 6, kMultiDAWReplySize = 8;
// In two-workstation mode the computer sees sixteen ports.
constexpr const char* kPortsInMode = "16";

QString portsWarning() {
  // Fills the text's placeholder with the sixteen ports of this mode.
  return Text("tOptionsDlgWarningResetMidiPort").replace(QStringLiteral("xxxx"), QString::fromLatin1(kPortsInMode));
}

// "1.08" -> 108; none for "-" or anything that is not a plain number once
// the dots are gone.
std::optional<int> VersionNumber(std::string text) {
  // With the dots removed, "1.08" becomes "108" and gives 108, and "1.10" gives 110. "-" fails
  // from_chars, "1.08b" leaves text unread and "" is refused by the empty check, so all three give
  // none.
  std::erase(text, '.');
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

}  // namespace

SettingsLifecycle WinMultiDAW::Lifecycle() {
  SettingsLifecycle l;
  // The window works only from option groups, not from a preset bank.
  l.readsPresetBank = false;
  l.optionGroups = {kGroupDevice, kGroupMultiDAW};
  // Nothing is previewed, yet a close without Save reverts the preset.
  l.discard = DiscardCommand::RevertPreset;
  return l;
}

WinMultiDAW::WinMultiDAW() : SettingsWindowBase("WinMultiDAW", QStringLiteral("Multi-DAW"), Lifecycle()) {
  auto* layout = new QVBoxLayout(this);
  LblTitle = MakeHeading(this, "LblTitle", QStringLiteral("Multi-DAW"));
  layout->addWidget(LblTitle);

  auto* activate = new QHBoxLayout;
  ChkActivate = new QCheckBox(Text("yActivate"), this);
  ChkActivate->setObjectName(QStringLiteral("ChkActivate"));
  // clicked fires only on user clicks, so setChecked in ApplyOptionGroup never shows the reset
  // hint.
  connect(ChkActivate, &QCheckBox::clicked, this, [this] { ChkActivateClick(); });
  InfoBtnMultiDAW = new InfoButton(this);
  InfoBtnMultiDAW->setObjectName(QStringLiteral("InfoBtnMultiDAW"));
  InfoBtnMultiDAW->setContent(Text("yMultiDAWHelp") + QStringLiteral("\r\n\r\n") + portsWarning());
  activate->addWidget(ChkActivate);
  activate->addWidget(InfoBtnMultiDAW);
  activate->addStretch();
  layout->addLayout(activate);

  auto* grid = new QGridLayout;
  LblMainDAW = MakeLabel(this, "LblMainDAW", Text("yFirstDAW"));
  LblSecondDAW = MakeLabel(this, "LblSecondDAW", Text("ySecondDAW"));
  CoBPresetMainDAW = new QComboBox(this);
  CoBPresetMainDAW->setObjectName(QStringLiteral("CoBPresetMainDAW"));
  CoBPresetSecondDAW = new QComboBox(this);
  CoBPresetSecondDAW->setObjectName(QStringLiteral("CoBPresetSecondDAW"));
  grid->addWidget(LblMainDAW, 0, 0);
  grid->addWidget(CoBPresetMainDAW, 0, 1);
  grid->addWidget(LblSecondDAW, 1, 0);
  grid->addWidget(CoBPresetSecondDAW, 1, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  TxBWarningReset = MakeLabel(this, "TxBWarningReset", Text("yMultiDAWResetHint"));
  TxBWarningReset->setWordWrap(true);
  layout->addWidget(TxBWarningReset);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  BtnMidiStudio = MakeButton(this, "BtnMidiStudio", Text("tOptionsDlgMidiSetup"));
  // Save is the default button, so Enter triggers it.
  BtnSave->setDefault(true);
  buttons->addWidget(BtnMidiStudio);
  buttons->addStretch();
  buttons->addWidget(BtnDiscard);
  buttons->addWidget(BtnSave);
  layout->addLayout(buttons);
  connect(BtnMidiStudio, &QPushButton::clicked, this, [this] { BtnMidiStudioClick(); });
  // The MIDI setup button works at any time.
  Switches({ChkActivate, CoBPresetMainDAW, CoBPresetSecondDAW});

  // The hint stays hidden until the user clicks the checkbox.
  TxBWarningReset->hide();
  CheckFirmware();
  FillPresetTitles();
  Begin();
}

void WinMultiDAW::CheckFirmware() {
  std::string version = "-";
  // Without a device or a transport the version stays "-", VersionNumber gives none, and the alert
  // is shown.
  if (const auto device = Device(); device && device->Transport) version = device->Transport->DeviceVersion();
  const auto number = VersionNumber(version);
  if (number && *number >= FirstFirmware) return;
  // The window opens all the same.
  AlertSpec alert;
  alert.message = QStringLiteral("Attention!");
  alert.informative = QStringLiteral("For this feature your device needs firmware v1.08 or later.");
  dialogs().ShowAlert(nullptr, alert);
}

void WinMultiDAW::FillPresetTitles() {
  CurrentPresetsList.clear();
  // Builds titles "Preset 1" to "Preset 20". Presets are matched by the zero-based ID n - 1, so ID
  // 2 named "Mix" gives "Preset 3 (Mix)". Presets with no name or an empty name keep the plain
  // title.
  for (int n = 1; n <= PresetCount; ++n) {
    QString title = QStringLiteral("Preset ") + QString::number(n);
    if (const auto device = Device()) {
      const auto& presets = device->lsPresets;
      const auto it = std::find_if(presets.begin(), presets.end(), [n](const auto& p) { return p && p->ID == n - 1; });
      if (it != presets.end()) {
        const auto name = (*it)->Name();
        // Shown without controls or direction controls, as in the preset list.
        if (name && !name->empty())
          title += QStringLiteral(" (") + QString::fromStdString(platform::NeutralisedForDisplay(*name)) +
                   QStringLiteral(")");
      }
    }
    CurrentPresetsList.push_back(title);
  }
  // Both combos get the same list, so combo index i stands for preset ID i, which Save sends as
  // is.
  for (QComboBox* box : {CoBPresetMainDAW, CoBPresetSecondDAW}) {
    box->clear();
    box->addItems(CurrentPresetsList);
  }
}

bool WinMultiDAW::ApplyOptionGroup(std::uint8_t g, std::span<const std::uint8_t> d) {
  // A group 2 reply counts as arrived once it has 6 bytes; its contents are not read.
  if (g == kGroupDevice) return d.size() >= kDeviceReplySize;  // only counts as arrived
  if (d.size() < kMultiDAWReplySize) return false;
  optsLowLayersActiveOld = d[4] == 1;
  // Out-of-range preset numbers fall back to index 0, so a byte of 25 selects Preset 1.
  optsLowDefaultPreset = d[5] < PresetCount ? d[5] : 0;
  optsLowDefaultPresetLayer2 = d[6] < PresetCount ? d[6] : 0;
  // setChecked does not emit clicked, so loading the mode leaves the reset hint hidden.
  ChkActivate->setChecked(optsLowLayersActiveOld);
  CoBPresetMainDAW->setCurrentIndex(optsLowDefaultPreset);
  CoBPresetSecondDAW->setCurrentIndex(optsLowDefaultPresetLayer2);
  return true;
}

void WinMultiDAW::ShowResetHint() {
  // The hint appears only while the checkbox is enabled, that is, once the option data has
  // arrived.
  if (ChkActivate->isEnabled()) TxBWarningReset->show();
}

void WinMultiDAW::BtnMidiStudioClick() { OpenMidiSetup(this); }

bool WinMultiDAW::SaveSettings() {
  const auto device = Device();
  // Without a device there is nothing to send, and true lets the window close.
  if (!device) return true;
  // Both combos must be enabled, so no preset pair is sent before group 5 has filled them.
  if (CoBPresetMainDAW->isEnabled() && CoBPresetSecondDAW->isEnabled())
    device->SendCommand({0x20, 0x08, static_cast<std::uint8_t>(CoBPresetMainDAW->currentIndex()),
                        static_cast<std::uint8_t>(CoBPresetSecondDAW->currentIndex()), 0x00});
  if (ChkActivate->isEnabled()) {
    const bool on = ChkActivate->isChecked();
    // Shown on every Save with the mode on: the ports are reset each time.
    // The window closes at once, so the alert stands over the main window.
    if (on) {
      AlertSpec alert;
      alert.message = Text("sWarning") + QStringLiteral("!");
      alert.informative = portsWarning();
      dialogs().ShowAlert(nullptr, alert);
    }
    // The mode is sent as 1 or 0 on every Save while the checkbox is enabled, even when it did not
    // change.
    device->SendCommand({0x20, 0x07, static_cast<std::uint8_t>(on ? 1 : 0)});
  }
  return true;
}

}  // namespace trimvane
