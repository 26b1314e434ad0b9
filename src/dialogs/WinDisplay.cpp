#include "dialogs/WinDisplay.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

#include "link/Brix.h"
#include "model/Models.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

constexpr std::uint8_t kPreview = 0xD2;

// The display flags of byte 50, one box a bit; bit 7 has no box and is
// always written 0.
struct FlagBit {
  int bit;
  QCheckBox* WinDisplay::*box;
  bool tickedWhenSet;  // else the box is ticked while its bit is clear
};
constexpr FlagBit kFlags[] = {
    {0, &WinDisplay::ChkShowLine1, false},       {1, &WinDisplay::ChkShowLine2, false},
    {2, &WinDisplay::ChkFlipLines, true},        {3, &WinDisplay::ChkEncoderFunction, false},
    {4, &WinDisplay::ChkTrackNo, false},         {5, &WinDisplay::ChkNewDisplayStyle, true},
    {6, &WinDisplay::ChkShowSelected, true},
};

// What an unconfigured preset (0xFF in byte 42) starts with: clipping on,
// automatic drop on, mono, drop speed 100, every line, function and number
// shown, no swap, old style, selected track not shown.
constexpr std::pair<int, std::uint8_t> kDefaults[] = {
    {WinDisplay::ByteClipping, 1}, {WinDisplay::ByteAutoDrop, 1}, {WinDisplay::ByteStereo, 0},
    {WinDisplay::ByteDropSpeed, 100}, {WinDisplay::ByteFlags, 0},
};
constexpr std::uint8_t kUnconfigured = 0xFF;

SettingsLifecycle displayLifecycle() {
  SettingsLifecycle l;
  // The controls are filled as work of their own on the main queue.
  l.handleOnMainQueue = true;
  return l;
}

}  // namespace

WinDisplay::WinDisplay() : SettingsWindowBase("WinDisplay", QStringLiteral("Display"), displayLifecycle()) {
  RadioMono = MakeRadio(this, "RadioMono", QStringLiteral("Mono"));
  RadioStereo = MakeRadio(this, "RadioStereo", QStringLiteral("Stereo"));
  BtnTest = MakeButton(this, "BtnTest", QStringLiteral("Test"));
  ChkShowClipping = MakeCheck(this, "ChkShowClipping", Text("tDisplayDlgShowClipping"));
  ChkAutoDrop = MakeCheck(this, "ChkAutoDrop", Text("tDisplayDlgAutoDrop"));
  ChkShowLine1 = MakeCheck(this, "ChkShowLine1", Text("tDisplayDlgShowLine1"));
  ChkShowLine2 = MakeCheck(this, "ChkShowLine2", Text("tDisplayDlgShowLine2"));
  ChkFlipLines = MakeCheck(this, "ChkFlipLines", Text("tDisplayFlipLines"));
  ChkEncoderFunction = MakeCheck(this, "ChkEncoderFunction", Text("tDisplayEncoderFunction"));
  ChkTrackNo = MakeCheck(this, "ChkTrackNo", Text("tDisplayTrackNo"));
  ChkNewDisplayStyle = MakeCheck(this, "ChkNewDisplayStyle", Text("vAlternateStyle"));
  ChkShowSelected = MakeCheck(this, "ChkShowSelected", Text("vShowSelectedTrack"));
  SldDropSpeed = new QSlider(Qt::Horizontal, this);
  SldDropSpeed->setObjectName(QStringLiteral("SldDropSpeed"));
  SldDropSpeed->setRange(DropSpeedMin, DropSpeedMax);
  SldDropSpeed->setMinimumWidth(180);
  LblSpeed = MakeLabel(this, "LblSpeed", Text("tOptionsDlgSpeed"));
  LblFast = MakeLabel(this, "LblFast", Text("tOptionsDlgFast"));
  LblSlow = MakeLabel(this, "LblSlow", Text("tOptionsDlgSlow"));

  // The first model's displays have two plain lines: its window hides the
  // other flags, yet keeps their bits as read.
  if (std::dynamic_pointer_cast<Kelm>(Device()))
    for (QCheckBox* box : {ChkEncoderFunction, ChkTrackNo, ChkNewDisplayStyle, ChkShowSelected}) box->hide();

  BindCheck(ChkShowClipping, ByteClipping, 1, 0, false);
  BindCheck(ChkAutoDrop, ByteAutoDrop, 1, 0, false);
  BindRadios(ByteStereo, {{RadioMono, 0}, {RadioStereo, 1}}, RadioStereo);
  BindSlider(SldDropSpeed, ByteDropSpeed, {}, [](std::uint8_t b) {
    return b >= DropSpeedMin && b <= DropSpeedMax ? int{b} : DropSpeedSubstitute;
  });
  BindValue(ByteFlags, [this] { return flagsFromBoxes(); }, [this](std::uint8_t b) { showFlags(b); });
  for (const FlagBit& f : kFlags) Switches({this->*f.box});
  Switches({BtnTest});

  // Every box and radio stores all of the window's bytes from the controls
  // (a substitute shown for an odd byte becomes its value then); the slider
  // stores only its own.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{ChkShowClipping, ChkAutoDrop, RadioMono,
                                                                     RadioStereo})
    connect(b, &QAbstractButton::clicked, this, [this] { StoreControls(); });
  for (const FlagBit& f : kFlags) connect(this->*f.box, &QAbstractButton::clicked, this, [this] { StoreControls(); });
  connect(SldDropSpeed, &QSlider::valueChanged, this, [this] {
    if (rawBankData) SendPreview();
  });
  connect(BtnTest, &QPushButton::clicked, this, [this] { BtnTestClick(); });

  // Layout: meters, display lines, then Test and the two buttons.
  auto* layout = new QVBoxLayout(this);
  auto* meters = new QGroupBox(this);
  auto* m = new QVBoxLayout(meters);
  m->addWidget(ChkShowClipping);
  m->addWidget(ChkAutoDrop);
  auto* metering = new QHBoxLayout;
  metering->addWidget(RadioMono);
  metering->addWidget(RadioStereo);
  metering->addStretch(1);
  m->addLayout(metering);
  auto* speed = new QHBoxLayout;
  speed->addWidget(LblSpeed);
  speed->addSpacing(6);
  speed->addWidget(LblFast);
  speed->addWidget(SldDropSpeed, 1);
  speed->addWidget(LblSlow);
  m->addLayout(speed);
  layout->addWidget(meters);
  auto* lines = new QGroupBox(this);
  auto* l = new QVBoxLayout(lines);
  for (const FlagBit& f : kFlags) l->addWidget(this->*f.box);
  layout->addWidget(lines);
  auto* buttons = SaveDiscardRow();
  buttons->insertWidget(0, BtnTest);
  layout->addLayout(buttons);

  Begin();
}

