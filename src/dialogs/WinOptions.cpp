/*
 * Drives one global options window for both models from per-model tables. Each OptionsModel lists
 * the option groups, the slider definitions (group, reply byte, range, live code and a substitute
 * for low bytes), the layout lines, the count of default presets, the unit-label and help offsets,
 * and whether group 5 is read. The constructor lays out the lines, binds the sliders in table
 * order and adds the preset and unit combos. ApplyOptionGroup fills the controls from each reply.
 * SaveSettings sends the store command, then the default preset and the unit count.
 */
#include "dialogs/WinOptions.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "platform/NotificationCenter.h"
#include "ui/DesktopActions.h"
#include "ui/DialogService.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

constexpr std::uint8_t kGroupDevice = 2, kGroupBrightness = 3, kGroupSpeeds = 4, kGroupLayers = 5,
                       kGroupDisplay = 16;
// The unit combo offers 1 to 8 units, and a reply's count outside that range is shown as 1.
constexpr int kMaxUnits = 8;

// The bytes a reply of each group must carry; a shorter one is ignored.
constexpr std::pair<std::uint8_t, std::size_t> kReplySizes[] = {
    {kGroupDevice, 6}, {kGroupBrightness, 8}, {kGroupSpeeds, 7}, {kGroupLayers, 5}, {kGroupDisplay, 5},
};

// A brightness or speed byte of 0 is a controller that never stored one; a
// display brightness below 10 is shown as full.
constexpr OptionSlider kKelmSliders[] = {
    {"SldBrightnessLED1", kGroupBrightness, 4, 1, 200, 0x01, 1, 255},
    {"SldBrightnessLED2", kGroupBrightness, 5, 1, 200, 0x01, 1, 255},
    {"SldBrightnessTact1", kGroupBrightness, 6, 1, 200, 0x02, 1, 255},
    {"SldBrightnessTact2", kGroupBrightness, 7, 1, 200, 0x02, 1, 255},
    {"SldDoubleClickSpeed", kGroupSpeeds, 4, 1, 200, 0x03, 1, 255},
    {"SldDoubleClickSpeedEncoder", kGroupSpeeds, 6, 1, 200, 0x03, 1, 255},
    {"SldFaderSensitivity", kGroupSpeeds, 5, 1, 90, 0x04, 1, 255},
    {"SldDisplayBrightness", kGroupDisplay, 4, 10, 255, 0x10, 10, 255},
};

constexpr OptionSlider kVornSliders[] = {
    {"SldBrightnessLED2", kGroupBrightness, 4, 1, 200, 0x01, 1, 255},
    {"SldBrightnessEncoder", kGroupBrightness, 6, 1, 200, 0x02, 1, 255},
    {"SldBrightnessTact2", kGroupBrightness, 7, 1, 200, 0x02, 1, 255},
    {"SldDoubleClickSpeed", kGroupSpeeds, 4, 1, 200, 0x03, 1, 255},
    {"SldDoubleClickSpeedEncoder", kGroupSpeeds, 6, 1, 200, 0x03, 1, 255},
    {"SldFaderSensitivity", kGroupSpeeds, 5, 1, 90, 0x04, 1, 255},
    {"SldDisplayBrightness", kGroupDisplay, 4, 10, 255, 0x10, 10, 255},
};

// The first model does not request group 5 at all.
constexpr std::uint8_t kKelmGroups[] = {kGroupDevice, kGroupBrightness, kGroupSpeeds, kGroupDisplay};
// Group 5 last: its help text about the ports replaces the one of group 2.
constexpr std::uint8_t kVornGroups[] = {kGroupDevice, kGroupBrightness, kGroupSpeeds, kGroupDisplay, kGroupLayers};

