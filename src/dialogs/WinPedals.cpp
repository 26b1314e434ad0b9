/*
 * Builds the pedal window and the widget that draws its two indicator circles. The constructor
 * binds the type radios and the invert check to bank bytes 6 and 4 with live preview groups, lays
 * out the widgets, sends two pedal commands and then calls Begin. HID replies set the
 * reported-type label, the connected flag and the expression bar. MIDI messages set the expression
 * bar and the pressed flag. The circle state lives in static flags of ViewPedalsDraw, so each
 * handler sets a flag and then repaints the view.
 */
#include "dialogs/WinPedals.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <numbers>

#include "link/Brix.h"
#include "link/MidiMessage.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

// Live group numbers sent after 0x26 in a preview, for example [0x26, 0xA2, 1] from
// DetectSustainPedal.
constexpr std::uint8_t kLiveInvert = 0xA1, kLiveSustainType = 0xA2;
constexpr std::uint8_t kReplyMark = 0x2A;
// MIDI messages are matched on Data1 only; the sustain key counts as pressed only when Data2
// equals kPressedValue.
constexpr std::uint8_t kExpressionController = 7, kSustainKey = 108, kPressedValue = 2;
constexpr int kExpressionMax = 127;

// Turns on both HID and MIDI observation so the window receives controller replies and pedal MIDI;
// every other lifecycle field keeps its default.
SettingsLifecycle pedalLifecycle() {
  SettingsLifecycle l;
  l.observesHid = true;
  l.observesMidi = true;
  return l;
}

}  // namespace

// ----- the indicator circles -----

bool ViewPedalsDraw::SustainConnected = false;
bool ViewPedalsDraw::SustainPressed = false;

ViewPedalsDraw::ViewPedalsDraw(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ViewConPreDisplay"));
  setFixedSize(sizeHint());
}

// A width of 16 holds a circle centred at x 7 with radius 6 and its 2-pixel stroke, which reaches
// x 14.
QSize ViewPedalsDraw::sizeHint() const { return {16, DesignHeight}; }

void ViewPedalsDraw::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.save();
  DrawPedalState(painter);
  painter.restore();
}

void ViewPedalsDraw::DrawPedalState(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  const QPen stroke(QColor(78, 78, 78), 2.0);
  const QColor on(17, 195, 233);
  const QColor off(244, 244, 244, 31);
  // The connected circle comes first, then the pressed one. With a height of 56, their centres
  // land 35 and 10 pixels from the top.
  for (const auto& [y, flag] : {std::pair{ConnectedY, SustainConnected}, std::pair{PressedY, SustainPressed}}) {
    // y upwards from the bottom edge.
    const QPointF centre(CentreX, height() - y);
    QPainterPath circle;
    circle.setFillRule(Qt::WindingFill);
    circle.addEllipse(centre, Radius, Radius);
    // The off colour has alpha 31, so an inactive circle is only a faint fill inside its grey
    // outline.
    painter.fillPath(circle, flag ? on : off);
    painter.strokePath(circle, stroke);
  }
}

// ----- the window -----

