/*
 * Builds two help windows from labels and buttons whose texts come from Text keys. WinHelp stacks
 * a title, three headed paragraphs and three buttons in one fixed-width column. Its buttons open
 * the manuals, or web pages whose addresses are read from the settings at click time.
 * WinConnectionHelp shows eight numbered buttons in a two-by-four grid, each simulating a key
 * press on the current device.
 */
#include "app/WinHelp.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/AppDelegate.h"
#include "platform/Settings.h"
#include "ui/DesktopActions.h"
#include "ui/Shared.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {
// A bold label showing the text of key.
QLabel* heading(QWidget* parent, const char* name, const char* key) {
  auto* l = MakeLabel(parent, name, Text(key));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}
// Wrapping lets a long text grow the window's height instead of its fixed width.
QLabel* paragraph(QWidget* parent, const char* name, const char* key) {
  auto* l = MakeLabel(parent, name, Text(key));
  l->setWordWrap(true);
  return l;
}
}  // namespace

WinHelp::WinHelp() : WindowBase("WinHelp", Text("sHelp")) {
  auto* layout = new QVBoxLayout(this);
  LblTitle = heading(this, "LblTitle", "sHelp");
  QFont f = LblTitle->font();
  f.setPointSizeF(f.pointSizeF() * 1.5);
  LblTitle->setFont(f);
  LblHelpYoursTitle = heading(this, "LblHelpYoursTitle", "sHelpDlgHelpYourself");
  LblHelpYours = paragraph(this, "LblHelpYours", "sHelpDlgHelpYourselfText");
  BtnManual = MakeButton(this, "BtnManual", Text("sManual"));
  LblContactUsTitle = heading(this, "LblContactUsTitle", "sHelpDlgContactUs");
  LblContactUs = paragraph(this, "LblContactUs", "sHelpDlgContactUsText");
  BtnContactUs = MakeButton(this, "BtnContactUs", Text("sHelpDlgContactUs"));
  LblFeedbackTitle = heading(this, "LblFeedbackTitle", "sHelpDlgFeedbackBugs");
  LblFeedback = paragraph(this, "LblFeedback", "sHelpDlgFeedbackBugsText");
  BtnZelvaroWeb = MakeButton(this, "BtnZelvaroWeb", Text("sZelvaroWeb"));
  for (QWidget* w : std::initializer_list<QWidget*>{LblTitle, LblHelpYoursTitle, LblHelpYours, BtnManual,
                                                    LblContactUsTitle, LblContactUs, BtnContactUs, LblFeedbackTitle,
                                                    LblFeedback, BtnZelvaroWeb})
    layout->addWidget(w);
  connect(BtnManual, &QPushButton::clicked, this, [this] { BtnManualClick(); });
  connect(BtnContactUs, &QPushButton::clicked, this, [this] { BtnContactUsClick(); });
  connect(BtnZelvaroWeb, &QPushButton::clicked, this, [this] { BtnZelvaroWebClick(); });
  // The fixed width is what makes the wrapping paragraphs break into lines.
  setFixedWidth(460);
}

void WinHelp::BtnManualClick() { OpenManuals(this); }

// The address is read from the settings on each click.
void WinHelp::BtnContactUsClick() { OpenWebPage(this, platform::settings().text("web/ContactPage")); }

void WinHelp::BtnZelvaroWebClick() { OpenWebPage(this, platform::settings().text("web/HomePage")); }

WinConnectionHelp::WinConnectionHelp() : WindowBase("WinConnectionHelp", Text("sConnectionHelp")) {
  auto* layout = new QVBoxLayout(this);
  LblTitle = heading(this, "LblTitle", "sConnectionHelp");
  LblPressToSimluate = paragraph(this, "LblPressToSimluate", "sConnectionHelpPressToSim");
  layout->addWidget(LblTitle);
  layout->addWidget(LblPressToSimluate);
  auto* grid = new QGridLayout();
  // Button k goes to Btn[k - 1], at row (k - 1) / 4 and column (k - 1) % 4. For example, k = 6
  // gives Btn[5] at row 1, column 1.
  for (int k = 1; k <= 8; ++k) {
    const std::string name = "Btn" + std::to_string(k);
    Btn[k - 1] = MakeButton(this, name.c_str(), QString::number(k));
    connect(Btn[k - 1], &QPushButton::clicked, this, [this, k] { BtnPress(k); });
    grid->addWidget(Btn[k - 1], (k - 1) / 4, (k - 1) % 4);
  }
  layout->addLayout(grid);
}

// Button k sends key index k - 1 (0 to 7); nothing happens while no device is current.
void WinConnectionHelp::BtnPress(int k) {
  if (Shared::CurrentDevice) Shared::CurrentDevice->SimulateButtonPress(static_cast<std::uint8_t>(k - 1));
}

}  // namespace trimvane