std::uint8_t WinDisplay::flagsFromBoxes() const {
  std::uint8_t flags = 0;
  for (const FlagBit& f : kFlags)
    if ((this->*f.box)->isChecked() == f.tickedWhenSet) flags = static_cast<std::uint8_t>(flags | 1u << f.bit);
  return flags;
}

void WinDisplay::showFlags(std::uint8_t flags) {
  for (const FlagBit& f : kFlags) {
    QCheckBox* box = this->*f.box;
    const QSignalBlocker block(box);
    box->setChecked(((flags >> f.bit) & 1) == (f.tickedWhenSet ? 1 : 0));
  }
}

void WinDisplay::ShowBankData() {
  // An unconfigured preset takes the defaults into the copy, so that the
  // first preview and Save carry them.
  if (rawBankData && (*rawBankData)[ByteClipping] == kUnconfigured)
    for (auto [byte, value] : kDefaults) (*rawBankData)[static_cast<std::size_t>(byte)] = value;
  SettingsWindowBase::ShowBankData();
}

void WinDisplay::StoreControls() {
  if (!rawBankData) return;
  auto& b = *rawBankData;
  b[ByteClipping] = ChkShowClipping->isChecked() ? 1 : 0;
  b[ByteAutoDrop] = ChkAutoDrop->isChecked() ? 1 : 0;
  b[ByteStereo] = RadioStereo->isChecked() ? 1 : 0;
  b[ByteFlags] = flagsFromBoxes();
  SendPreview();
}

void WinDisplay::SendPreview() {
  if (!rawBankData) return;
  const auto& b = *rawBankData;
  SendLive({0x26, kPreview, b[ByteClipping], b[ByteAutoDrop], b[ByteStereo], b[ByteDropSpeed], b[ByteFlags]});
}

void WinDisplay::BtnTestClick() { SendLive({0x0A, 0x20}); }

bool WinDisplay::SaveSettings() {
  if (!rawBankData) return true;
  SendPreview();
  WriteBanks();
  return true;
}

}  // namespace trimvane
