/*
 * Loads a firmware file into per-bank slots and then walks the controller through one update:
 * switch to update mode, erase the bank range the file holds, write each bank on a timer, read
 * each back with a pause between banks, compare, and switch back to normal mode. Replies arrive as
 * observed notifications (HID messages, bank reads, connection changes, reconnection in update
 * mode), and each handler acts only in the state it expects, so late or stray replies change
 * nothing. setCurrentState alone decides whether Update is enabled. Log lines are stamped with the
 * time and appended on the main queue.
 */
#include "maintenance/WinFirmwareUpdate.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "link/Brix.h"
#include "link/ComMessage.h"
#include "link/ConnectionState.h"
#include "link/ControllerSettings.h"
#include "link/DataBank.h"
#include "link/EventKeys.h"
#include "link/Funcs.h"
#include "model/Models.h"
#include "platform/qt/QtObserver.h"
#include "ui/DialogService.h"
#include "ui/Shared.h"
#include "ui/Texts.h"

namespace trimvane {

using State = CurrentFirmwareUpdateState;

namespace {

// Replies of the firmware steps: [length, 0x2A, 0x20, sub-code, value].
constexpr std::uint8_t kFrameMark = 0x2A, kFirmwareReply = 0x20;
// kEraseReply is both the sub-code sent with the erase request and the sub-code its
// acknowledgement carries.
constexpr std::uint8_t kStatusReply = 0x09, kVersionReply = 0x0A, kEraseReply = 0x39;
constexpr std::uint8_t kUpdateModeOn = 0x06, kUpdateModeOff = 0x07;
// Values of the status reply's last byte; any other value is not logged.
constexpr std::uint8_t kFirmwareOk = 1, kNoFirmware = 2;
// Versions below this are not the controller's own (no reply worth showing).
constexpr int kFirstShownVersion = 89;

}  // namespace

WinFirmwareUpdate* WinFirmwareUpdate::LoadFromNib(QWidget* container) { return new WinFirmwareUpdate(container); }

WinFirmwareUpdate::WinFirmwareUpdate(QWidget* container) : FirmwarePageBase(container) {
  setObjectName(QStringLiteral("WinFirmwareUpdate"));
  // Taken once here: every later command goes to this device, while ResetPage reads
  // Shared::CurrentDevice anew.
  CurrentDevice = Shared::CurrentDevice;
  // Another device type leaves DeviceNameText as it was; it goes to ReadFirmwareFile with each
  // chosen file.
  if (dynamic_cast<Kelm*>(CurrentDevice.get()) != nullptr)
    DeviceNameText = "Kelm";
  else if (dynamic_cast<Vorn*>(CurrentDevice.get()) != nullptr)
    DeviceNameText = "Vorn";

  // The page covers the device page; its controls sit on a panel in the
  // middle, over the device page's overlay.
  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("PanelFwUpdate"));
  panel_->setFrameShape(QFrame::StyledPanel);
  panel_->setAutoFillBackground(true);

  auto* title = MakeHeading(panel_, "LblFwUpdateTitle", Text("sFirmUpTitle"));

  auto* fileLabel = MakeLabel(panel_, "LblFwUpdateFile", Text("sFirmUpFile"));
  TxBFileFwUpdate = new QLineEdit(panel_);
  TxBFileFwUpdate->setObjectName(QStringLiteral("TxBFileFwUpdate"));
  // Read-only: only LoadFirmwareFile fills it.
  TxBFileFwUpdate->setReadOnly(true);
  BtnOpenFwUpdate = MakeButton(panel_, "BtnOpenFwUpdate", Text("sFirmUpSelectFile"));

  TxBOutputFwUpdate = new QPlainTextEdit(panel_);
  TxBOutputFwUpdate->setObjectName(QStringLiteral("TxBOutputFwUpdate"));
  TxBOutputFwUpdate->setReadOnly(true);
  TxBOutputFwUpdate->setMinimumHeight(120);