// Builds a title row: only the title and info fields are set, and a non-null TitleOutlet is what
// marks the row as a title in the constructor.
constexpr OptionLine Title(const char* outlet, const char* key, const char* info = nullptr,
                           const char* infoKey = nullptr) {
  return {outlet, key, info, infoKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}
// Builds a slider row: the title fields stay null, and the caption and end labels are optional.
constexpr OptionLine Line(const char* slider, const char* caption, const char* left = nullptr,
                          const char* leftKey = nullptr, const char* right = nullptr,
                          const char* rightKey = nullptr) {
  return {nullptr, nullptr, nullptr, nullptr, slider, caption, left, leftKey, right, rightKey};
}

constexpr OptionLine kKelmLines[] = {
    Title("LblLedRingBrightness", "tOptionsDlgLedRingBrightn"),
    Line("SldBrightnessLED1", "tOptionsDlgLevel1", "LblDark1", "tOptionsDlgDark", "LblBright1", "tOptionsDlgBright"),
    Line("SldBrightnessLED2", "tOptionsDlgLevel2", "LblDark2", "tOptionsDlgDark", "LblBright2", "tOptionsDlgBright"),
    Title("LblKnobBrightness", "tOptionsDlgKnobBrightn"),
    Line("SldBrightnessTact1", "tOptionsDlgLevel1", "LblDark3", "tOptionsDlgDark", "LblBright3", "tOptionsDlgBright"),
    Line("SldBrightnessTact2", "tOptionsDlgLevel2", "LblDark4", "tOptionsDlgDark", "LblBright4", "tOptionsDlgBright"),
    Title("LblBrightness", "tOptionsDlgBrigthn"),
    Line("SldDisplayBrightness", "tOptionsDlgDisplay", "LblDark5", "tOptionsDlgDark", "LblBright5",
         "tOptionsDlgBright"),
    Title("LblDoubleClick", "sDoubleClick", "InfoBtnDoubleClick", "hDoubleClick"),
    Line("SldDoubleClickSpeed", "tOptionsDlgKeys", "LblFast", "tOptionsDlgFast", "LblSlow", "tOptionsDlgSlow"),
    Line("SldDoubleClickSpeedEncoder", "tOptionsDlgEncoders"),
    Title("LblTouchSens", "tOptionsDlgTouchSens"),
    Line("SldFaderSensitivity", "tOptionsDlgFaders", "LblInsensitive", "tOptionsDlgInSensitive", "LblSensitive",
         "tOptionsDlgSensitive"),
};

constexpr OptionLine kVornLines[] = {
    Title("LblLedRingBrightness", "tOptionsDlgBrigthn"),
    Line("SldBrightnessLED2", "tOptionsDlgLeds", "LblDark1", "tOptionsDlgDark", "LblBright1", "tOptionsDlgBright"),
    Line("SldBrightnessEncoder", "tOptionsDlgEncoders"),
    Line("SldBrightnessTact2", "tOptionsDlgKeys"),
    Line("SldDisplayBrightness", "tOptionsDlgDisplay"),
    Title("LblDoubleClick", "sDoubleClick", "InfoBtnDoubleClick", "hDoubleClick"),
    Line("SldDoubleClickSpeed", "tOptionsDlgKeys", "LblFast", "tOptionsDlgFast", "LblSlow", "tOptionsDlgSlow"),
    Line("SldDoubleClickSpeedEncoder", "tOptionsDlgEncoders"),
    Title("LblTouchSens", "tOptionsDlgTouchSens"),
    Line("SldFaderSensitivity", "tOptionsDlgFaders", "LblInsensitive", "tOptionsDlgInSensitive", "LblSensitive",
         "tOptionsDlgSensitive"),
};

std::size_t replySize(std::uint8_t group) {
  for (const auto& [g, size] : kReplySizes)
    if (g == group) return size;
  // A group missing from kReplySizes needs only 4 bytes.
  return 4;
}

// The warning about the ports the computer sees after a change of units.
QString portsWarning(int count) {
  return Text("tOptionsDlgWarningResetMidiPort").replace(QStringLiteral("xxxx"), QString::number(count));
}

}  // namespace

// The model is a function-local static, built once on first use and shared by every window of that
// model.
const OptionsModel& KelmOptionsModel() {
  static const OptionsModel m{"WinOptionsKelm", kKelmGroups, kKelmSliders, kKelmLines, 15, 0, 0, false};
  return m;
}

