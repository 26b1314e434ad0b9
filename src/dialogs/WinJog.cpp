#include "dialogs/WinJog.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

constexpr int kShuttleByte = 10, kJogByte = 12;
constexpr std::uint8_t kLiveShuttle = 0xB1, kLiveJog = 0xB2;

SettingsLifecycle jogLifecycle() {
  SettingsLifecycle l;
  l.observesHid = true;
  l.observesMidi = true;
  // Discard closes the window also while it waits for its bank.
  l.alwaysEnabled = {"BtnDiscard"};
  return l;
}

// The knob-function text is shared with the code editors' row names, which
// write it in lower case; as a radio title it starts a sentence.
QString titleCase(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

QLabel* heading(QWidget* parent, const QString& text) {
  auto* label = MakeLabel(parent, "", text);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

WinJog::WinJog() : SettingsWindowBase("WinJog", QStringLiteral("Jog / Shuttle"), jogLifecycle()) {
  LblMode1 = MakeLabel(this, "LblMode1", Text("sMode"));
  LblMode2 = MakeLabel(this, "LblMode2", Text("sMode"));
  RadioShuttleEncoder = MakeRadio(this, "RadioShuttleEncoder", QStringLiteral("Encoder"));
  RadioShuttleKnob = MakeRadio(this, "RadioShuttleKnob", titleCase(Text("tJogShutDlgKnobFunc")));
  RadioShuttleEmulate = MakeRadio(this, "RadioShuttleEmulate", Text("tJogShutDlgEmuJog"));
  RadioJogEncoder = MakeRadio(this, "RadioJogEncoder", QStringLiteral("Encoder"));
  RadioJogKnob = MakeRadio(this, "RadioJogKnob", titleCase(Text("tJogShutDlgKnobFunc")));
  InfoBtnEmulateJog = new InfoButton(this);
  InfoBtnEmulateJog->setObjectName(QStringLiteral("InfoBtnEmulateJog"));
  InfoBtnEmulateJog->setContent(Text("hEmulateJog"));

  // Each group previews its byte on every choice, the radio already on
  // included; a byte the radios do not stand for shows as encoder.
  BindRadios(kShuttleByte, {{RadioShuttleEncoder, 0}, {RadioShuttleEmulate, 1}, {RadioShuttleKnob, 2}},
             RadioShuttleEncoder, Live{kLiveShuttle});
  BindRadios(kJogByte, {{RadioJogEncoder, 0}, {RadioJogKnob, 1}}, RadioJogEncoder, Live{kLiveJog});

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(heading(this, QStringLiteral("Shuttle")), 0, 0);
  grid->addWidget(heading(this, QStringLiteral("Jog")), 0, 2);
  grid->addWidget(LblMode1, 1, 0);
  grid->addWidget(LblMode2, 1, 2);
  grid->addWidget(RadioShuttleEncoder, 2, 0);
  auto* emulate = new QHBoxLayout;
  emulate->addWidget(RadioShuttleEmulate);
  emulate->addWidget(InfoBtnEmulateJog);
  emulate->addStretch(1);
  grid->addLayout(emulate, 3, 0);
  grid->addWidget(RadioShuttleKnob, 4, 0);
  grid->addWidget(RadioJogEncoder, 2, 2);
  grid->addWidget(RadioJogKnob, 3, 2);
  grid->setColumnMinimumWidth(1, 24);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  layout->addSpacing(12);
  layout->addStretch(1);
  layout->addLayout(SaveDiscardRow());
  setMinimumWidth(420);
  Begin();
}

}  // namespace trimvane