  BtnUpdateModeOn = MakeButton(panel_, "BtnUpdateModeOn", Text("sFirmUpModeOn"));
  BtnUpdateModeOff = MakeButton(panel_, "BtnUpdateModeOff", Text("sFirmUpModeOff"));
  BtnUpdateFwUpdate = MakeButton(panel_, "BtnUpdateFwUpdate", Text("sFirmUpStart"));
  BtnFwUpdateClose = MakeButton(panel_, "BtnFwUpdateClose", Text("sFirmUpClose"));

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(TxBFileFwUpdate, 1);
  fileRow->addWidget(BtnOpenFwUpdate);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(BtnUpdateModeOn);
  buttonRow->addWidget(BtnUpdateModeOff);
  buttonRow->addStretch(1);
  buttonRow->addWidget(BtnUpdateFwUpdate);
  buttonRow->addWidget(BtnFwUpdateClose);
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(18, 14, 18, 14);
  panelLayout->addWidget(title);
  panelLayout->addSpacing(6);
  panelLayout->addLayout(fileRow);
  panelLayout->addWidget(TxBOutputFwUpdate, 1);
  panelLayout->addLayout(buttonRow);
  // As large as the window allows up to a comfortable size, in the middle.
  panel_->setMaximumSize(760, 660);
  panel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout;
  column->addStretch(1);
  // Weights of 100 against 1 give the panel nearly all the room up to its maximum size, and the
  // stretches keep it in the middle.
  column->addWidget(panel_, 100);
  column->addStretch(1);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 12);
  outer->addStretch(1);
  outer->addLayout(column, 100);
  outer->addStretch(1);

  connect(BtnOpenFwUpdate, &QPushButton::clicked, this, [this] { BtnSelectFileClick(); });
  connect(BtnUpdateFwUpdate, &QPushButton::clicked, this, [this] { BtnUpdateFwUpdateClick(); });
  connect(BtnUpdateModeOn, &QPushButton::clicked, this, [this] { BtnUpdateModeOnClick(); });
  connect(BtnUpdateModeOff, &QPushButton::clicked, this, [this] { BtnUpdateModeOffClick(); });
  connect(BtnFwUpdateClose, &QPushButton::clicked, this, [this] { BtnFwUpdateCloseClick(); });

  using platform::Observe;
  using platform::UserInfo;
  // Each handler below checks the page's state itself, so notifications can arrive in any state.
  Observe(this, EventKeys::SpecialBankRead, [this](const UserInfo& i) { CurrentDevice_SpecialBankRead(i); });
  Observe(this, EventKeys::ConnectedInUpdateMode, [this](const UserInfo&) { CurrentDevice_ConnectedInUpdateMode(); });
  Observe(this, EventKeys::HIDMessageReceived, [this](const UserInfo& i) { CurrentDevice_HIDMessageReceived(i); });
  // Stops the procedure when the connection goes during erase, write,
  // read-back or check, so that a broken update never looks like a running
  // one; ends it should the controller come back in normal mode while the
  // page is still shown.
  Observe(this, EventKeys::ConnectionStateChanged,
          [this](const UserInfo& i) { CurrentDevice_ConnectionStateChanged(i); });

  // Must come after the controls exist: ResetPage clears the log and the file field and writes the
  // warning.
  ResetPage();
}

WinFirmwareUpdate::~WinFirmwareUpdate() {
  // Stopped first so no write tick or read pause reaches a page being destroyed.
  StopTimers();
  platform::StopObserving(this);
}

// 0 without a device, and CompareFirmware then fails every bank the file holds.
int WinFirmwareUpdate::BankSize() const { return CurrentDevice ? CurrentDevice->DataBankSize : 0; }

void WinFirmwareUpdate::SendCommand(std::initializer_list<std::uint8_t> payload) {
  if (CurrentDevice) CurrentDevice->SendCommand(payload);
}