const OptionsModel& VornOptionsModel() {
  static const OptionsModel m{"WinOptionsVorn", kVornGroups, kVornSliders, kVornLines, 0, -1, 1, true};
  return m;
}

SettingsLifecycle WinOptions::Lifecycle(const OptionsModel& model) {
  SettingsLifecycle l;
  l.readsPresetBank = false;
  l.optionGroups.assign(model.Groups.begin(), model.Groups.end());
  // Group 5 only tells the second model's mode; the controls wait for the rest.
  l.requiredOptionGroups = {kGroupDevice, kGroupBrightness, kGroupSpeeds, kGroupDisplay};
  l.handleOnMainQueue = true;
  l.disableOnClose = false;
  // A close without Save drops the option changes instead of reverting a preset.
  l.discard = DiscardCommand::DropOptionChanges;
  return l;
}

WinOptions::WinOptions(const OptionsModel& model)
    : SettingsWindowBase(model.ClassName, Text("sOptions"), Lifecycle(model)), Model(model) {
  auto* layout = new QVBoxLayout(this);
  LblTitle = MakeLabel(this, "LblTitle", Text("sOptions"));
  QFont titleFont = LblTitle->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  titleFont.setBold(true);
  LblTitle->setFont(titleFont);
  layout->addWidget(LblTitle);
  LblSubTitle = MakeLabel(this, "LblSubTitle", Text("tOptionsDlgTheSameForEvry"));
  LblSubTitle->setWordWrap(true);
  layout->addWidget(LblSubTitle);

  auto* grid = new QGridLayout;
  grid->setColumnStretch(2, 1);
  grid->setColumnMinimumWidth(2, 220);
  int row = 0;
  // A null key gives no label, and a null outlet gives a label with an empty object name.
  auto label = [&](const char* outlet, const char* key) -> QLabel* {
    if (key == nullptr) return nullptr;
    return MakeLabel(this, outlet != nullptr ? outlet : "", Text(key));
  };
  for (const OptionLine& line : Model.Lines) {
    // Title rows span all four grid columns: caption, left label, slider and right label.
    if (line.TitleOutlet != nullptr) {
      auto* title = label(line.TitleOutlet, line.TitleKey);
      QFont bold = title->font();
      bold.setBold(true);
      title->setFont(bold);
      auto* box = new QHBoxLayout;
      box->addWidget(title);
      if (line.InfoOutlet != nullptr) {
        auto* info = new InfoButton(this);
        info->setObjectName(QString::fromLatin1(line.InfoOutlet));
        info->setContent(Text(line.InfoKey));
        box->addWidget(info);
      }
      box->addStretch();
      grid->addLayout(box, row++, 0, 1, 4);
      continue;
    }
    const auto found = std::find_if(Model.Sliders.begin(), Model.Sliders.end(),
                                    [&](const OptionSlider& s) { return std::string(s.Outlet) == line.Slider; });
    // A line naming a slider that the model's table lacks is skipped.
    if (found == Model.Sliders.end()) continue;
    const OptionSlider* def = &*found;
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::fromLatin1(def->Outlet));
    slider->setRange(def->Minimum, def->Maximum);
    // The caption goes in column 0, the right-aligned left label in 1, the slider in 2 (which
    // stretches, at least 220 px) and the right label in 3.
    if (auto* caption = label(nullptr, line.CaptionKey)) grid->addWidget(caption, row, 0);
    if (auto* left = label(line.LeftOutlet, line.LeftKey)) grid->addWidget(left, row, 1, Qt::AlignRight);
    grid->addWidget(slider, row, 2);
    if (auto* right = label(line.RightOutlet, line.RightKey)) grid->addWidget(right, row, 3);
    ++row;
  }
  // Bound in table order, whatever order the layout shows them in: a live
  // command carries its group's sliders in that order.
  for (const OptionSlider& s : Model.Sliders) {
    // Sliders[i] is looked up by object name and matches Model.Sliders[i]; ApplyOptionGroup relies
    // on that index pairing.
    Sliders.push_back(findChild<QSlider*>(QString::fromLatin1(s.Outlet)));
    // kNoByte means the slider is bound to no bank byte; its value comes only from option replies.
    BindSlider(Sliders.back(), kNoByte, Live{s.Live});
  }
  layout->addLayout(grid);

  auto* choices = new QGridLayout;
  int choiceRow = 0;
  // With a DefaultPresets count of 0 the combo is not created, and later code tests
  // CoBActivePreset for null.
  if (Model.DefaultPresets > 0) {
    LblDefaultPreset = MakeLabel(this, "LblDefaultPreset", Text("tOptionsDlgDefauPreset"));
    CoBActivePreset = new QComboBox(this);
    CoBActivePreset->setObjectName(QStringLiteral("CoBActivePreset"));
    // The entries read 1 to N, so combo index i is preset number i + 1, and Save sends the index.
    for (int i = 1; i <= Model.DefaultPresets; ++i) CoBActivePreset->addItem(QString::number(i));
    connect(CoBActivePreset, &QComboBox::activated, this, [this] { CoBActivePresetChanged(); });
    InfoBtnDefaultPreset = new InfoButton(this);
    InfoBtnDefaultPreset->setObjectName(QStringLiteral("InfoBtnDefaultPreset"));
    InfoBtnDefaultPreset->setContent(Text("hStandardPreset"));
    choices->addWidget(LblDefaultPreset, choiceRow, 0);
    choices->addWidget(CoBActivePreset, choiceRow, 1);
    choices->addWidget(InfoBtnDefaultPreset, choiceRow++, 2);
  }
  LblExtensions = MakeLabel(this, "", Text("tOptionsDlgUnits"));
  CoBExtensionCount = new QComboBox(this);
  CoBExtensionCount->setObjectName(QStringLiteral("CoBExtensionCount"));
  // Entries show the unit count plus UnitLabelOffset; with an offset of -1 they read 0 to 7 while
  // index i still means i + 1 units.
  for (int u = 1; u <= kMaxUnits; ++u) CoBExtensionCount->addItem(QString::number(u + Model.UnitLabelOffset));
  // activated fires only on user choices, so loading the count from a reply does not show the
  // warning.
  connect(CoBExtensionCount, &QComboBox::activated, this, [this] { CoBExtensionCountChanged(); });
  InfoBtnExtensions = new InfoButton(this);
  InfoBtnExtensions->setObjectName(QStringLiteral("InfoBtnExtensions"));
  InfoBtnExtensions->setContent(Text("hExtensions"));
  choices->addWidget(LblExtensions, choiceRow, 0);
  choices->addWidget(CoBExtensionCount, choiceRow, 1);
  choices->addWidget(InfoBtnExtensions, choiceRow, 2);
  choices->setColumnStretch(3, 1);
  layout->addLayout(choices);

  LblWarningReset = MakeLabel(this, "LblWarningReset", Text("tOptionsDlgWarningReset"));
  LblWarningReset->setWordWrap(true);
  LblWarningReset->hide();
  layout->addWidget(LblWarningReset);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  BtnFactoryDefault = MakeButton(this, "BtnFactoryDefault", Text("tOptionsDlgFactoryDefs"));
  BtnMidiStudio = MakeButton(this, "BtnMidiStudio", Text("tOptionsDlgMidiSetup"));
  BtnSave->setDefault(true);
  buttons->addWidget(BtnFactoryDefault);
  buttons->addWidget(BtnMidiStudio);
  buttons->addStretch();
  buttons->addWidget(BtnDiscard);
  buttons->addWidget(BtnSave);
  layout->addLayout(buttons);
  connect(BtnFactoryDefault, &QPushButton::clicked, this, [this] { BtnFactoryReset(); });
  connect(BtnMidiStudio, &QPushButton::clicked, this, [this] { BtnMidiStudioClick(); });
  // The MIDI setup button works at any time.
  Switches({BtnFactoryDefault, CoBActivePreset, CoBExtensionCount});

  Begin();
}