WinPedals::WinPedals() : SettingsWindowBase("WinPedals", Text("sPedals"), pedalLifecycle()) {
  LblTitle = MakeLabel(this, "LblTitle", Text("sPedals"));
  QFont title = LblTitle->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.3);
  LblTitle->setFont(title);
  RadioNO = MakeRadio(this, "RadioNO", Text("tPedalsDlgNormallyOpen"));
  RadioNC = MakeRadio(this, "RadioNC", Text("tPedalsDlgNormallyClosed"));
  RadioPlugNPlay = MakeRadio(this, "RadioPlugNPlay", Text("tPedalsDlgPlugn"));
  ChkInvert = new QCheckBox(Text("tPedalsDlgInvert"), this);
  ChkInvert->setObjectName(QStringLiteral("ChkInvert"));
  BtnDetect = MakeButton(this, "BtnDetect", Text("tPedalsDlgDetect"));
  LblType = MakeLabel(this, "LblType", Text("tPedalsDlgType"));
  LblConnected = MakeLabel(this, "LblConnected", Text("tPedalsDlgConnected"));
  LblPressed = MakeLabel(this, "LblPressed", Text("tPedalsDlgPressed"));
  PrBExpression = new QProgressBar(this);
  PrBExpression->setObjectName(QStringLiteral("PrBExpression"));
  PrBExpression->setRange(0, kExpressionMax);
  PrBExpression->setTextVisible(false);
  ViewConPreDisplay = new ViewPedalsDraw(this);
  InfoBtnSustain = MakeInfoButton(this, "InfoBtnSustain", Text("hNormallyOpenClosed"));
  InfoBtnExpression = MakeInfoButton(this, "InfoBtnExpression", Text("hSustainExp"));

  // Byte 6 holds its own codes (4, 3, 1); anything else shows plug-and-play.
  // The invert flag is on only for 1; the controller hears the invert
  // change and then the pedal command with 0.
  BindRadios(SustainTypeByte,
             {{RadioNC, TypeNormallyClosed}, {RadioNO, TypeNormallyOpen}, {RadioPlugNPlay, TypePlugAndPlay}},
             RadioPlugNPlay, Live{kLiveSustainType});
  BindCheck(ChkInvert, InvertByte, 1, 0, /*tickedUnlessOff=*/false, Live{kLiveInvert});
  connect(ChkInvert, &QCheckBox::clicked, this, [this] {
    if (const auto device = Device(); device && rawBankData) device->SendCommand({0x0A, 0x01, 0x00});
  });
  connect(BtnDetect, &QPushButton::clicked, this, [this] { DetectSustainPedal(true); });
  Switches({BtnDetect});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LblTitle);
  auto* sustainHead = new QHBoxLayout;
  sustainHead->addWidget(MakeLabel(this, "", QStringLiteral("Sustain")));
  sustainHead->addWidget(InfoBtnSustain);
  sustainHead->addStretch(1);
  layout->addLayout(sustainHead);
  auto* sustain = new QHBoxLayout;
  auto* radios = new QVBoxLayout;
  radios->addWidget(RadioNO);
  radios->addWidget(RadioNC);
  auto* plug = new QHBoxLayout;
  plug->addWidget(RadioPlugNPlay);
  plug->addWidget(BtnDetect);
  plug->addStretch(1);
  radios->addLayout(plug);
  radios->addWidget(ChkInvert);
  radios->addWidget(LblType);
  sustain->addLayout(radios, 1);
  // The captions stand beside their circles (pressed above, connected
  // below), at the circles' heights.
  auto* indicators = new QWidget(this);
  // The labels are placed by hand inside a fixed-height widget, not by a layout, so they can line
  // up with the circle heights.
  const int h = ViewPedalsDraw::DesignHeight;
  indicators->setFixedHeight(h);
  ViewConPreDisplay->setParent(indicators);
  ViewConPreDisplay->move(0, 0);
  for (auto [label, y] : {std::pair{LblPressed, ViewPedalsDraw::PressedY},
                          std::pair{LblConnected, ViewPedalsDraw::ConnectedY}}) {
    label->setParent(indicators);
    label->adjustSize();
    // Each label is centred on its circle. For the pressed label: 56 − 46 = 10, so a label 16
    // pixels high gets its top at 2.
    label->move(ViewConPreDisplay->width() + 6, static_cast<int>(h - y) - label->height() / 2);
  }
  // Circle view width, a 6-pixel gap, the wider caption and 4 pixels of margin, so neither caption
  // is clipped.
  indicators->setMinimumWidth(ViewConPreDisplay->width() + 6 +
                              std::max(LblPressed->sizeHint().width(), LblConnected->sizeHint().width()) + 4);
  sustain->addWidget(indicators, 0, Qt::AlignTop);
  layout->addLayout(sustain);
  layout->addSpacing(8);
  auto* expressionHead = new QHBoxLayout;
  expressionHead->addWidget(MakeLabel(this, "", QStringLiteral("Expression")));
  expressionHead->addWidget(InfoBtnExpression);
  expressionHead->addStretch(1);
  layout->addLayout(expressionHead);
  layout->addWidget(PrBExpression);
  layout->addSpacing(12);
  layout->addLayout(SaveDiscardRow());
  setMinimumWidth(380);

  // The bar starts empty and stays there until the first reply or MIDI value arrives.
  showExpression(0);
  // The pedal commands of the opening go before the bank request; their
  // replies are shown whenever they come.
  if (const auto device = Device()) {
    device->SendCommand({0x0A, 0x01, 0x01});
    device->SendCommand({0x0A, 0x02});
  }
  Begin();
}