void WinFirmwareUpdate::StopTimers() {
  // Stops both the repeating write timer and a pending read-back pause.
  if (dt) dt->invalidate();
  if (readPause_) readPause_->invalidate();
}

// ----- state, reset, log -----

void WinFirmwareUpdate::setCurrentState(State state) {
  // With a good file loaded, none becomes waitingForUpdatePress. For example, a failed check sets
  // none, Update stays enabled, and the user can retry without loading the file again.
  _CurrentState = state == State::none && FirmwareFileLoadedAndOK ? State::waitingForUpdatePress : state;
  if (BtnUpdateFwUpdate != nullptr) BtnUpdateFwUpdate->setEnabled(_CurrentState == State::waitingForUpdatePress);
}

void WinFirmwareUpdate::ResetPage() {
  // The flag is cleared below before setCurrentState, so the state really ends at none and Update
  // is disabled.
  _CurrentState = State::none;
  for (auto& s : readFirmwareRaw) s.clear();
  for (auto& s : firmwareToWriteRaw) s.clear();
  FirmwareFileLoadedAndOK = false;
  adminWantsUpdateMode = false;
  FirmwareWritePos = 0;
  TxBOutputFwUpdate->setPlainText(QString());
  ThisFirmwareReadStart = ThisFirmwareReadEnd = -1;
  TxBFileFwUpdate->clear();
  setCurrentState(State::none);
  AddLogLine(Text("sFirmUpWarning") + NewLine + NewLine);
  // Consumed here, so only the first reset after such a connection skips the requests.
  if (Shared::ConnectedInUpdateMode) {
    // Shown because the controller connected in update mode: the link has
    // already asked for the firmware status and version.
    Shared::ConnectedInUpdateMode = false;
  } else if (Shared::CurrentDevice && !Shared::CurrentDevice->IsInUpdateMode()) {
    // Asks for firmware status and version; the replies are handled in
    // CurrentDevice_HIDMessageReceived while the state is none.
    Shared::CurrentDevice->SendCommand2009();
    Shared::CurrentDevice->SendCommand200A();
  }
}

QString WinFirmwareUpdate::LogTimeStamp(const QTime& time) {
  // Hours, minutes and seconds in the user's way, without a time zone.
  const QLocale locale;
  // Worked example: "h:mm:ss AP t" loses its unquoted 't' and becomes "h:mm:ss AP " and, after
  // simplified(), "h:mm:ss AP". A 't' inside quoted literal text is kept.
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString withoutZone;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    withoutZone += c;
  }
  return locale.toString(time, withoutZone.simplified());
}

void WinFirmwareUpdate::AddLogLine(const QString& text) {
  // The time is taken when the line is logged, not when it appears.
  const QString line = LogTimeStamp(QTime::currentTime()) + QLatin1Char(' ') + text + NewLine;
  QPointer<WinFirmwareUpdate> self(this);
  // Appended later on the main queue; if the page has been deleted by then, the QPointer is empty
  // and the line is dropped.
  platform::mainLoop().async([self, line] {
    if (!self) return;
    QPlainTextEdit* log = self->TxBOutputFwUpdate;
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    // The editor breaks lines at "\n" alone; "\r\n" would make two.
    QString shown = line;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    end.insertText(shown);
    // Keeps the newest line in view.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
  });
}

// ----- closing -----

bool WinFirmwareUpdate::TryClose() {
  // Refused while the device is in update mode or a switch to it has been asked for. Only
  // BtnFwUpdateCloseClick tells the user why.
  if ((CurrentDevice && CurrentDevice->IsInUpdateMode()) || adminWantsUpdateMode) return false;
  // No notification can reach the page while deleteLater is pending.
  platform::StopObserving(this);
  StopTimers();
  BtnUpdateFwUpdate->setEnabled(false);
  if (OverlayUpdateOutside) OverlayUpdateOutside->hide();
  if (ActivePage == this) ActivePage = nullptr;
  // Detached at once so it leaves the device page now; deleteLater frees it after the current
  // event.
  setParent(nullptr);
  deleteLater();
  return true;
}

