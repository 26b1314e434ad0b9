/*
 * Builds and runs the two device pages, one per controller model, on the shared DevicePageBase.
 * The base constructor lays out every widget. Each model's constructor then adds its own buttons
 * and calls viewDidLoad, which sets the texts, wires buttons and notifications, and activates the
 * device. Connection-state notifications are range-checked, logged and passed to the model's
 * ReactToConnectionState. HID replies are parsed into page settings, and the model gets the first
 * look at each reply. The overlays are placed and stacked again on every resize, and
 * InstantiatePage picks the page class from an identifier.
 */
#include "app/DevicePages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <iostream>

#include "app/ViewControllerDeviceSelection.h"
#include "link/ComMessage.h"
#include "link/EventKeys.h"
#include "model/Models.h"
#include "panel/KelmView.h"
#include "panel/ViewExtensionsDraw.h"
#include "panel/VornView.h"
#include "platform/qt/QtObserver.h"
#include "ui/DialogService.h"
#include "ui/InfoButton.h"
#include "ui/PresetFileDialogs.h"
#include "ui/Shared.h"
#include "ui/Texts.h"
#include "vocabulary/PresetImport.h"

namespace trimvane {

namespace {

// Gives the text for the state log line; the caller has already limited the raw value to 0 to 7,
// so the empty string after the switch is only reached for a value outside the listed states.
const char* stateName(ConnectionState s) {
  switch (s) {
    case ConnectionState::connected: return "connected";
    case ConnectionState::waitingForDevice: return "waitingForDevice";
    case ConnectionState::connecting: return "connecting";
    case ConnectionState::disconnected: return "disconnected";
    case ConnectionState::connectionLost: return "connectionLost";
    case ConnectionState::occupied: return "occupied";
    case ConnectionState::potentiallyConnected: return "potentiallyConnected";
    case ConnectionState::error: return "error";
  }
  return "";
}

// A plain view that reports clicks on itself: the background around the
// firmware page.
class ClickableBackground final : public QWidget {
 public:
  // An empty callback is allowed: the press is still accepted, but nothing runs.
  ClickableBackground(QWidget* parent, std::function<void()> clicked)
      : QWidget(parent), clicked_(std::move(clicked)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting stops the press here, so it never reaches the page beneath the firmware page's
    // background.
    event->accept();
    if (clicked_) clicked_();
  }