QSlider* WinOptions::Slider(const char* outlet) const { return findChild<QSlider*>(QString::fromLatin1(outlet)); }

bool WinOptions::ApplyOptionGroup(std::uint8_t g, std::span<const std::uint8_t> d) {
  // Replies shorter than their group's size are ignored, and the controls keep their values.
  if (d.size() < replySize(g)) return false;
  for (std::size_t i = 0; i < Model.Sliders.size(); ++i) {
    const OptionSlider& s = Model.Sliders[i];
    if (s.Group != g) continue;
    const std::uint8_t b = d[s.Byte];
    const QSignalBlocker quiet(Sliders[i]);  // showing the controller's value previews nothing
    // Bytes below s.Below are shown as s.Substitute. For example, with a Below of 10 a byte of 4
    // is shown as the substitute, which QSlider clamps to its maximum.
    Sliders[i]->setValue(b < s.Below ? s.Substitute : b);
  }
  if (g == kGroupDevice) {
    if (CoBActivePreset != nullptr) {
      // An active preset at or beyond the combo's count falls back to index 0.
      activePresetOld = d[4] < Model.DefaultPresets ? d[4] : 0;
      CoBActivePreset->setCurrentIndex(activePresetOld);
    }
    // A count of 3 selects index 2, and 0 or 9 falls back to 1 unit.
    extensionCountOld = d[5] >= 1 && d[5] <= kMaxUnits ? d[5] : 1;
    CoBExtensionCount->setCurrentIndex(extensionCountOld - 1);
    LblWarningReset->hide();
    // The help names the ports for the unit count plus HelpUnitOffset.
    SetExtensionsHelp(extensionCountOld + Model.HelpUnitOffset);
  } else if (g == kGroupLayers && Model.ReadsLayers) {
    optsLowLayersActiveOld = d[4] == 1;
    // In two-workstation mode the controller offers all sixteen ports.
    if (optsLowLayersActiveOld) SetExtensionsHelp(16);
  }
  return true;
}