void WinFirmwareUpdate::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A click outside the panel counts as a close attempt. The event is accepted either way, so it
  // never reaches the device page below.
  if (!panel_->geometry().contains(event->position().toPoint())) TryClose();
}

// ----- actions -----

void WinFirmwareUpdate::BtnSelectFileClick() {
  FileDialogOptions options;
  options.title = Text("sFirmUpSelectFile");
  options.nameFilters = {Text("sFirmUpFileFilter") + QStringLiteral(" (*.zFirm)")};
  QPointer<WinFirmwareUpdate> self(this);
  // The choice may come after the page has closed; the QPointer then drops it.
  dialogs().ChooseFileToOpen(this, options, [self](std::optional<std::filesystem::path> chosen) {
    if (!self) return;
    const bool ok = self->LoadFirmwareFile(chosen);
    // A cancelled or failed choice also drops an earlier good file: the flag goes false and Update
    // stays disabled.
    self->FirmwareFileLoadedAndOK = ok;
    self->setCurrentState(ok ? State::waitingForUpdatePress : State::none);
  });
}

bool WinFirmwareUpdate::LoadFirmwareFile(const std::optional<std::filesystem::path>& chosen) {
  // A cancelled dialog gives no path.
  if (!chosen || chosen->empty()) return false;
  std::error_code ec;
  // If the path cannot be made absolute, the path as given is used.
  std::filesystem::path file = std::filesystem::absolute(*chosen, ec);
  if (ec) file = *chosen;
  // Standard output gets the file's address; the field shows the path, as a
  // user reads and types it.
  const QString local = QFile::decodeName(file.c_str());
  const QString url = QUrl::fromLocalFile(local).toString();
  std::printf("%s\n", url.toUtf8().constData());
  std::fflush(stdout);
  TxBFileFwUpdate->setText(QDir::toNativeSeparators(local));

  // firmwareToWriteRaw is handed over as the slots to fill. The result carries the message key to
  // log and, on success, the version text.
  const FirmwareLoadResult r =
      ReadFirmwareFile(file, DeviceNameText, BankSize(), FirmwareKeyPair::fromSettings(), firmwareToWriteRaw);
  if (!r.ok) {
    AddLogLine(Text(r.messageKey));
    return false;
  }
  AddLogLine(Text(r.messageKey) + QStringLiteral(" (v") + QString::fromStdString(r.versionText) +
             QStringLiteral(")"));
  return true;
}

void WinFirmwareUpdate::BtnUpdateFwUpdateClick() {
  // Ignores clicks in any other state, even though the button is disabled then.
  if (_CurrentState != State::waitingForUpdatePress) return;
  // A file without a single bank has no range to erase: nothing is sent.
  if (std::all_of(firmwareToWriteRaw.begin(), firmwareToWriteRaw.end(), [](const auto& s) { return s.empty(); })) {
    AddLogLine(Text("sFirmUpNoBanks"));
    return;
  }
  setCurrentState(State::waitingForUpdateMode);
  // Cleared so CurrentDevice_ConnectedInUpdateMode computes the bank range anew from the current
  // file.
  ThisFirmwareReadStart = -1;
  // Already in update mode, it goes straight to the erase. Otherwise the erase starts when the
  // controller reconnects in update mode and the link posts ConnectedInUpdateMode.
  if (CurrentDevice && CurrentDevice->IsInUpdateMode())
    CurrentDevice_ConnectedInUpdateMode();
  else
    SwitchToUpdateMode();
}

