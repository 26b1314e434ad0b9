/*
 * Binds five check boxes, built from one table, to bank bytes 32 to 40 of the preset copy. A click
 * on any box rewrites all five bytes from the boxes, and nothing goes out until Save. Save sends
 * the five bytes in table order behind 0x26 and the 0xD1 command, then writes the banks.
 */
#include "dialogs/WinCompatibility.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <vector>

#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

constexpr std::uint8_t kCompatibility = 0xD1;

// Each option's box and bank byte, in the order the Save command carries
// them.
struct Option {
  // This is a pointer to the window's member, so the loop can create each box and store it into
  // its named field.
  QCheckBox* WinCompatibility::*box;
  const char* name;
  const char* title;
  int byte;
};
constexpr Option kOptions[] = {
    {&WinCompatibility::ChkPan, "ChkPan", "Pan", 32},
    {&WinCompatibility::Chk1to8, "Chk1to8", "Keys 1 to 8", 34},
    {&WinCompatibility::ChkEQ, "ChkEQ", "EQ", 36},
    {&WinCompatibility::ChkAssignableRings, "ChkAssignableRings", "Assignable rings", 38},
    {&WinCompatibility::ChkAssignable12Magic, "ChkAssignable12Magic", "Assignable 1-2 magic", 40},
};

SettingsLifecycle compatibilityLifecycle() {
  SettingsLifecycle l;
  // Discard closes the window also while it waits for the bank.
  l.alwaysEnabled = {"BtnDiscard"};
  return l;
}

}  // namespace

WinCompatibility::WinCompatibility()
    : SettingsWindowBase("WinCompatibility", Text("sCompatibility"), compatibilityLifecycle()) {
  LblTitle = MakeHeading(this, "LblTitle", Text("sCompatibility"));
  LblDescription = MakeLabel(this, "LblDescription", Text("tCompatibilitySelect"));
  LblDescription->setWordWrap(true);
  LblWarning = MakeLabel(this, "LblWarning", Text("tCompatibilityWarning"));
  LblWarning->setWordWrap(true);
  InfoBtnComp = new InfoButton(this);
  InfoBtnComp->setObjectName(QStringLiteral("InfoBtnComp"));
  InfoBtnComp->setContent(Text("tCompatibilityHelp"));

  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(LblTitle);
  head->addStretch(1);
  head->addWidget(InfoBtnComp);
  layout->addLayout(head);
  layout->addWidget(LblDescription);
  for (const Option& o : kOptions) {
    auto* box = new QCheckBox(QString::fromLatin1(o.title), this);
    box->setObjectName(QString::fromLatin1(o.name));
    this->*o.box = box;
    BindCheck(box, o.byte, 1, 0, false);
    connect(box, &QAbstractButton::clicked, this, [this] { StoreChecks(); });
    layout->addWidget(box);
  }
  layout->addWidget(LblWarning);
  layout->addSpacing(8);
  layout->addLayout(SaveDiscardRow());
  setMinimumWidth(360);

  Begin();
}

void WinCompatibility::StoreChecks() {
  if (!rawBankData) return;
  for (const Option& o : kOptions)
    (*rawBankData)[static_cast<std::size_t>(o.byte)] = (this->*o.box)->isChecked() ? 1 : 0;
}

bool WinCompatibility::SaveSettings() {
  // Without a bank copy nothing is sent or written, and Save still returns true.
  if (!rawBankData) return true;
  // For example, Pan and EQ ticked with the rest clear gives 26 D1 01 00 01 00 00.
  std::vector<std::uint8_t> payload{0x26, kCompatibility};
  for (const Option& o : kOptions) payload.push_back((*rawBankData)[static_cast<std::size_t>(o.byte)]);
  // The live command goes out before WriteBanks writes the bank back.
  SendLive(payload);
  WriteBanks();
  return true;
}

}  // namespace trimvane
