#include "dialogs/WinEQ.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "link/Brix.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

constexpr int kModeByte = 8;
constexpr std::uint8_t kLiveEQMode = 0x06;

SettingsLifecycle eqLifecycle() {
  SettingsLifecycle l;
  // Replies and MIDI input are heard but change nothing here.
  l.observesHid = true;
  l.observesMidi = true;
  return l;
}

}  // namespace

WinEQ::WinEQ() : SettingsWindowBase("WinEQ", QStringLiteral("EQ"), eqLifecycle()) {
  RadioKnob = MakeRadio(this, "RadioKnob", Text("tEQDlgKnobFunc"));
  RadioToggleThree = MakeRadio(this, "RadioToggleThree", Text("tEQDlgToggle3"));
  RadioToggleNormal = MakeRadio(this, "RadioToggleNormal", Text("tEQDlgToggle22"));
  BtnHelpEQMode = new InfoButton(this);
  BtnHelpEQMode->setObjectName(QStringLiteral("BtnHelpEQMode"));
  BtnHelpEQMode->setContent(Text("tEQDlgSettingsWill"));

  // A value the radios do not stand for shows as toggle normal and stays in
  // the byte until the user chooses.
  BindRadios(kModeByte, {{RadioKnob, 0}, {RadioToggleThree, 1}, {RadioToggleNormal, 2}}, RadioToggleNormal);
  for (QRadioButton* radio : {RadioKnob, RadioToggleThree, RadioToggleNormal})
    connect(radio, &QRadioButton::clicked, this, [this] { RadioGrpEQ(); });

  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* radios = new QVBoxLayout;
  for (QRadioButton* radio : {RadioKnob, RadioToggleThree, RadioToggleNormal}) radios->addWidget(radio);
  head->addLayout(radios, 1);
  head->addWidget(BtnHelpEQMode, 0, Qt::AlignTop);
  layout->addLayout(head);
  layout->addSpacing(12);
  layout->addLayout(SaveDiscardRow());
  setMinimumWidth(320);
  Begin();
}

void WinEQ::RadioGrpEQ() {
  // The row has stored the chosen value in the copy already.
  if (!rawBankData) return;
  const std::uint8_t m = RadioKnob->isChecked() ? 0 : RadioToggleThree->isChecked() ? 1 : 2;
  SendLive({0x26, kLiveEQMode, m, 0x00});
}

bool WinEQ::SaveSettings() {
  WriteBanks();
  if (const auto device = Device(); device && rawBankData && PresetBankNumber()) device->RequestEQShiftDisabled();
  return true;
}

}  // namespace trimvane