void WinFirmwareUpdate::BtnUpdateModeOnClick() { SwitchToUpdateMode(); }
void WinFirmwareUpdate::BtnUpdateModeOffClick() { SwitchToNormalMode(); }
void WinFirmwareUpdate::BtnFwUpdateCloseClick() {
  // A refused close would otherwise look like a dead button: say what lets
  // the page go. Only the button says it; the device page's own attempts
  // to close the page stay silent.
  if (!TryClose()) AddLogLine(Text("sFirmUpCloseInUpdMode").arg(Text("sFirmUpModeOff")));
}

// ----- the procedure -----

void WinFirmwareUpdate::SwitchToUpdateMode() {
  AddLogLine(Text("sFirmUpReconnectInUpdMode"));
  // While set, the page refuses to close, and a "firmware OK" status reply does not switch the
  // controller back.
  adminWantsUpdateMode = true;
  SendCommand({0x20, kUpdateModeOn, ControllerSettings::current().FirmwareModeGuard});
}

void WinFirmwareUpdate::SwitchToNormalMode() {
  adminWantsUpdateMode = false;
  AddLogLine(Text("sFirmUpReconnecting"));
  SendCommand({0x20, kUpdateModeOff, ControllerSettings::current().FirmwareModeGuard});
}

void WinFirmwareUpdate::CurrentDevice_ConnectedInUpdateMode() {
  AddLogLine(Text("sFirmUpDevInUpdMode"));
  // Logged in every state, but only an update waiting for this mode goes on.
  if (_CurrentState != State::waitingForUpdateMode) return;
  setCurrentState(State::waitingForDelete);
  ThisFirmwareReadStart = ThisFirmwareReadEnd = -1;
  // Worked example: slots 3, 4 and 7 hold data, so the range is 3..7; the erase covers the empty
  // banks 5 and 6 as well.
  for (std::size_t k = 0; k < firmwareToWriteRaw.size(); ++k) {
    if (firmwareToWriteRaw[k].empty()) continue;
    if (ThisFirmwareReadStart < 0) ThisFirmwareReadStart = static_cast<std::int64_t>(k);
    ThisFirmwareReadEnd = static_cast<std::int64_t>(k);
  }
  if (ThisFirmwareReadStart < 0) {
    // The file was replaced by one without banks: no erase can be asked for.
    AddLogLine(Text("sFirmUpNoBanks"));
    setCurrentState(State::none);
    return;
  }
  EraseFirmware();
}

void WinFirmwareUpdate::EraseFirmware() {
  AddLogLine(Text("sFirmUpDeletingOld"));
  // Sends the first and last bank the file holds as the range to erase; its acknowledgement starts
  // the writing.
  SendCommand({0x20, kEraseReply, ControllerSettings::current().FirmwareEraseGuard,
               static_cast<std::uint8_t>(ThisFirmwareReadStart), static_cast<std::uint8_t>(ThisFirmwareReadEnd)});
}

void WinFirmwareUpdate::StartWriting() {
  AddLogLine(Text("sFirmUpWritingNew"));
  // One before the first bank, because WriteNextBank steps forward before each write.
  FirmwareWritePos = ThisFirmwareReadStart - 1;
  ScheduleWriteTimer();
}

void WinFirmwareUpdate::ScheduleWriteTimer() {
  if (dt) dt->invalidate();
  QPointer<WinFirmwareUpdate> self(this);
  // The timer repeats, but dt_Tick stops it on every tick and schedules a new one only after a
  // bank was sent. Each tick therefore writes at most one bank, kWriteInterval apart.
  dt = platform::mainLoop().scheduleTimer(kWriteInterval, true, platform::RunLoopMode::Default, [self] {
    if (self) self->dt_Tick();
  });
}

void WinFirmwareUpdate::dt_Tick() {
  if (dt) dt->invalidate();
  if (WriteNextBank()) ScheduleWriteTimer();
}

