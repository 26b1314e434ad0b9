#include "dialogs/WinOptions.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DialogService.h"
#include "app/InfoButton.h"
#include "app/Shared.h"
#include "app/Texts.h"
#include "link/EventKeys.h"
#include "link/Funcs.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

namespace {

constexpr std::uint8_t kGroupDevice = 2, kGroupBrightness = 3, kGroupSpeeds = 4, kGroupLayers = 5,
                       kGroupDisplay = 16;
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

constexpr std::uint8_t kKelmGroups[] = {kGroupDevice, kGroupBrightness, kGroupSpeeds, kGroupDisplay};
// Group 5 last: its help text about the ports replaces the one of group 2.
constexpr std::uint8_t kVornGroups[] = {kGroupDevice, kGroupBrightness, kGroupSpeeds, kGroupDisplay, kGroupLayers};

constexpr OptionLine Title(const char* outlet, const char* key, const char* info = nullptr,
                           const char* infoKey = nullptr) {
  return {outlet, key, info, infoKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}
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
  return 4;
}

// The warning about the ports the computer sees after a change of units.
QString portsWarning(int count) {
  return Text("tOptionsDlgWarningResetMidiPort").replace(QStringLiteral("xxxx"), QString::number(count));
}

}  // namespace

const OptionsModel& KelmOptionsModel() {
  static const OptionsModel m{"WinOptionsKelm", kKelmGroups, kKelmSliders, kKelmLines, 15, 0, 0, false};
  return m;
}

const OptionsModel& VornOptionsModel() {
  static const OptionsModel m{"WinOptionsVorn", kVornGroups, kVornSliders, kVornLines, 0, -1, 1, true};
  return m;
}