 private:
  std::function<void()> clicked_;
};

// Every feature button, including those added to the More panel through AddMoreButton, is made
// here, so all of them answer the Return key alike.
QPushButton* featureButton(QWidget* parent, const char* name) {
  auto* b = MakeButton(parent, name);
  b->setAutoDefault(true);  // Return presses the focused button
  return b;
}

}  // namespace

// ViewExtensionsDraw::CurrentDevice is a class-wide value, so the page built last decides which
// device every unit selector draws. The layout is built here, before the model constructor adds
// its own buttons to the parts it creates.
DevicePageBase::DevicePageBase(std::shared_ptr<Brix> device, const char* objectName)
    : PageBase(objectName), CurrentDevice(std::move(device)) {
  ViewExtensionsDraw::CurrentDevice = CurrentDevice;
  buildLayout();
}

// Stops the notifications first, so none reaches a page that is half destroyed. It then
// invalidates every pending flash timer and the hint-unblock timer, whose callbacks would
// otherwise still run, and unhooks the main window's filter, which outlives the page.
DevicePageBase::~DevicePageBase() {
  platform::StopObserving(this);
  for (auto& [name, flashes] : flashes_)
    if (flashes.timer) flashes.timer->invalidate();
  if (dtUnblockHintEnableTestMode) dtUnblockHintEnableTestMode->invalidate();
  if (watchedMainWindow_) watchedMainWindow_->removeEventFilter(this);
}

// Creates every widget the base class and the model classes use, so it must run before anything
// touches them. That includes AddMoreButton, which needs ViewMenuMore's vertical layout.
void DevicePageBase::buildLayout() {
  // No fixed minimum: the layout's own keeps every control whole and apart.
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(6);

  // One bar: preset selection and test mode.
  auto* bar = new QHBoxLayout();
  bar->setSpacing(6);
  root->addLayout(bar);
  LblActivePreset = MakeLabel(this, "LblActivePreset");
  bar->addWidget(LblActivePreset);
  CoBPresets = new QComboBox(this);
  CoBPresets->setObjectName("CoBPresets");
  CoBPresets->setMinimumWidth(220);
  // With 18 characters as the minimum contents length and a floor of 220 pixels, long preset names
  // do not widen the whole bar.
  CoBPresets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  CoBPresets->setMinimumContentsLength(18);
  bar->addWidget(CoBPresets);
  presetBar_ = new QWidget(this);
  presetBar_->setObjectName("PresetBarExtras");
  auto* extras = new QHBoxLayout(presetBar_);
  extras->setContentsMargins(0, 0, 0, 0);
  extras->setSpacing(4);
  bar->addWidget(presetBar_);
  bar->addSpacing(12);
  ChkTestMode = new QCheckBox(this);
  ChkTestMode->setObjectName("ChkTestMode");
  bar->addWidget(ChkTestMode);
  HelpBtnTestMode = new InfoButton(this);
  HelpBtnTestMode->setObjectName("HelpBtnTestMode");
  bar->addWidget(HelpBtnTestMode);
  bar->addStretch(1);

  // The panel picture takes the rest and grows with the window; the feature
  // buttons stand in a column beside it, so that the page fits narrow
  // screens. The back overlay lies over the picture while test mode is off.
  auto* middle = new QHBoxLayout();
  middle->setSpacing(10);
  root->addLayout(middle, 1);
  auto* panelBox = new QWidget(this);
  panelBox->setObjectName("PanelBox");
  auto* panelLayout = new QVBoxLayout(panelBox);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  middle->addWidget(panelBox, 1);
  // The model's view; made here so both pages lay it out alike.
  if (std::dynamic_pointer_cast<Vorn>(CurrentDevice))
    Panel = new VornView(panelBox);
  else
    Panel = new KelmView(panelBox);
  Panel->setObjectName("Panel");
  Panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Half the picture's own size at least: its keys stay large enough to
  // click and its texts to read.
  Panel->setMinimumSize(Panel->sizeHint() / 2);
  panelLayout->addWidget(Panel);
  // A transparent, unfocusable button laid over the whole picture catches clicks on it. Its
  // geometry follows the panel through layOverlays and through the panel's Resize events, seen by
  // this page's eventFilter.
  BtnBackOverlay = new QPushButton(Panel);
  BtnBackOverlay->setFlat(true);
  BtnBackOverlay->setFocusPolicy(Qt::NoFocus);
  BtnBackOverlay->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
  BtnBackOverlay->setCursor(Qt::ArrowCursor);
  Panel->installEventFilter(this);

  auto* column = new QVBoxLayout();
  column->setSpacing(6);
  middle->addLayout(column);
  BtnJog = featureButton(this, "BtnJog");
  BtnEncoderLeds = featureButton(this, "BtnEncoderLeds");
  BtnCodes = featureButton(this, "BtnCodes");
  BtnPedals = featureButton(this, "BtnPedals");
  BtnEQ = featureButton(this, "BtnEQ");
  BtnMisc = featureButton(this, "BtnMisc");
  BtnOptions = featureButton(this, "BtnOptions");
  BtnMore = featureButton(this, "BtnMore");
  // The order of this list is the order of the buttons from top to bottom in the column.
  for (auto* b : {BtnJog, BtnEncoderLeds, BtnCodes, BtnPedals, BtnEQ, BtnMisc, BtnOptions, BtnMore}) column->addWidget(b);
  column->addStretch(1);

  // The unit selector's lamps are made for a dark ground: it stands on a
  // dark plate like the panel's, with a line saying how to choose a unit.
  auto* bottom = new QHBoxLayout();
  bottom->setSpacing(10);
  root->addLayout(bottom);
  auto* unitsPlate = new QFrame(this);
  unitsPlate->setObjectName("UnitsPlate");
  unitsPlate->setAttribute(Qt::WA_StyledBackground, true);
  unitsPlate->setStyleSheet(QStringLiteral("#UnitsPlate { background: rgb(17, 17, 17); border-radius: 6px; }"));
  auto* plateLayout = new QHBoxLayout(unitsPlate);
  plateLayout->setContentsMargins(6, 4, 6, 4);
  ViewExtensionsDisp = new ViewExtensionsDraw(unitsPlate);
  ViewExtensionsDisp->setObjectName("ViewExtensionsDisp");
  // A fixed size keeps the selector's drawing at its own size hint, whatever the plate's row would
  // otherwise give it.
  ViewExtensionsDisp->setFixedSize(ViewExtensionsDisp->sizeHint());
  plateLayout->addWidget(ViewExtensionsDisp);
  bottom->addWidget(unitsPlate);
  LblUnitsHint = MakeLabel(this, "LblUnitsHint");
  bottom->addWidget(LblUnitsHint);
  bottom->addStretch(1);

  // The More panel floats under its button.
  ViewMenuMore = new QFrame(this);
  ViewMenuMore->setObjectName("ViewMenuMore");
  static_cast<QFrame*>(ViewMenuMore)->setFrameShape(QFrame::StyledPanel);
  ViewMenuMore->setAutoFillBackground(true);
  morePanelButtons_ = ViewMenuMore;
  auto* moreLayout = new QVBoxLayout(ViewMenuMore);
  moreLayout->setContentsMargins(8, 8, 8, 8);
  // Only the update button belongs to both models. Each model's constructor appends its own
  // buttons below it through AddMoreButton.
  BtnUpdate = AddMoreButton("BtnUpdate", QStringLiteral("Update"));

  // The firmware page's container and the overlay behind it cover the page.
  OverlayUpdate = new ClickableBackground(this, [this] { BtnFwUpdateBackgroundClick(); });
  OverlayUpdate->setObjectName("OverlayUpdate");
  OverlayUpdate->setAutoFillBackground(true);
  ViewWinUpdate = new QWidget(this);
  ViewWinUpdate->setObjectName("ViewWinUpdate");
  ViewWinUpdate->hide();  // shown while it holds the firmware page
  // The filter watches ChildRemoved, so the container can hide itself once the firmware page has
  // left it.
  ViewWinUpdate->installEventFilter(this);

  // The connection overlay: a readable message over a dimmed page.
  OverlayCon = new QWidget(this);
  OverlayCon->setObjectName("OverlayCon");
  OverlayCon->setAttribute(Qt::WA_StyledBackground, true);
  // An alpha of 215 out of 255 covers the page at about 84 percent, dark enough for the white
  // labels to read.
  OverlayCon->setStyleSheet(QStringLiteral("#OverlayCon { background: rgba(24, 24, 24, 215); }"
                                           "#OverlayCon QLabel { color: white; }"));
  auto* overlayLayout = new QVBoxLayout(OverlayCon);
  overlayLayout->addStretch(1);
  LblDeviceNotFound = MakeLabel(OverlayCon, "LblDeviceNotFound");
  QFont big = LblDeviceNotFound->font();
  big.setPointSizeF(big.pointSizeF() * 1.8);
  LblDeviceNotFound->setFont(big);
  LblMakeSureConnected = MakeLabel(OverlayCon, "LblMakeSureConnected");
  LblMakeSureConnected->setWordWrap(true);
  for (auto* l : {LblDeviceNotFound, LblMakeSureConnected}) {
    l->setAlignment(Qt::AlignCenter);
    overlayLayout->addWidget(l);
  }
  // Its range is set to 0 to 0 in viewDidLoad, which turns the bar into a busy indicator with no
  // value.
  PrBRingDisconnected = new QProgressBar(OverlayCon);
  PrBRingDisconnected->setObjectName("PrBRingDisconnected");
  PrBRingDisconnected->setTextVisible(false);
  PrBRingDisconnected->setFixedWidth(160);
  overlayLayout->addSpacing(12);
  overlayLayout->addWidget(PrBRingDisconnected, 0, Qt::AlignHCenter);
  overlayLayout->addStretch(1);
}

// Relies on buildLayout having given ViewMenuMore a QVBoxLayout; the static cast is unchecked.
// Buttons appear in the order of the calls.
QPushButton* DevicePageBase::AddMoreButton(const char* objectName, const QString& title) {
  auto* b = featureButton(ViewMenuMore, objectName);
  b->setText(title);
  static_cast<QVBoxLayout*>(ViewMenuMore->layout())->addWidget(b);
  return b;
}

void DevicePageBase::resizeEvent(QResizeEvent* event) {
  PageBase::resizeEvent(event);
  layOverlays();
}

// Sets up every floating part in one pass: all three covers fill the page, any direct child of the
// firmware container fills that container, and the back overlay fills the picture.
void DevicePageBase::layOverlays() {
  for (QWidget* w : {OverlayUpdate, ViewWinUpdate, OverlayCon}) w->setGeometry(rect());
  for (QWidget* child : ViewWinUpdate->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    child->setGeometry(ViewWinUpdate->rect());
  if (BtnBackOverlay != nullptr && Panel != nullptr) BtnBackOverlay->setGeometry(Panel->rect());
  // The More panel opens beside its button, over the edge of the picture,
  // and moves up as far as it must to stay inside the page.
  ViewMenuMore->adjustSize();
  const QPoint button = BtnMore->mapTo(this, QPoint(0, 0));
  // Example: a More button at (600, 300), a panel of 150 by 200 and a page 450 high give top =
  // min(300, 250) = 250 and x = max(0, 600 - 4 - 150) = 446.
  const int top = std::min(button.y(), height() - ViewMenuMore->height());
  ViewMenuMore->move(std::max(0, button.x() - 4 - ViewMenuMore->width()), std::max(0, top));
  ViewMenuMore->raise();
  // Stacking: firmware page over the page, the connection overlay over all.
  OverlayUpdate->raise();
  ViewWinUpdate->raise();
  OverlayCon->raise();
}

// The filter only watches and never consumes an event: every event still goes on to PageBase.
bool DevicePageBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel && event->type() == QEvent::Resize && BtnBackOverlay != nullptr)
    BtnBackOverlay->setGeometry(Panel->rect());
  // The firmware page removes itself from its container when it closes; the
  // empty container must not cover the page.
  if (watched == ViewWinUpdate && event->type() == QEvent::ChildRemoved &&
      ViewWinUpdate->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
    ViewWinUpdate->hide();
  // Each activation of the main window goes to winBecameKey, which may close the open settings
  // window.
  if (watched == watchedMainWindow_ && event->type() == QEvent::WindowActivate)
    winBecameKey(watchedMainWindow_);
  return PageBase::eventFilter(watched, event);
}

// Runs once, as the last step of each model's constructor, after all model-specific widgets exist.
void DevicePageBase::viewDidLoad() {
  // Texts.
  const auto title = [](QPushButton* b, const QString& t) {
    if (b != nullptr) b->setText(t);
  };
  title(BtnEncoderLeds, QStringLiteral("Encoder / LED"));
  title(BtnCodes, QStringLiteral("Codes"));
  title(BtnMisc, Text("sMisc"));
  title(BtnPedals, Text("sPedals"));
  title(BtnOptions, Text("sOptions"));
  title(BtnMore, Text("sMore"));
  ChkTestMode->setText(QStringLiteral(" ") + Text("sTestMode"));
  LblActivePreset->setText(Text("sActivePreset"));
  HelpBtnTestMode->setContent(Text("hTestMode"));
  LblMakeSureConnected->setText(Text("tMainPageMakeSureConnection"));
  LblDeviceNotFound->setText(Text("tMainPageNoDeviceFound"));
  LblUnitsHint->setText(Text("tUnitsDoubleClick"));
  // Runs after the base texts, so the model can overwrite the titles that differ between models,
  // such as BtnJog and BtnEQ.
  LoadModelTexts();
  // Tooltips come from the model's opener table and buttons are found by object name; an entry
  // whose button is absent is skipped.
  for (const auto& o : Openers())
    if (auto* b = findChild<QPushButton*>(o.Button)) b->setToolTip(Text(o.ToolTip));
  BtnUpdate->setToolTip(Text("tTipUpdate"));
  BtnMore->setToolTip(Text("tMoreToolTip"));
  ChkTestMode->setToolTip(Text("tTestModeToolTip"));
  CoBPresets->setToolTip(Text("tPresetsToolTip"));

  ConnectOpeners();
  connect(BtnMore, &QPushButton::clicked, this, [this] { BtnMoreClick(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  connect(ChkTestMode, &QCheckBox::clicked, this, [this] { ChkTestModeChanged(); });
  // The press decides: a click whose press came while the hint was blocked
  // stays quiet even when the block ends before the release.
  connect(BtnBackOverlay, &QPushButton::pressed, this, [this] { overlayPressBlocked = blockHintEnableTestMode; });
  connect(BtnBackOverlay, &QPushButton::clicked, this, [this] { BtnBackOverlayClick(); });
  // Only activated is connected, which the combo box emits for a user's choice. The programmatic
  // clear and setCurrentIndex in RefreshPresetCombo therefore send no preset command.
  connect(CoBPresets, qOverload<int>(&QComboBox::activated), this, [this](int) { CoBPresetChanged(); });

  // Initial visibility.
  ViewMenuMore->hide();
  OverlayCon->setVisible(ShowsDefaultMarker());  // the first page starts covered
  // The two messages stay hidden until the first ShowConnectionOverlay call, which shows them from
  // then on.
  LblDeviceNotFound->hide();
  LblMakeSureConnected->hide();
  OverlayUpdate->hide();
  PrBRingDisconnected->setRange(0, 0);  // spins for the life of the page

  // Observers.
  using platform::Observe;
  using platform::UserInfo;
  Observe(this, EventKeys::ConnectionStateChanged,
          [this](const UserInfo& i) { currentDevice_ConnectionStateChanged(i); });
  Observe(this, EventKeys::MidiMessageReceived, [this](const UserInfo& i) { currentDevice_MidiMessageReceived(i); });
  Observe(this, EventKeys::DefaultPresetChanged,
          [this](const UserInfo& i) { currentDevice_DefaultPresetChanged(i); });
  Observe(this, EventKeys::ActivePresetChanged, [this](const UserInfo& i) { CurrentDevice_ActivePresetChanged(i); });
  // Sits among the common observers so the model can add its own; the second model adds the
  // active-layer notification.
  RegisterModelObservers();
  Observe(this, EventKeys::ConnectedInUpdateMode, [this](const UserInfo&) { CurrentDevice_ConnectedInUpdateMode(); });
  Observe(this, EventKeys::HIDMessageReceived, [this](const UserInfo& i) { CurrentDevice_HIDMessageReceived(i); });
  Observe(this, EventKeys::ConnectedSlavesChanged, [this](const UserInfo&) { CurrentDevice_ConnectedSlavesChanged(); });
  Observe(this, EventKeys::PresetNameChanged, [this](const UserInfo&) { CurrentDevice_PresetNameChanged(); });
  Observe(this, EventKeys::RefreshPresetCombo, [this](const UserInfo&) { RefreshPresetComboTrigger(); });
  Observe(this, EventKeys::ButtonClicked, [this](const UserInfo& i) { ButtonClicked(i); });
  Observe(this, EventKeys::ActiveExtensionChanged, [this](const UserInfo&) { ActiveExtensionChanged(); });
  Observe(this, EventKeys::FaderPositionChanged,
          [this](const UserInfo& i) { CurrentDevice_FaderPositionChanged(i); });
  // The page watches the main window's activation through its own eventFilter. The destructor
  // removes that filter again.
  if (QWidget* main = ApplicationMainWindow(); main != nullptr) {
    watchedMainWindow_ = main;
    main->installEventFilter(this);
  }

  // Nothing reaches the controller before this point.
  CurrentDevice->Activate();
  // The list is filled and the overlays are placed here, at the end, because no resize may have
  // reached the page yet.
  SetTestMode(false, false, true);
  RefreshPresetCombo();
  layOverlays();
}

// ----- connection reactions -----

void DevicePageBase::currentDevice_ConnectionStateChanged(const platform::UserInfo& info) {
  // Values outside 0 to 7, such as -1 or 8, and a missing State entry, are dropped before the cast
  // to ConnectionState.
  const auto* raw = platform::infoValue<int>(info, "State");
  if (raw == nullptr || *raw < 0 || *raw > 7) return;
  const auto state = static_cast<ConnectionState>(*raw);
  // Writes one line per state change to standard output, for example a time in HH:mm:ss form
  // followed by "connected". It is flushed at once so the line appears even when output is
  // buffered.
  std::printf("%s %s\n", QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toUtf8().constData(),
              stateName(state));
  std::fflush(stdout);
  ReactToConnectionState(state);
}

// Runs on every connect, for both models. It clears the overlay, the switch states and test mode,
// then asks the controller for the three settings the page mirrors; their replies are handled in
// CurrentDevice_HIDMessageReceived.
void DevicePageBase::Connected() {
  ShowConnectionOverlay(false);
  ResetSwitchStates(false);
  SetTestMode(false, false, false);
  // The page settings the controller keeps: keys 1 to 8 and EQ shift
  // disabled, and how many extension units the selector shows bright.
  CurrentDevice->RequestButtons1To8Disabled();
  CurrentDevice->RequestExtensionDisplay();
  CurrentDevice->RequestEQShiftDisabled();
}

// The messages are shown whether the overlay opens or closes. Raising it on show keeps it above a
// firmware page that was opened later.
void DevicePageBase::ShowConnectionOverlay(bool show) {
  OverlayCon->setVisible(show);
  LblDeviceNotFound->show();
  LblMakeSureConnected->show();
  if (show) OverlayCon->raise();
}

// Covers the eight buttons of the column; the More panel's own buttons are not included.
void DevicePageBase::EnableButtons(bool enabled) {
  for (auto* b : {BtnCodes, BtnEncoderLeds, BtnOptions, BtnJog, BtnPedals, BtnEQ, BtnMore, BtnMisc})
    b->setEnabled(enabled);
}

// A reply byte of 0 makes enabled true and so Btn1To8Disabled false; any other byte sets it true.
// The switch states of ids 113 to 120, eight keys, are cleared before ResetSwitchStates(true)
// runs.
void DevicePageBase::SetButtons1To8Disabled(bool enabled) {
  Btn1To8Disabled = !enabled;
  for (int id = 113; id <= 120; ++id) switchState[static_cast<std::size_t>(id)] = false;
  ResetSwitchStates(true);
}

void DevicePageBase::CurrentDevice_ConnectedSlavesChanged() { ViewExtensionsDisp->update(); }

// A reply must carry 0x2A in byte 1, and the model may claim it first. Otherwise byte 2 must be
// 0x0A, byte 3 picks the setting and byte 4 holds its value. For example, {x, 0x2A, 0x0A, 0xA2, 3}
// sets ExtensionDisplayValue to 3 and repaints only when the value changed.
void DevicePageBase::CurrentDevice_HIDMessageReceived(const platform::UserInfo& info) {
  const auto* msg = platform::infoValue<ComMessagePtr>(info, "Msg");
  if (msg == nullptr || *msg == nullptr) return;
  const std::vector<std::uint8_t>& d = (*msg)->Data;
  if (d.size() < 2 || d[1] != 0x2A) return;
  if (HandleModelReply(d)) return;
  if (d.size() < 5 || d[2] != 0x0A) return;
  switch (d[3]) {
    case 0xA1: SetButtons1To8Disabled(d[4] == 0); break;
    case 0xA2:
      if (ViewExtensionsDraw::ExtensionDisplayValue != d[4]) {
        ViewExtensionsDraw::ExtensionDisplayValue = d[4];
        ViewExtensionsDisp->update();
      }
      break;
    case 0xA3:
      BtnEQShiftDisabled = d[4] != 0;
      // Clears the EQ shift key's stored state and its highlight, so the panel does not show it
      // held after the setting changes.
      switchState[121] = false;
      SetElementHighlight("IDKnobTranspEQShift", false);
      break;
    default: break;
  }
}

void DevicePageBase::RedrawPanel() {
  if (Panel != nullptr) Panel->update();
}

// ----- the first model's page -----

ViewController::ViewController() : DevicePageBase(Shared::CurrentDevice, "ViewControllerKelmID") {
  // These buttons are added before viewDidLoad, so the opener wiring and the tooltips can find
  // them by name. Their empty titles are filled in by LoadModelTexts.
  BtnDisplay = AddMoreButton("BtnDisplay", {});
  BtnConnectionHelp = AddMoreButton("BtnConnectionHelp", {});
  BtnCompatibility = AddMoreButton("BtnCompatibility", {});
  BtnBackOverlay->setObjectName("BtnKelmBackOverlay");
  viewDidLoad();
}

void ViewController::LoadModelTexts() {
  BtnJog->setText(QStringLiteral("Jog / Shuttle"));
  BtnEQ->setText(QStringLiteral("EQ"));
  BtnDisplay->setText(QStringLiteral("Display"));
  BtnConnectionHelp->setText(Text("sConnectionHelp"));
  BtnCompatibility->setText(Text("sCompatibility"));
}

// On any loss this model also clears the current preset, while the second model keeps it.
// waitingForDevice, occupied and potentiallyConnected leave the page as it is.
void ViewController::ReactToConnectionState(ConnectionState state) {
  switch (state) {
    case ConnectionState::connected: Connected(); break;
    case ConnectionState::connecting: ShowConnectionOverlay(true); break;
    case ConnectionState::disconnected:
    case ConnectionState::connectionLost:
    case ConnectionState::error:
      CloseDialog();
      EnableButtons(false);
      CurrentDevice->setCurrentPreset(nullptr);
      ShowConnectionOverlay(true);
      break;
    default: break;
  }
}

void ViewController::MainWindowWillClose() { CloseDialog(); }

// ----- the second model's page -----

ViewControllerVorn::ViewControllerVorn() : DevicePageBase(Shared::CurrentDevice, "ViewControllerVornID") {
  // Lives in the preset bar's extras. It stays hidden until CurrentDevice_ActiveLayerChanged
  // reports layer 2.
  TxBActiveLayer = new QLineEdit(presetBar_);
  TxBActiveLayer->setObjectName("TxBActiveLayer");
  TxBActiveLayer->setReadOnly(true);
  TxBActiveLayer->setFocusPolicy(Qt::NoFocus);
  TxBActiveLayer->setMaximumWidth(90);
  presetBar_->layout()->addWidget(TxBActiveLayer);
  BtnHamburger = MakeButton(presetBar_, "BtnHamburger", QStringLiteral("\u2630"));
  BtnHamburger->setAutoDefault(true);
  // The width is set to the button's height plus 8, so the menu button stays about square whatever
  // the font gives.
  BtnHamburger->setFixedWidth(BtnHamburger->sizeHint().height() + 8);
  presetBar_->layout()->addWidget(BtnHamburger);
  MenuHamburger = new QMenu(this);
  MenuHamburger->setObjectName("MenuHamburger");
  BtnHamburgerMenuImport = MenuHamburger->addAction(QString());
  BtnHamburgerMenuImport->setObjectName("BtnHamburgerMenuImport");
  BtnHamburgerMenuExport = MenuHamburger->addAction(QString());
  BtnHamburgerMenuExport->setObjectName("BtnHamburgerMenuExport");
  BtnMultiDAW = AddMoreButton("BtnMultiDAW", QStringLiteral("Multi-DAW"));
  BtnCalibration = AddMoreButton("BtnCalibration", {});
  BtnBackOverlay->setObjectName("BtnVornBackOverlay");
  connect(BtnHamburger, &QPushButton::clicked, this, [this] { BtnHamburgerClick(); });
  connect(BtnHamburgerMenuImport, &QAction::triggered, this, [this] { BtnHamburgerMenuImportClick(); });
  connect(BtnHamburgerMenuExport, &QAction::triggered, this, [this] { BtnHamburgerMenuExportClick(); });
  viewDidLoad();
}

ViewControllerVorn::~ViewControllerVorn() = default;

void ViewControllerVorn::LoadModelTexts() {
  BtnJog->setText(QStringLiteral("Display"));
  BtnEQ->setText(Text("vColors"));
  BtnCalibration->setText(Text("yCalibration"));
  BtnHamburger->setToolTip(Text("tPresetFileMenuToolTip"));
  TxBActiveLayer->setText(Text("tActiveLayer2"));
  TxBActiveLayer->hide();
  // The page starts locked: a connect with a current preset, or a preset report from the
  // controller, unlocks it.
  EnableButtons(false);
  // The import and export entries both name the preset file kind in parentheses after their own
  // text.
  const QString kind = QStringLiteral(" (") + PresetFileKind() + QStringLiteral(")");
  BtnHamburgerMenuImport->setText(Text("tOptionsPdDlgImport") + kind);
  BtnHamburgerMenuExport->setText(Text("tOptionsPdDlgExport") + kind);
}

void ViewControllerVorn::RegisterModelObservers() {
  platform::Observe(this, EventKeys::ActiveLayerChanged,
                    [this](const platform::UserInfo& i) { CurrentDevice_ActiveLayerChanged(i); });
}

// Also covers the test-mode checkbox and the file menu button, and records the state in
// buttonsEnabled_.
void ViewControllerVorn::EnableButtons(bool enabled) {
  buttonsEnabled_ = enabled;
  DevicePageBase::EnableButtons(enabled);
  ChkTestMode->setEnabled(enabled);
  BtnHamburger->setEnabled(enabled);
  // A preset reported during test mode does not unlock what test mode locks.
  if (CurrentDevice->TestModeEnabled)
    for (QWidget* w : TestModeLocked()) w->setEnabled(false);
}

void ViewControllerVorn::ReactToConnectionState(ConnectionState state) {
  switch (state) {
    case ConnectionState::connected:
      // Cleared on the first connect, so the connecting overlay is held back only for the very
      // first attempt and shown on every reconnect after it.
      firstTimeConnecting = false;
      Connected();
      // A loss without removal keeps the current preset, so the controller's
      // report after this connect announces nothing: bring the buttons back
      // here rather than leave the page unusable until the preset changes.
      if (CurrentDevice->CurrentPreset() != nullptr) EnableButtons(true);
      break;
    case ConnectionState::connecting:
      if (!firstTimeConnecting) ShowConnectionOverlay(true);
      break;
    case ConnectionState::disconnected:
    case ConnectionState::connectionLost:
    case ConnectionState::error: HandleDisconnected(); break;
    default: break;
  }
}

// Unlike the first model, this keeps the current preset, which the connected case relies on to
// unlock the page again.
void ViewControllerVorn::HandleDisconnected() {
  CloseDialog();
  EnableButtons(false);
  ShowConnectionOverlay(true);
}

// Returns true when the reply was consumed. A reply with 0x20 and 0x0B in bytes 2 and 3 but
// shorter than 7 bytes is consumed silently. For example, {x, 0x2A, 0x20, 0x0B, y, 0x01, 103}
// opens the alert, since 103 lies in 101 to 107.
bool ViewControllerVorn::HandleModelReply(std::span<const std::uint8_t> d) {
  if (d.size() < 4 || d[2] != 0x20 || d[3] != 0x0B) return false;
  if (d.size() < 7) return true;
  // The false return hands the reply back to the common parser, which needs 0x0A in byte 2 and so
  // finds nothing to do with it.
  if (d[5] != 0x01) return false;  // another unit kind: nothing for the page
  if (d[6] >= 101 && d[6] <= 107) ShowOldFirmwareAlert();
  return true;
}

void ViewControllerVorn::ShowOldFirmwareAlert() {
  // The flag allows one alert at a time: repeated replies while it is open add none. The alert's
  // callback clears the flag, and the self guard covers a page that is gone by then.
  if (window() == nullptr || oldFirmwareAlertShowing_) return;
  oldFirmwareAlertShowing_ = true;
  AlertSpec alert;
  alert.style = AlertSpec::Style::Warning;
  alert.message = QStringLiteral("Attention!");
  alert.informative = QStringLiteral("Please use firmware v1.08 or later, or use an older version of this app.");
  alert.buttons = {QStringLiteral("OK")};
  QPointer<ViewControllerVorn> self(this);
  dialogs().ShowAlert(window(), alert, [self](int) {
    if (self) self->oldFirmwareAlertShowing_ = false;
  });
}

void ViewControllerVorn::MainWindowWillClose() {
  // The close command goes out only for a Vorn device that is connected and has a current preset.
  // Open dialogs are closed in every case.
  auto* vorn = dynamic_cast<Vorn*>(CurrentDevice.get());
  if (vorn != nullptr && CurrentDevice->connectionState() == ConnectionState::connected &&
      CurrentDevice->CurrentPreset() != nullptr) {
    vorn->SendCloseCommand();
    // Written now: the process may end as soon as the window has closed.
    CurrentDevice->ProcessSendBuffer();
    CurrentDevice->ProcessSendBuffer();
  }
  CloseDialog();
}

// Any identifier other than the first model's one yields the second model's page.
QWidget* InstantiatePage(const char* identifier) {
  if (std::string_view(identifier) == "ViewControllerKelmID") return new ViewController();
  return new ViewControllerVorn();
}

}  // namespace trimvane