bool WinFirmwareUpdate::WriteNextBank() {
  for (;;) {
    // Past the last bank. The read-back starts only if the state is still waitingForWrite, so a
    // connection lost meanwhile ends the procedure here.
    if (FirmwareWritePos >= ThisFirmwareReadEnd) {
      AddLogLine(Text("sFirmUpWritingFinished"));
      if (_CurrentState == State::waitingForWrite) {
        setCurrentState(State::waitingForRead);
        StartReadBack();
      }
      return false;
    }
    ++FirmwareWritePos;
    const auto& slot = firmwareToWriteRaw[static_cast<std::size_t>(FirmwareWritePos)];
    // The loop goes on to the next slot within the same tick.
    if (slot.empty()) continue;  // absent banks cost no time
    // Once the state has left waitingForWrite, or without a device, writing stops and no new tick
    // is scheduled.
    if (_CurrentState != State::waitingForWrite || !CurrentDevice) return false;
    CurrentDevice->WriteBankData(static_cast<std::uint8_t>(FirmwareWritePos), slot);
    return true;
  }
}

void WinFirmwareUpdate::StartReadBack() {
  AddLogLine(Text("sFirmUpCheckingFirm"));
  // Cleared so the comparison sees only banks read in this run.
  for (auto& s : readFirmwareRaw) s.clear();
  RequestReadBack(static_cast<std::uint8_t>(ThisFirmwareReadStart));
}

void WinFirmwareUpdate::RequestReadBack(std::uint8_t bank) {
  // Remembered so that only this bank's result is accepted.
  readBackBank_ = bank;
  if (CurrentDevice) CurrentDevice->ReadRawBank(bank);
}

void WinFirmwareUpdate::CurrentDevice_SpecialBankRead(const platform::UserInfo& info) {
  if (_CurrentState != State::waitingForRead) return;
  const auto* result = platform::infoValue<BankReadResult>(info, "Result");
  // Only the result of the bank asked for last counts.
  if (result == nullptr || readBackBank_ < 0 || result->dataBank != readBackBank_) return;
  // Cleared so a second result for the same bank is ignored.
  readBackBank_ = -1;
  if (result->error) {
    AddLogLine(Text("sFirmUpCheckFailedTryAgain"));
    setCurrentState(State::none);
    return;
  }
  readFirmwareRaw[result->dataBank] = result->rawData;
  // Every bank from start to end is read back, empty ones included; CompareFirmware skips those.
  if (result->dataBank < ThisFirmwareReadEnd) {
    // A short pause before the next bank, without holding up the main thread.
    const auto next = static_cast<std::uint8_t>(result->dataBank + 1);
    QPointer<WinFirmwareUpdate> self(this);
    if (readPause_) readPause_->invalidate();
    // A one-shot pause. Its callback checks the state again, so a connection lost during the pause
    // stops the read-back.
    readPause_ = platform::mainLoop().scheduleTimer(kReadBackPause, false, platform::RunLoopMode::Default,
                                                    [self, next] {
                                                      if (self && self->_CurrentState == State::waitingForRead)
                                                        self->RequestReadBack(next);
                                                    });
    return;
  }
  FinishReadBack();
}

void WinFirmwareUpdate::FinishReadBack() {
  if (_CurrentState != State::waitingForRead) return;
  // waitingForCheck is one of the in-progress states the connection handler ends on a loss.
  setCurrentState(State::waitingForCheck);
  if (CompareFirmware(readFirmwareRaw, firmwareToWriteRaw)) {
    setCurrentState(State::waitingForNormalMode);
    SwitchToNormalMode();
  } else {
    // With the file still loaded, none becomes waitingForUpdatePress, so the update can be tried
    // again.
    setCurrentState(State::none);
  }
}