void WinOptions::SetExtensionsHelp(int count) {
  InfoBtnExtensions->setContent(Text("hExtensions") + QStringLiteral("\r\n\r\n") + portsWarning(count));
}

void WinOptions::CoBExtensionCountChanged() { LblWarningReset->show(); }

void WinOptions::BtnFactoryReset() {
  const auto device = Device();
  if (!device) return;
  // Sends the factory reset, then asks again for every option group so the controls show the
  // restored values.
  device->SendCommand({0x20, 0x35});
  RequestOptions();
}

void WinOptions::BtnMidiStudioClick() { OpenMidiSetup(this); }

bool WinOptions::SaveSettings() {
  const auto device = Device();
  if (!device) return true;
  // The store command always goes first, before the preset and unit commands.
  device->SendCommand({0x20, 0x01});
  if (CoBActivePreset != nullptr && CoBActivePreset->isEnabled()) {
    // Sends the zero-based combo index, so the entry "3" sends 2.
    device->SendCommand({0x20, 0x02, static_cast<std::uint8_t>(CoBActivePreset->currentIndex())});
    platform::NotificationCenter::defaultCenter().post(EventKeys::RefreshPresetCombo, {});
  }
  // While the model reads group 5 and the two-workstation mode is on, no unit count is sent.
  if (CoBExtensionCount->isEnabled() && !(Model.ReadsLayers && optsLowLayersActiveOld)) {
    const int u = CoBExtensionCount->currentIndex() + 1;
    // More units than before: the computer will see new ports. The window
    // closes at once, so the alert stands over the main window.
    if (u > extensionCountOld) {
      AlertSpec alert;
      alert.message = Text("sWarning") + QStringLiteral("!");
      alert.informative = portsWarning(u);
      dialogs().ShowAlert(nullptr, alert);
    }
    device->SendCommand({0x20, 0x05, static_cast<std::uint8_t>(u)});
  }
  return true;
}

// Each model's window is just WinOptions over that model's static tables.
WinOptionsKelm::WinOptionsKelm() : WinOptions(KelmOptionsModel()) {}
WinOptionsVorn::WinOptionsVorn() : WinOptions(VornOptionsModel()) {}

}  // namespace trimvane
