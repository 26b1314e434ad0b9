/*
 * Edits the colour-lighting bytes of the preset's bank copy through bound controls and a swatch
 * button. The mode radios and the speed slider change their byte and send its live command at
 * once. A colour picked in the non-modal colour dialog becomes the well's colour and restarts a
 * timer. Only when that timer fires are the three colour bytes written and sent, and only for the
 * second model. Save sends a colour still waiting, writes the banks and, with a preset bank
 * number, calls the device's RequestEQShiftDisabled; closing takes the dialog down and drops the
 * waiting colour.
 */
#include "dialogs/WinColors.h"

#include <QColorDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "link/Brix.h"
#include "model/Models.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

// These are the second bytes of the live commands after 0x26: mode carries the mode and a zero,
// speed the speed byte and a zero, colour the three colour bytes.
constexpr std::uint8_t kModeCommand = 0xE1, kSpeedCommand = 0xE3, kColorCommand = 0xE4;
constexpr QSize kSwatch(56, 22);

SettingsLifecycle colorsLifecycle() { return {}; }

}  // namespace

WinColors::WinColors() : SettingsWindowBase("WinColors", Text("vColors"), colorsLifecycle()) {
  LblTitle = MakeHeading(this, "LblTitle", Text("vColors"));
  LblMode = MakeLabel(this, "LblMode", Text("vMode"));
  LblSpeed = MakeLabel(this, "LblSpeed", Text("tOptionsDlgSpeed"));
  LblFixedColor = MakeLabel(this, "LblFixedColor", Text("vFixedColor"));
  LblMidiControlled = MakeLabel(this, "LblMidiControlled", Text("vColorsDlgDAWColours"));
  RadioModeOff = MakeRadio(this, "RadioModeOff", Text("vOff"));
  RadioModeFixedColor = MakeRadio(this, "RadioModeFixedColor", Text("vFixedColor"));
  RadioModeRainbow = MakeRadio(this, "RadioModeRainbow", Text("vRainbow"));
  SldRainbowSpeed = new QSlider(Qt::Horizontal, this);
  SldRainbowSpeed->setObjectName(QStringLiteral("SldRainbowSpeed"));
  SldRainbowSpeed->setRange(SpeedMin, SpeedMax);
  SldRainbowSpeed->setMinimumWidth(180);
  ChkMidiControlled = new QCheckBox(Text("vMidiControlled"), this);
  ChkMidiControlled->setObjectName(QStringLiteral("ChkMidiControlled"));
  LblMidiControlled->setBuddy(ChkMidiControlled);
  BtnHelpMidiControlled = new InfoButton(this);
  BtnHelpMidiControlled->setObjectName(QStringLiteral("BtnHelpMidiControlled"));
  BtnHelpMidiControlled->setContent(Text("tColorsDlgHelpMidiControlled"));
  ColorPicker = MakeButton(this, "ColorPicker");
  ColorPicker->setIconSize(kSwatch);
  setWell(wellColor_);

  BindRadios(ByteMode, {{RadioModeOff, ModeOff}, {RadioModeFixedColor, ModeFixedColor}, {RadioModeRainbow, ModeRainbow}},
             RadioModeOff);
  // A bank speed outside 20..250 shows as 100: byte 10 puts the slider at 100, while byte 200 puts
  // it at 200.
  BindSlider(SldRainbowSpeed, ByteSpeed, {},
             [](std::uint8_t b) { return b >= SpeedMin && b <= SpeedMax ? int{b} : SpeedSubstitute; });
  // The box is stored with the bank; the controller has no live command
  // for it.
  BindCheck(ChkMidiControlled, ByteMidiControlled, 1, 0, false);
  Switches({ColorPicker});

  for (QRadioButton* r : {RadioModeOff, RadioModeFixedColor, RadioModeRainbow})
    connect(r, &QAbstractButton::clicked, this, [this] { RadioGrpMode(); });
  connect(SldRainbowSpeed, &QSlider::valueChanged, this, [this] { SldRainbowSpeedChanged(); });
  connect(ColorPicker, &QPushButton::clicked, this, [this] { ColorPickerClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LblTitle);
  auto* grid = new QGridLayout;
  grid->addWidget(LblMode, 0, 0);
  auto* modes = new QHBoxLayout;
  for (QRadioButton* r : {RadioModeOff, RadioModeFixedColor, RadioModeRainbow}) modes->addWidget(r);
  modes->addStretch(1);
  grid->addLayout(modes, 0, 1);
  grid->addWidget(LblSpeed, 1, 0);
  grid->addWidget(SldRainbowSpeed, 1, 1);
  grid->addWidget(LblFixedColor, 2, 0);
  auto* well = new QHBoxLayout;
  well->addWidget(ColorPicker);
  well->addStretch(1);
  grid->addLayout(well, 2, 1);
  auto* midi = new QHBoxLayout;
  midi->addWidget(ChkMidiControlled);
  midi->addWidget(BtnHelpMidiControlled);
  midi->addStretch(1);
  grid->addWidget(LblMidiControlled, 3, 0);
  grid->addLayout(midi, 3, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(SaveDiscardRow());

  Begin();
}

WinColors::~WinColors() {
  // A colour timer still waiting is invalidated, since its callback captures this.
  if (DtDelayedColorUpdate) DtDelayedColorUpdate->invalidate();
}

std::optional<QColor> WinColors::Srgb(const QColor& color) {
  if (!color.isValid()) return std::nullopt;
  // Components beyond the sRGB range (a wide-gamut colour) are clamped;
  // every other colour is converted to sRGB as it is.
  const QColor wide = color.toExtendedRgb();
  // Each extended component is tested against 0..1; a red of 1.2 becomes 1.0, and in-range
  // components keep their values.
  const auto outside = [](float v) { return v < 0.0f || v > 1.0f; };
  if (outside(wide.redF()) || outside(wide.greenF()) || outside(wide.blueF()))
    return QColor::fromRgbF(std::clamp(wide.redF(), 0.0f, 1.0f), std::clamp(wide.greenF(), 0.0f, 1.0f),
                            std::clamp(wide.blueF(), 0.0f, 1.0f));
  return color.toRgb();
}

std::optional<std::array<std::uint8_t, 3>> WinColors::ColorBytes(const QColor& color) {
  const auto rgb = Srgb(color);
  if (!rgb) return std::nullopt;
  // Read as 16-bit components, so that a colour made from bytes gives those
  // bytes back (a float times 255 may fall just short of them).
  const QRgba64 c = rgb->rgba64();
  // A byte b read at 16 bits is b*257, and b*257*255/65535 gives b exactly: 128 becomes 32896,
  // which maps back to 128. The product 65535*255 still fits in unsigned.
  auto byte = [](quint16 v) { return static_cast<std::uint8_t>(static_cast<unsigned>(v) * 255u / 65535u); };
  return std::array<std::uint8_t, 3>{byte(c.red()), byte(c.green()), byte(c.blue())};
}

void WinColors::ShowBankData() {
  SettingsWindowBase::ShowBankData();
  if (!rawBankData) return;
  const auto& b = *rawBankData;
  // Bytes ByteRed to ByteRed+2 hold red, green and blue; the well shows them without touching
  // currentSelectedColor.
  setWell(QColor::fromRgb(b[ByteRed], b[ByteRed + 1], b[ByteRed + 2]));
}

void WinColors::setWell(const QColor& color) {
  wellColor_ = color;
  QPixmap swatch(kSwatch);
  swatch.fill(color);
  QPainter p(&swatch);
  p.setPen(QColor(0, 0, 0, 96));
  // Shrunk by one pixel so the outline's right and bottom edges fall inside the swatch.
  p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  p.end();
  ColorPicker->setIcon(QIcon(swatch));
  // Showing a colour in an open dialog is no pick.
  if (dialog_ && dialog_->currentColor() != color) {
    // The blocker keeps currentColorChanged from reaching ColorPicked, which would start the
    // colour timer.
    const QSignalBlocker block(dialog_);
    dialog_->setCurrentColor(color);
  }
}

void WinColors::RadioGrpMode() {
  // Fixed colour is the fallback when neither Off nor Rainbow is checked.
  if (RadioModeOff->isChecked())
    SetMode(ModeOff);
  else if (RadioModeRainbow->isChecked())
    SetMode(ModeRainbow);
  else
    SetMode(ModeFixedColor);
}

void WinColors::SetMode(std::uint8_t mode) {
  if (!rawBankData) return;
  (*rawBankData)[ByteMode] = mode;
  // The mode byte is stored before the command goes out, so Save writes what was sent.
  SendLive({0x26, kModeCommand, mode, 0x00});
}

void WinColors::SldRainbowSpeedChanged() {
  // The row has stored the slider's value.
  if (!rawBankData) return;
  SendLive({0x26, kSpeedCommand, (*rawBankData)[ByteSpeed], 0x00});
}

void WinColors::ColorPickerClick() {
  if (!dialog_) {
    // Made on the first click and kept; QPointer clears dialog_ if the dialog is destroyed.
    dialog_ = new QColorDialog(this);
    dialog_->setObjectName(QStringLiteral("ColorDialog"));
    // A palette beside the window: every colour the user touches is a pick,
    // and the dialog's own title-bar button puts it away.
    dialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    dialog_->setModal(false);
    connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& c) { ColorChanged(c); });
  }
  {
    const QSignalBlocker block(dialog_);
    dialog_->setCurrentColor(wellColor_);
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void WinColors::ColorChanged(const QColor& color) { ColorPicked(color); }

void WinColors::ColorPicked(const QColor& color) {
  // Picks are ignored without a bank copy or while the well button is disabled.
  if (!rawBankData || !ColorPicker->isEnabled()) return;
  const auto srgb = Srgb(color);
  if (!srgb) return;
  const QColor picked = *srgb;
  auto sameRgb = [](const QColor& a, const QColor& b) {
    const QRgba64 x = a.rgba64(), y = b.rgba64();
    return x.red() == y.red() && x.green() == y.green() && x.blue() == y.blue();
  };
  // A repeat of the last pick's RGB, compared at 16 bits with alpha ignored, neither restarts the
  // timer nor resends the mode.
  if (currentSelectedColor && sameRgb(*currentSelectedColor, picked)) return;
  // Any pick switches to fixed colour, whose mode command goes out at once while the colour itself
  // waits.
  if (!RadioModeFixedColor->isChecked()) {
    RadioModeFixedColor->setChecked(true);
    SetMode(ModeFixedColor);
  }
  currentSelectedColor = picked;
  setWell(picked);
  // Each pick replaces the waiting timer, so only the last pick of a burst goes out: picks at 0,
  // 0.2 and 0.4 s send once, at 0.9 s.
  if (DtDelayedColorUpdate) DtDelayedColorUpdate->invalidate();
  DtDelayedColorUpdate = StartTimer(ColorDelaySeconds, false, [this] { DtDelayedColorUpdate_Tick(); });
}

bool WinColors::colorPending() const { return DtDelayedColorUpdate && DtDelayedColorUpdate->isValid(); }

void WinColors::DtDelayedColorUpdate_Tick() {
  // Invalidated first so that colorPending is false from here on and SaveSettings does not send
  // the colour a second time.
  if (DtDelayedColorUpdate) DtDelayedColorUpdate->invalidate();
  SendColor();
}

void WinColors::SendColor() {
  // Only the second model has colour lighting.
  if (!rawBankData || !currentSelectedColor || !std::dynamic_pointer_cast<Vorn>(Device())) return;
  const auto bytes = ColorBytes(*currentSelectedColor);
  if (!bytes) return;
  auto& b = *rawBankData;
  // The bank's colour bytes change only here, so a colour that was never sent is not in what Save
  // writes.
  for (std::size_t i = 0; i < 3; ++i) b[static_cast<std::size_t>(ByteRed) + i] = (*bytes)[i];
  SendLive({0x26, kColorCommand, (*bytes)[0], (*bytes)[1], (*bytes)[2]});
}

bool WinColors::SaveSettings() {
  // A colour still waiting on its timer is part of what the user saves.
  if (colorPending()) {
    DtDelayedColorUpdate->invalidate();
    SendColor();
  }
  // Without a bank copy there is nothing to write, and true is returned all the same.
  if (!rawBankData) return true;
  WriteBanks();
  // The device's RequestEQShiftDisabled is called only when the preset bank number is nonzero.
  if (const auto device = Device(); device && PresetBankNumber()) device->RequestEQShiftDisabled();
  return true;
}

void WinColors::WindowClosing() {
  // The dialog goes with the window, and a colour still waiting is dropped
  // with the rest of the unsaved changes (the base stops the timer).
  if (dialog_) {
    // Disconnected first so that colour signals raised while the dialog closes do not reach
    // ColorPicked.
    dialog_->disconnect(this);
    dialog_->close();
  }
  SettingsWindowBase::WindowClosing();
}

}  // namespace trimvane