bool WinFirmwareUpdate::CompareFirmware(const FirmwareSlots& read, const FirmwareSlots& written) {
  // Worked example: with a bank size of 256, the first 256 bytes of each filled slot must match.
  // Later bytes are not compared, and a slot shorter than 256 fails.
  const auto n = static_cast<std::size_t>(std::max(BankSize(), 0));
  for (std::size_t k = 0; k < written.size(); ++k) {
    // Banks only the read-back holds (erased gaps of the file) are not
    // compared; a bank the file holds must have come back equal.
    if (written[k].empty()) continue;
    const auto& r = read[k];
    const auto& w = written[k];
    if (n == 0 || r.size() < n || w.size() < n || !std::equal(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n), r.begin())) {
      AddLogLine(Text("sFirmUpCheckFailedTryAgain"));
      return false;
    }
  }
  AddLogLine(Text("sFirmUpChechOk"));
  return true;
}

// ----- replies -----

void WinFirmwareUpdate::CurrentDevice_HIDMessageReceived(const platform::UserInfo& info) {
  const auto* msg = platform::infoValue<ComMessagePtr>(info, "Msg");
  if (msg == nullptr || !*msg) return;
  const std::vector<std::uint8_t>& d = (*msg)->Data;
  // Byte 0, the length, is not checked; at least five bytes are needed for the sub-code and value
  // read below.
  if (d.size() < 5 || d[1] != kFrameMark || d[2] != kFirmwareReply) return;
  const std::uint8_t value = d[4];
  switch (d[3]) {
    case kStatusReply:
      // Status replies are handled only in state none.
      if (_CurrentState != State::none) break;
      if (value == kNoFirmware) {
        AddLogLine(Text("sFirmUpNoFirmFound"));
      } else if (value == kFirmwareOk) {
        // The controller is in update mode with good firmware, but the user did not ask for update
        // mode, so it is sent back to normal.
        if (CurrentDevice && CurrentDevice->IsInUpdateMode() && !adminWantsUpdateMode) {
          AddLogLine(Text("sFirmUpFirmOkSwitchToNormal"));
          SwitchToNormalMode();
        } else {
          AddLogLine(QStringLiteral("Firmware OK"));
        }
      }
      break;
    case kVersionReply:
      // Version replies are handled only in state none, and only values from kFirstShownVersion up
      // are logged.
      if (_CurrentState != State::none || value < kFirstShownVersion) break;
      AddLogLine(QStringLiteral("Firmware version: ") +
                 QString::fromStdString(StringInsert(".", 1, std::to_string(value))));
      break;
    default:
      break;
  }
  // Checked outside the switch. The acknowledgement value comes from the controller settings and
  // counts only while the device is in update mode. It is logged in every state, but writing
  // starts only from waitingForDelete.
  if (d[3] == kEraseReply && value == ControllerSettings::current().FirmwareEraseAck && CurrentDevice &&
      CurrentDevice->IsInUpdateMode()) {
    AddLogLine(Text("sFirmUpFirmDeleted"));
    if (_CurrentState == State::waitingForDelete) {
      setCurrentState(State::waitingForWrite);
      StartWriting();
    }
  }
}

void WinFirmwareUpdate::CurrentDevice_ConnectionStateChanged(const platform::UserInfo& info) {
  const auto* raw = platform::infoValue<int>(info, "State");
  if (raw == nullptr) return;
  // Any state other than connected counts as a lost connection.
  const bool connected = *raw == static_cast<int>(ConnectionState::connected);
  const State s = _CurrentState;
  // A loss during waitingForUpdateMode or waitingForNormalMode is not handled here: the controller
  // is expected to drop and reconnect while switching modes.
  if (!connected && (s == State::waitingForDelete || s == State::waitingForWrite || s == State::waitingForRead ||
                     s == State::waitingForCheck)) {
    AddLogLine(Text("sFirmUpTryAgain"));
    setCurrentState(State::none);
  } else if (connected && s == State::waitingForNormalMode) {
    AddLogLine(Text("sFirmUpFirmUpFinished"));
    setCurrentState(State::none);
    // Asks again for firmware status and version, as ResetPage does.
    if (CurrentDevice && !CurrentDevice->IsInUpdateMode()) {
      CurrentDevice->SendCommand2009();
      CurrentDevice->SendCommand200A();
    }
  }
}

}  // namespace trimvane
