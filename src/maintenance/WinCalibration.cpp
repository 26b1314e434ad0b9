/*
 * Shows and edits the motor-fader calibration of one fader unit of the current device, and runs
 * its automatic calibration. The unit's reports arrive through the CalibrationMeasured
 * notification and fill visibleVals and visibleBaseVal, which the labels and steppers show through
 * RefreshValueLabels. The controls stay disabled until the right base report arrives. The
 * automatic run asks the user to confirm, shakes the faders on a repeating timer, then counts 24
 * measured values in three runs through CalibrationParameters and proposes the result. The unit
 * stores a calibration only on Save, or on a Yes to the question asked when the window is closed
 * another way with changes.
 */
#include "maintenance/WinCalibration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <any>
#include <optional>
#include <string>

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "model/BrixF.h"
#include "platform/qt/QtObserver.h"
#include "ui/DialogService.h"
#include "ui/InfoButton.h"
#include "ui/Shared.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

using namespace calibration;

// Report numbers (dataNo) of the calibration reports.
constexpr int kMeasuredLeftFirst = 0, kMeasuredLeftLast = 3;
// Reports 4 to 7, 13 to 15, 20 to 23 and above 28 fall in no range and are ignored.
constexpr int kValueLeftFirst = 8, kValueLeftLast = 11;
constexpr int kBaseLeft = 12;
constexpr int kMeasuredRightFirst = 16, kMeasuredRightLast = 19;
constexpr int kValueRightFirst = 24, kValueRightLast = 27;
constexpr int kBaseRight = 28;

// The fader shake: odd ticks move every fader up, even ticks down, the ninth
// ends it. 4095, not the position limit: the top the shake aims for.
constexpr int kShakeTop = 4095;
// Eight ticks alternate between top and bottom, ending with the faders at 0 on tick 8.
constexpr int kShakeTicks = 8;
constexpr double kShakeInterval = 1.0;
// The faders go back down this long after the last measured value.
constexpr double kReturnDelay = 1.5;
// Measured values that close runs 0, 1 and 2.
constexpr int kRunEnd0 = 8, kRunEnd1 = 16, kRunEnd2 = 24;

constexpr double kDimmedOpacity = 0.3;

// A byte of a notification's userInfo; none when it is missing or no byte.
std::optional<std::uint8_t> byteOf(const platform::UserInfo& info, const char* key) {
  // The notification may carry a byte as uint8_t or as an int. An int outside 0..255, or any other
  // type, counts as missing.
  const auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  if (const auto* b = std::any_cast<std::uint8_t>(&it->second)) return *b;
  if (const auto* i = std::any_cast<int>(&it->second); i != nullptr && *i >= 0 && *i <= 255)
    return static_cast<std::uint8_t>(*i);
  return std::nullopt;
}

QLabel* valueLabel(QWidget* parent, const std::string& name) {
  auto* label = MakeLabel(parent, name.c_str());
  label->setAlignment(Qt::AlignCenter);
  // Wide enough for a negative factor with two decimals plus a margin, so that a column does not
  // resize as its value changes.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-0.00")) + 8);
  label->setGraphicsEffect(new QGraphicsOpacityEffect(label));
  return label;
}

QLabel* boldLabel(QWidget* parent, const char* name) {
  auto* label = MakeLabel(parent, name);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

// ----- the stepper -----

CalibrationStepper::CalibrationStepper(QWidget* parent, const char* objectName, int tag, int minimum, int maximum)
    : QWidget(parent), tag_(tag), minimum_(minimum), maximum_(maximum) {
  setObjectName(QString::fromLatin1(objectName));
  // StrongFocus lets the stepper take the arrow keys handled in keyPressEvent; the buttons
  // themselves take no focus.
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setFixedSize(26, 18);
    layout->addWidget(b, 0, Qt::AlignHCenter);
  }
  connect(up_, &QToolButton::clicked, this, [this] { stepUp(); });
  connect(down_, &QToolButton::clicked, this, [this] { stepDown(); });
  setValue(0);
}

void CalibrationStepper::setValue(int value) {
  value_ = std::clamp(value, minimum_, maximum_);
  // A button is enabled only while the stepper is and there is room to step that way: at the
  // maximum the up arrow greys out.
  up_->setEnabled(isEnabled() && value_ < maximum_);
  down_->setEnabled(isEnabled() && value_ > minimum_);
}