void WinPedals::ShowBankData() {
  SettingsWindowBase::ShowBankData();
  // A pedal of unknown type is detected again on every load.
  DetectSustainPedal(false);
}

void WinPedals::DetectSustainPedal(bool fromUser) {
  // Nothing is sent before bank data is loaded. With plug-and-play already chosen, type 1 is
  // resent on every call, from the user or from a load, so the controller detects the pedal again.
  if (!rawBankData) return;
  if (RadioPlugNPlay->isChecked()) {
    SendLive({0x26, kLiveSustainType, TypePlugAndPlay});
    return;
  }
  // An automatic call leaves any other chosen type alone. Only a user click switches to
  // plug-and-play, and the group is then sent with the newly checked value.
  if (!fromUser) return;
  RadioPlugNPlay->setChecked(true);
  SendLiveGroup(kLiveSustainType);
}

void WinPedals::HIDMessageReceived(std::span<const std::uint8_t> data) {
  // Replies have the form [L, 0x2A, code, sub, value]. Shorter reports and reports with another
  // mark are ignored.
  if (data.size() < 5 || data[1] != kReplyMark) return;
  const std::uint8_t code = data[2], sub = data[3], value = data[4];
  // The reported codes are not the byte-6 codes. An unknown value replaces the whole label with
  // "?", caption included.
  if (code == 0x31 && sub == 0x01) {
    const QString type = Text("tPedalsDlgType");
    switch (value) {
      case ReportedNormallyClosed: LblType->setText(type + QStringLiteral(" Normally Closed")); break;
      case ReportedNormallyOpen: LblType->setText(type + QStringLiteral(" Normally Opened")); break;
      case ReportedWaiting: LblType->setText(type + QLatin1Char(' ') + Text("tPedalsDlgWaitingFor")); break;
      default: LblType->setText(QStringLiteral("?")); break;
    }
  } else if (code == 0x31 && sub == 0x02) {
    // Any nonzero value counts as connected.
    ViewPedalsDraw::SustainConnected = value != 0;
    ViewConPreDisplay->update();
  } else if (code == 0x0A && sub == 0x01) {
    // Expression replies can reach 255; showExpression clamps them to the bar's top of 127.
    showExpression(value);
  }
}

void WinPedals::MidiMessageReceived(const MidiMessage& m) {
  // Whatever the type or channel: the expression pedal's controller number
  // and the sustain pedal's key.
  if (m.Data1 == kExpressionController) {
    showExpression(m.Data2);
  } else if (m.Data1 == kSustainKey) {
    // Any value other than 2, including 0, shows the pedal as released.
    ViewPedalsDraw::SustainPressed = m.Data2 == kPressedValue;
    ViewConPreDisplay->update();
  }
}

void WinPedals::showExpression(int value) {
  // Replies reach 255, MIDI values 127: a reply beyond the bar fills it.
  PrBExpression->setValue(std::clamp(value, 0, kExpressionMax));
}

}  // namespace trimvane