WinOptions::WinOptions(const OptionsModel& model) : OptionWindowBase(model.ClassName, Text("sOptions")), Model(model) {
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
  auto label = [&](const char* outlet, const char* key) -> QLabel* {
    if (key == nullptr) return nullptr;
    QLabel* l = MakeLabel(this, outlet != nullptr ? outlet : "", Text(key));
    if (outlet != nullptr) outlets_[outlet] = l;
    return l;
  };
  for (const OptionLine& line : Model.Lines) {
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
    if (found == Model.Sliders.end()) continue;
    const OptionSlider* spec = &*found;
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::fromLatin1(spec->Outlet));
    slider->setRange(spec->Minimum, spec->Maximum);
    connect(slider, &QSlider::valueChanged, this, [this, spec] { SliderChanged(*spec); });
    if (auto* caption = label(nullptr, line.CaptionKey)) grid->addWidget(caption, row, 0);
    if (auto* left = label(line.LeftOutlet, line.LeftKey)) grid->addWidget(left, row, 1, Qt::AlignRight);
    grid->addWidget(slider, row, 2);
    if (auto* right = label(line.RightOutlet, line.RightKey)) grid->addWidget(right, row, 3);
    ++row;
  }
  // Table order, whatever order the layout shows them in.
  for (const OptionSlider& s : Model.Sliders) Sliders.push_back(findChild<QSlider*>(QString::fromLatin1(s.Outlet)));
  layout->addLayout(grid);

  auto* choices = new QGridLayout;
  int choiceRow = 0;
  if (Model.DefaultPresets > 0) {
    LblDefaultPreset = MakeLabel(this, "LblDefaultPreset", Text("tOptionsDlgDefauPreset"));
    CoBActivePreset = new QComboBox(this);
    CoBActivePreset->setObjectName(QStringLiteral("CoBActivePreset"));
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
  for (int u = 1; u <= kMaxUnits; ++u) CoBExtensionCount->addItem(QString::number(u + Model.UnitLabelOffset));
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
  BtnDiscard = MakeButton(this, "BtnDiscard", Text("sDiscard"));
  BtnSave = MakeButton(this, "BtnSave", Text("sSave"));
  BtnSave->setDefault(true);
  buttons->addWidget(BtnFactoryDefault);
  buttons->addWidget(BtnMidiStudio);
  buttons->addStretch();
  buttons->addWidget(BtnDiscard);
  buttons->addWidget(BtnSave);
  layout->addLayout(buttons);
  connect(BtnFactoryDefault, &QPushButton::clicked, this, [this] { BtnFactoryReset(); });
  connect(BtnMidiStudio, &QPushButton::clicked, this, [this] { BtnMidiStudioClick(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  connect(BtnDiscard, &QPushButton::clicked, this, [this] { BtnDiscardClick(); });

  EnableControls(false);
  ObserveReplies();
  RequestOptions();
}

QSlider* WinOptions::Slider(const char* outlet) const { return findChild<QSlider*>(QString::fromLatin1(outlet)); }

void WinOptions::EnableControls(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{BtnSave, BtnDiscard, BtnFactoryDefault, CoBActivePreset,
                                                     CoBExtensionCount})
    if (w != nullptr) w->setEnabled(on);
  for (QSlider* s : Sliders) s->setEnabled(on);
}

void WinOptions::RequestOptions() {
  if (!Shared::CurrentDevice) return;
  for (std::uint8_t g : Model.Groups) Shared::CurrentDevice->SendCommand({0x21, g});
}

void WinOptions::HandleOptionReply(std::span<const std::uint8_t> d) {
  if (d.size() < 4 || d[1] != 0x2A || d[2] != 0x21) return;
  const std::uint8_t g = d[3];
  const bool read = std::find(Model.Groups.begin(), Model.Groups.end(), g) != Model.Groups.end();
  if (read && d.size() < replySize(g)) return;
  if (read) {
    for (std::size_t i = 0; i < Model.Sliders.size(); ++i) {
      const OptionSlider& s = Model.Sliders[i];
      if (s.Group != g) continue;
      const std::uint8_t b = d[s.Byte];
      const QSignalBlocker quiet(Sliders[i]);  // showing the controller's value previews nothing
      Sliders[i]->setValue(b < s.Below ? s.Substitute : b);
    }
    switch (g) {
      case kGroupDevice: {
        if (CoBActivePreset != nullptr) {
          activePresetOld = d[4] < Model.DefaultPresets ? d[4] : 0;
          CoBActivePreset->setCurrentIndex(activePresetOld);
        }
        extensionCountOld = d[5] >= 1 && d[5] <= kMaxUnits ? d[5] : 1;
        CoBExtensionCount->setCurrentIndex(extensionCountOld - 1);
        LblWarningReset->hide();
        SetExtensionsHelp(extensionCountOld + Model.HelpUnitOffset);
        Loaded1 = true;
        break;
      }
      case kGroupBrightness: Loaded2 = true; break;
      case kGroupSpeeds: Loaded3 = true; break;
      case kGroupDisplay: Loaded4 = true; break;
      case kGroupLayers:
        optsLowLayersActiveOld = d[4] == 1;
        // In two-workstation mode the controller shows all sixteen ports.
        if (optsLowLayersActiveOld) SetExtensionsHelp(16);
        break;
      default: break;
    }
  }
  EnableControls(Loaded1 && Loaded2 && Loaded3 && Loaded4);
}

void WinOptions::SetExtensionsHelp(int count) {
  InfoBtnExtensions->setContent(Text("hExtensions") + QStringLiteral("\r\n\r\n") + portsWarning(count));
}

void WinOptions::SliderChanged(const OptionSlider& slider) { SendOptionLive(slider.Live); }

void WinOptions::SendOptionLive(std::uint8_t live) {
  if (!Shared::CurrentDevice) return;
  std::vector<std::uint8_t> payload{0x26, live};
  for (std::size_t i = 0; i < Model.Sliders.size(); ++i)
    if (Model.Sliders[i].Live == live) payload.push_back(static_cast<std::uint8_t>(Sliders[i]->value()));
  Shared::CurrentDevice->SendCommand(payload);
}

void WinOptions::CoBExtensionCountChanged() { LblWarningReset->show(); }

void WinOptions::BtnFactoryReset() {
  if (!Shared::CurrentDevice) return;
  Shared::CurrentDevice->SendCommand({0x20, 0x35});
  RequestOptions();
}

void WinOptions::BtnMidiStudioClick() { Zeugs::OpenAudioMidiSetup(); }

void WinOptions::SaveSettings() {
  if (!Shared::CurrentDevice) return;
  Brix& device = *Shared::CurrentDevice;
  device.SendCommand({0x20, 0x01});
  if (CoBActivePreset != nullptr && CoBActivePreset->isEnabled()) {
    device.SendCommand({0x20, 0x02, static_cast<std::uint8_t>(CoBActivePreset->currentIndex())});
    platform::NotificationCenter::defaultCenter().post(EventKeys::RefreshPresetCombo, {});
  }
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
    device.SendCommand({0x20, 0x05, static_cast<std::uint8_t>(u)});
  }
}

void WinOptions::SendDiscardCommand() {
  if (Shared::CurrentDevice) Shared::CurrentDevice->SendCommand({0x20, 0x34});
}

WinOptionsKelm::WinOptionsKelm() : WinOptions(KelmOptionsModel()) {}
WinOptionsVorn::WinOptionsVorn() : WinOptions(VornOptionsModel()) {}

}  // namespace trimvane