void CalibrationStepper::stepBy(int steps) {
  if (!isEnabled()) return;
  const int before = value_;
  setValue(value_ + steps);
  // Stepped is emitted only when the value really changed, so a step clamped at a limit reports
  // nothing. setValue never emits, so values set from the unit's reports do not count as edits.
  if (value_ != before) emit Stepped();
}

void CalibrationStepper::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    stepUp();
  } else if (event->key() == Qt::Key_Down) {
    stepDown();
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void CalibrationStepper::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) setValue(value_);
}

// ----- the window -----

WinCalibration::WinCalibration() : WindowBase("WinCalibration", Text("yCalibration")) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);

  LblTitle = MakeHeading(this, "LblTitle");
  CoBExtension = new QComboBox(this);
  CoBExtension->setObjectName(QStringLiteral("CoBExtension"));
  // Entry i stands for the fader unit with ID i; unit 1 is the controller's
  // own section.
  for (int i = 0; i < kFaderCount; ++i) CoBExtension->addItem(Text("yCalibrationUnit").arg(i + 1));
  // The values: one column per fader and one for the base. Their section
  // would be headed by the window's own name a second time under the
  // heading: its help button stands beside the heading instead.
  LblSubTitleCalibration = boldLabel(this, "LblSubTitleCalibration");
  LblSubTitleCalibration->hide();
  InfoBtnCalibration = new InfoButton(this);
  InfoBtnCalibration->setObjectName(QStringLiteral("InfoBtnCalibration"));
  auto* head = new QHBoxLayout();
  head->addWidget(LblTitle);
  head->addWidget(InfoBtnCalibration);
  head->addStretch(1);
  head->addWidget(CoBExtension);
  layout->addLayout(head);

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("FrameValues"));
  frame->setFrameShape(QFrame::StyledPanel);
  valuesFrame_ = frame;
  auto* grid = new QGridLayout(valuesFrame_);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  for (int i = 0; i < kFaderCount; ++i) {
    const std::string n = std::to_string(i + 1);
    auto* caption = MakeLabel(valuesFrame_, ("LblFader" + n).c_str(), QString::number(i + 1));
    caption->setAlignment(Qt::AlignCenter);
    LblValue[static_cast<std::size_t>(i)] = valueLabel(valuesFrame_, "LblValue" + n);
    auto* stepper = new CalibrationStepper(valuesFrame_, ("StepperFader" + n).c_str(), i, kValueMin, kValueMax);
    StepperFader[static_cast<std::size_t>(i)] = stepper;
    // The stepper itself is passed, so one handler serves all eight and reads the fader from its
    // tag.
    connect(stepper, &CalibrationStepper::Stepped, this, [this, stepper] { StepperFader1ValueChanged(stepper); });
    grid->addWidget(caption, 0, i);
    grid->addWidget(LblValue[static_cast<std::size_t>(i)], 1, i);
    grid->addWidget(stepper, 2, i, Qt::AlignHCenter);
  }
  auto* separator = new QFrame(valuesFrame_);
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  grid->addWidget(separator, 0, kFaderCount, 3, 1);
  auto* baseCaption = MakeLabel(valuesFrame_, "LblBase", Text("yCalibrationBase"));
  baseCaption->setAlignment(Qt::AlignCenter);
  LblValueBase = valueLabel(valuesFrame_, "LblValueBase");
  StepperFaderBase = new CalibrationStepper(valuesFrame_, "StepperFaderBase", 0, kBaseMin, kBaseMax);
  connect(StepperFaderBase, &CalibrationStepper::Stepped, this, [this] { StepperFaderBaseValueChanged(); });
  grid->addWidget(baseCaption, 0, kFaderCount + 1);
  grid->addWidget(LblValueBase, 1, kFaderCount + 1);
  grid->addWidget(StepperFaderBase, 2, kFaderCount + 1, Qt::AlignHCenter);
  layout->addWidget(valuesFrame_);

  // Shown over the values while an automatic calibration runs; clicks go
  // through it, since the controls stay usable.
  ImageViewOverlayCalibrating = MakeLabel(this, "ImageViewOverlayCalibrating");
  ImageViewOverlayCalibrating->setAttribute(Qt::WA_TransparentForMouseEvents);
  ImageViewOverlayCalibrating->setStyleSheet(
      QStringLiteral("#ImageViewOverlayCalibrating { background: rgba(120, 160, 220, 70); border-radius: 4px; }"));
  // The frame's resizes and moves are watched so that the overlay keeps covering it.
  valuesFrame_->installEventFilter(this);

  // The automatic calibration.
  LblSubTitleAutoCalibration = boldLabel(this, "LblSubTitleAutoCalibration");
  InfoBtnAutoCalibration = new InfoButton(this);
  InfoBtnAutoCalibration->setObjectName(QStringLiteral("InfoBtnAutoCalibration"));
  auto* autoHead = new QHBoxLayout();
  autoHead->addWidget(LblSubTitleAutoCalibration);
  autoHead->addWidget(InfoBtnAutoCalibration);
  autoHead->addStretch(1);
  layout->addLayout(autoHead);
  BtnStartAutoCalibration = MakeButton(this, "BtnStartAutoCalibration", Text("yCalibrationStart"));
  ProgressIndicatorCalibrationRunning = new QProgressBar(this);
  ProgressIndicatorCalibrationRunning->setObjectName(QStringLiteral("ProgressIndicatorCalibrationRunning"));
  ProgressIndicatorCalibrationRunning->setTextVisible(false);
  ProgressIndicatorCalibrationRunning->setFixedWidth(120);
  LblCalibrationRunning = MakeLabel(this, "LblCalibrationRunning");
  // Their room is kept while they are hidden: the window keeps its size when
  // a calibration starts.
  for (QWidget* w : std::initializer_list<QWidget*>{ProgressIndicatorCalibrationRunning, LblCalibrationRunning}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  auto* autoRow = new QHBoxLayout();
  autoRow->addWidget(BtnStartAutoCalibration);
  autoRow->addSpacing(12);
  autoRow->addWidget(ProgressIndicatorCalibrationRunning);
  autoRow->addWidget(LblCalibrationRunning);
  autoRow->addStretch(1);
  layout->addLayout(autoRow);

  layout->addSpacing(6);
  BtnDiscard = MakeButton(this, "BtnDiscard");
  BtnSave = MakeButton(this, "BtnSave");
  BtnSave->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(BtnDiscard);
  buttons->addWidget(BtnSave);
  layout->addLayout(buttons);

  // activated fires only on the user's choice, not when setCurrentIndex is called.
  connect(CoBExtension, &QComboBox::activated, this, [this] { CoBExtensionSelectionChanged(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  connect(BtnDiscard, &QPushButton::clicked, this, [this] { BtnDiscardClick(); });
  connect(BtnStartAutoCalibration, &QPushButton::clicked, this, [this] { BtnStartAutoCalibrationClick(); });

  // Opening.
  LblTitle->setText(Text("yCalibration"));
  LblSubTitleCalibration->setText(Text("yCalibration"));
  LblSubTitleAutoCalibration->setText(Text("yCalibrationAuto"));
  LblCalibrationRunning->setText(Text("yCalibrationRunning"));
  BtnSave->setText(Text("sSave"));
  BtnDiscard->setText(Text("sDiscard"));
  InfoBtnAutoCalibration->setContent(Text("yCalibrationAutoHint"));
  InfoBtnCalibration->setContent(Text("yCalibrationHint"));
  ResetParameters();
  RefreshValueLabels(true);
  ShowRunningIndicator(false);
  // Each calibration report of the device arrives here; a report missing any of its three bytes is
  // dropped.
  platform::Observe(this, EventKeys::CalibrationMeasured, [this](const platform::UserInfo& info) {
    const auto slaveNo = byteOf(info, "slaveNo"), dataNo = byteOf(info, "dataNo"), val = byteOf(info, "val");
    if (slaveNo && dataNo && val) currentDevice_CalibrationMeasured(*slaveNo, *dataNo, *val);
  });
  // The box is disabled while its index is set, so the selection handler, if reached, would return
  // at once without resetting or requesting anything.
  CoBExtension->setEnabled(false);
  if (const auto unit = ActiveUnit(); unit && unit->ID >= 0 && unit->ID < kFaderCount)
    CoBExtension->setCurrentIndex(unit->ID);
  CoBExtension->setEnabled(true);
  // The controls stay disabled until currentDevice_CalibrationMeasured receives report 28, the
  // right base value.
  EnableControls(false);
  // The controls wait for the unit's values.
  if (const auto unit = ActiveUnit()) unit->RequestCalibrationValues();
}

WinCalibration::~WinCalibration() {
  if (dtMoveFaders) dtMoveFaders->invalidate();
}

std::shared_ptr<BrixF> WinCalibration::ActiveUnit() {
  return Shared::CurrentDevice ? Shared::CurrentDevice->ActiveExtension() : nullptr;
}

bool WinCalibration::eventFilter(QObject* watched, QEvent* event) {
  if (watched == valuesFrame_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) placeOverlay();
  return WindowBase::eventFilter(watched, event);
}

void WinCalibration::placeOverlay() {
  // The overlay is a sibling of the frame, so the frame's geometry in the window places it; raise
  // keeps it above the frame.
  ImageViewOverlayCalibrating->setGeometry(valuesFrame_->geometry());
  ImageViewOverlayCalibrating->raise();
}

// ----- reports -----

void WinCalibration::currentDevice_CalibrationMeasured(std::uint8_t slaveNo, std::uint8_t dataNo, std::uint8_t val) {
  const auto unit = ActiveUnit();
  // Reports name the unit by its ID + 1, so unit ID 0 answers as slaveNo 1; reports of other units
  // are ignored.
  if (!unit || slaveNo != unit->ID + 1) return;
  if (dataNo > kBaseRight) return;
  // The raw byte read as a signed value; measured offsets use MeasuredOffsetFromByte instead.
  const std::int8_t value = AsSigned(val);
  if (dataNo >= kMeasuredLeftFirst && dataNo <= kMeasuredLeftLast) {
    StoreMeasuredValue(dataNo - kMeasuredLeftFirst, MeasuredOffsetFromByte(val));
  } else if (dataNo >= kMeasuredRightFirst && dataNo <= kMeasuredRightLast) {
    // Right-side reports 16 to 19 are faders 5 to 8, indexes 4 to 7.
    StoreMeasuredValue(dataNo - kMeasuredRightFirst + 4, MeasuredOffsetFromByte(val));
  } else if ((dataNo >= kValueLeftFirst && dataNo <= kValueLeftLast) ||
             (dataNo >= kValueRightFirst && dataNo <= kValueRightLast)) {
    // dataNo 9 gives index 1 (fader 2), and dataNo 25 gives index 5 (fader 6).
    const auto i = static_cast<std::size_t>(dataNo <= kValueLeftLast ? dataNo - kValueLeftFirst
                                                                     : dataNo - kValueRightFirst + 4);
    visibleVals[i] = value;
    RefreshValueLabels(true);
    // The unit's value is kept apart from visibleVals, which edits and results change.
    calibParameters.CalibrationOnDevice[i] = value;
  } else if (dataNo == kBaseLeft) {
    // The left base is only recorded; the shown base follows the right one.
    calibParameters.BaseSpeedLeft = value;
  } else if (dataNo == kBaseRight) {
    visibleBaseVal = BaseFromByte(val);
    calibParameters.BaseSpeedRight = value;
    RefreshValueLabels(true);
    // The right base report is what enables the controls, so a unit that never sends it leaves the
    // window disabled.
    EnableControls(true);
  }
}

// ----- manual changes -----

void WinCalibration::StepperFader1ValueChanged(CalibrationStepper* sender) {
  if (sender == nullptr || sender->tag() < 0 || sender->tag() >= kFaderCount) return;
  // Steppers are limited to -128..127, so the value fits a signed byte.
  visibleVals[static_cast<std::size_t>(sender->tag())] = static_cast<std::int8_t>(sender->value());
  // Like a proposed result, an edit reaches the unit only through Save, so
  // a close other than Save asks rather than dropping it without a word.
  somethingToSave = true;
  // false: the stepper already shows the value, and setting it again would change nothing.
  RefreshValueLabels(false);
}

void WinCalibration::StepperFaderBaseValueChanged() {
  // Kept within the base range -128..27 that BaseToByte can send.
  visibleBaseVal = static_cast<std::int8_t>(std::clamp(StepperFaderBase->value(), kBaseMin, kBaseMax));
  somethingToSave = true;
  RefreshValueLabels(false);
}

void WinCalibration::RefreshValueLabels(bool setSteppers) {
  // Deferred to the main loop: the callback may run after the window is gone, which the QPointer
  // catches. The values are read when the callback runs, not when it is queued.
  QPointer<WinCalibration> self(this);
  platform::mainLoop().async([self, setSteppers] {
    if (!self) return;
    if (setSteppers) {
      for (std::size_t i = 0; i < kFaderCount; ++i) self->StepperFader[i]->setValue(self->visibleVals[i]);
      self->StepperFaderBase->setValue(self->visibleBaseVal);
    }
    for (std::size_t i = 0; i < kFaderCount; ++i)
      self->LblValue[i]->setText(QString::fromStdString(FactorText(self->visibleVals[i])));
    self->LblValueBase->setText(QString::fromStdString(FactorText(self->visibleBaseVal)));
  });
}

void WinCalibration::EnableControls(bool on) {
  QPointer<WinCalibration> self(this);
  platform::mainLoop().async([self, on] {
    if (!self) return;
    for (QWidget* w : std::initializer_list<QWidget*>{self->BtnSave, self->BtnDiscard, self->StepperFaderBase})
      w->setEnabled(on);
    // Start stays off while a run is shown, even as the other controls come on.
    self->BtnStartAutoCalibration->setEnabled(on && !self->CalibrationRunning());
    for (CalibrationStepper* s : self->StepperFader) s->setEnabled(on);
    std::array<QLabel*, 9> labels{};
    std::copy(self->LblValue.begin(), self->LblValue.end(), labels.begin());
    labels.back() = self->LblValueBase;
    for (QLabel* label : labels)
      if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect()))
        effect->setOpacity(on ? 1.0 : kDimmedOpacity);
  });
}

// Whether a run is going is read from the progress bar's visibility, which only
// ShowRunningIndicator sets.
bool WinCalibration::CalibrationRunning() const { return !ProgressIndicatorCalibrationRunning->isHidden(); }

// Shows or hides the progress bar, label and overlay together; Start also depends on Save's
// enabled state, which EnableControls sets.
void WinCalibration::ShowRunningIndicator(bool on) {
  // A second start while one runs would restart the shake halfway through
  // the measurement: Start... waits for the run to end.
  BtnStartAutoCalibration->setEnabled(!on && BtnSave->isEnabled());
  ProgressIndicatorCalibrationRunning->setVisible(on);
  // A range of 0..0 is the busy animation.
  ProgressIndicatorCalibrationRunning->setRange(0, on ? 0 : 1);
  LblCalibrationRunning->setVisible(on);
  ImageViewOverlayCalibrating->setVisible(on);
  if (on) placeOverlay();
}

void WinCalibration::ResetParameters() {
  // Clears the measured offsets, the base offset and the running sums; visibleBaseVal is left as
  // it is.
  calibParameters = CalibrationParameters{};
  visibleVals.fill(0);
  RefreshValueLabels(true);
}

// ----- the unit -----

void WinCalibration::CoBExtensionSelectionChanged() {
  // A disabled box means the index was set by the code, not chosen by the user.
  if (!CoBExtension->isEnabled()) return;
  const int index = CoBExtension->currentIndex();
  if (index < 0 || index >= kFaderCount) return;
  // Measured values of the unit left behind mean nothing for the new one.
  StopProcedure();
  // With the old unit, its unsaved edits are dropped without the save question, and any run and
  // its shake timer stop.
  somethingToSave = false;
  ResetParameters();
  // The device's page, when there is one, follows the selection.
  if (vornPage) vornPage->SelectFaderUnit(index);
  EnableControls(false);
  if (const auto unit = ActiveUnit()) unit->RequestCalibrationValues();
}

namespace {

// The ten values in the order of their indexes 1 to 10: faders 1 to 4, the
// base, faders 5 to 8, the base again.
void writeTen(BrixF& unit, const std::array<std::int8_t, 8>& values, std::int8_t base) {
  // Ten values at indexes 1 to 10: faders 1-4 at 1-4, the base at 5, faders 5-8 at 6-9 and the
  // base again at 10.
  std::uint8_t index = 1;
  for (std::size_t i = 0; i < kFaderCount; ++i) {
    unit.SetCalibrationValue(index++, AsByte(values[i]));
    if (i == 3 || i == 7) unit.SetCalibrationValue(index++, BaseToByte(base));
  }
}

}  // namespace

void WinCalibration::WriteCalibrationValues() {
  // Sends the shown values and base; the unit does not store them until StoreCalibration.
  if (const auto unit = ActiveUnit()) writeTen(*unit, visibleVals, visibleBaseVal);
}

// Takes the values as arguments rather than from the window, so the save question can call it
// after the window is gone.
void WinCalibration::SaveToUnit(const std::array<std::int8_t, 8>& values, std::int8_t base) {
  const auto unit = ActiveUnit();
  if (!unit) return;
  writeTen(*unit, values, base);
  unit->StoreCalibration();
}

void WinCalibration::BtnSaveClick() {
  WriteCalibrationValues();
  if (const auto unit = ActiveUnit()) unit->StoreCalibration();
  // Cleared so that the close that follows does not ask about saving what was just saved.
  IsDiscardClose = false;
  close();
}

void WinCalibration::BtnDiscardClick() { close(); }

void WinCalibration::CloseWindow() {
  if (dtMoveFaders) dtMoveFaders->invalidate();
  EnableControls(false);
  // Asks only for a close other than Save, and only when there is an edit or a result not yet
  // saved.
  if (!IsDiscardClose || !somethingToSave) return;
  AlertSpec alert;
  alert.message = Text("sSave") + QStringLiteral("?");
  alert.informative = Text("sDoYouWantToSave");
  alert.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
  // The window is gone by the time the user answers: the answer carries the
  // values shown at the close. Over the main window, which stays.
  dialogs().ShowAlert(nullptr, alert, [values = visibleVals, base = visibleBaseVal](int button) {
    // Button 0 is Yes, which saves the copies made at the close; No drops them.
    if (button == 0) SaveToUnit(values, base);
  });
}

// ----- the automatic calibration -----

void WinCalibration::BtnStartAutoCalibrationClick() {
  AlertSpec alert;
  alert.message = Text("yCalibrationAuto");
  alert.informative = Text("yCalibrationAutoHint2");
  alert.style = AlertSpec::Style::Informational;
  alert.buttons = {QStringLiteral("Cancel"), QStringLiteral("OK")};
  // Esc, like the default button, must not set the faders moving.
  alert.escapeButton = 0;
  QPointer<WinCalibration> self(this);
  dialogs().ShowAlert(this, alert, [self](int button) {
    // Button 1 is OK; the QPointer drops an answer that comes after the window has closed.
    if (self && button == 1) self->StartAutoCalibration();
  });
}

void WinCalibration::StartAutoCalibration() {
  // Test mode is switched on through the device's page, when there is one, before the faders move.
  if (vornPage) vornPage->SwitchTestModeOn();
  ShowRunningIndicator(true);
  StartMeasuring();
}

void WinCalibration::StartMeasuring() {
  calibProcedureStep = 0;
  calibrationRunNo = 0;
  // Clears the previous parameters and fader values; WriteCalibrationValues then sends zeros for
  // all eight faders, with the current base.
  ResetParameters();
  WriteCalibrationValues();
  MoveAllFaders(0);
  currentFaderMovingStep = 0;
  // A timer from an earlier start is stopped so that two shakes never overlap.
  if (dtMoveFaders) dtMoveFaders->invalidate();
  QPointer<WinCalibration> self(this);
  dtMoveFaders = platform::mainLoop().scheduleTimer(kShakeInterval, true, platform::RunLoopMode::Default, [self] {
    if (self) self->DtMoveFaders_Tick();
  });
}

void WinCalibration::StopProcedure() {
  // Resets the counters, so a later report is stored under run 0 and not counted.
  if (dtMoveFaders) dtMoveFaders->invalidate();
  currentFaderMovingStep = 0;
  calibProcedureStep = 0;
  calibrationRunNo = 0;
  ShowRunningIndicator(false);
}

void WinCalibration::DtMoveFaders_Tick() {
  // Tick 1 goes to the top, tick 2 to the bottom, and so on; tick 9 finds s = 9 and ends the
  // shake.
  const int s = ++currentFaderMovingStep;
  if (s <= kShakeTicks) {
    MoveAllFaders(s % 2 == 1 ? kShakeTop : 0);
    return;
  }
  if (dtMoveFaders) dtMoveFaders->invalidate();
  // From step 1 on, measured values count; the unit is asked for its first measurement.
  calibProcedureStep = 1;
  if (const auto unit = ActiveUnit()) unit->SendCalibrationMeasure(false);
}

void WinCalibration::MoveAllFadersOf(BrixF& unit, int position) {
  for (int fader = 1; fader <= kFaderCount; ++fader) unit.setFaderNPosition(fader, position);
}

void WinCalibration::MoveAllFaders(int position) {
  if (const auto unit = ActiveUnit()) MoveAllFadersOf(*unit, position);
}

void WinCalibration::StoreMeasuredValue(int index, std::int8_t value) {
  if (index < 0 || index >= kFaderCount) return;
  // The run is kept within 0..2, so values after the last run land in run 2.
  const int run = std::clamp(calibrationRunNo, 0, kRunCount - 1);
  calibParameters.MeasuredOffset[static_cast<std::size_t>(run)][static_cast<std::size_t>(index)] = value;
  // Values that arrive during the shake are kept but do not count.
  if (calibProcedureStep <= 0) return;
  // Step 8 is the eighth counted value: steps 1-8 make run 0, steps 9-16 run 1 and steps 17-24 run
  // 2.
  if (calibProcedureStep == kRunEnd0 || calibProcedureStep == kRunEnd1) {
    calibParameters.ApplyMeasuredRun(run);
    // The interim calibration goes to the unit without being stored, so that the next run measures
    // with it.
    WriteFaderValues(calibParameters.MomentaryCalibrationRounded());
    // Step 8 moves on to run 1 and step 16 to run 2; the unit is then asked for the next
    // measurement.
    calibrationRunNo = calibProcedureStep == kRunEnd0 ? 1 : 2;
    if (const auto unit = ActiveUnit()) unit->SendCalibrationMeasure(true);
  }
  if (calibProcedureStep == kRunEnd2) {
    calibParameters.ApplyMeasuredRun(run);
    // The result is shown and marked unsaved; it reaches the unit only through Save.
    TakeCalibrationResult(calibParameters.MomentaryCalibration);
    ShowRunningIndicator(false);
    somethingToSave = true;
    // The faders go back down a moment later, also when the window has
    // closed by then.
    std::weak_ptr<Brix> device = Shared::CurrentDevice;
    // Holds a weak pointer to the device, not the window, so the delayed return neither keeps the
    // device alive nor needs the window.
    platform::mainLoop().scheduleTimer(kReturnDelay, false, platform::RunLoopMode::Default, [device] {
      if (const auto d = device.lock())
        if (const auto unit = d->ActiveExtension()) MoveAllFadersOf(*unit, 0);
    });
  }
  // Counted after the checks, so the step that closes run 2 is 24 and later values only take it
  // past 24.
  ++calibProcedureStep;
}

void WinCalibration::WriteFaderValues(const std::array<std::int8_t, 8>& values) {
  const auto unit = ActiveUnit();
  if (!unit) return;
  // Indexes 1 to 4 and 6 to 9: the base values at 5 and 10 stay as they are.
  constexpr std::array<std::uint8_t, 8> kIndexes{1, 2, 3, 4, 6, 7, 8, 9};
  for (std::size_t i = 0; i < kFaderCount; ++i) unit->SetCalibrationValue(kIndexes[i], AsByte(values[i]));
}

void WinCalibration::TakeCalibrationResult(const std::array<double, 8>& values) {
  // The doubles are rounded to the signed-byte values that the steppers and labels show.
  for (std::size_t i = 0; i < kFaderCount; ++i) visibleVals[i] = RoundToInt8(values[i]);
  RefreshValueLabels(true);
}

}  // namespace trimvane
