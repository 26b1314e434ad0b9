#pragma once

// The firmware page: laid over a device page, it loads an encrypted firmware
// file, takes the controller into its update mode, erases the banks the file
// covers, writes the file's banks one per 0.1 s, reads the range back,
// compares it with the file and returns the controller to normal mode. Every
// step goes to the page's own log, never to an alert.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "maintenance/FirmwareFile.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "ui/FirmwarePageBase.h"
#include "ui/WindowBase.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTime;

namespace trimvane {

class Brix;

enum class CurrentFirmwareUpdateState : std::uint8_t {
  none,
  waitingForUpdatePress,
  waitingForUpdateMode,
  waitingForDelete,
  waitingForWrite,
  waitingForRead,
  waitingForCheck,
  waitingForNormalMode,
};

class WinFirmwareUpdate final : public FirmwarePageBase {
  Q_OBJECT

 public:
  // A new page, child of `container`, observing the link and reset: the one
  // way the device pages make it.
  static WinFirmwareUpdate* LoadFromNib(QWidget* container);
  ~WinFirmwareUpdate() override;

  // The device that was current when the page was made; every command goes
  // to it.
  std::shared_ptr<Brix> CurrentDevice;

  QLineEdit* TxBFileFwUpdate;      // the chosen file, as a URL
  QPushButton* BtnUpdateFwUpdate;  // enabled exactly in waitingForUpdatePress
  QPlainTextEdit* TxBOutputFwUpdate;  // the log
  QPushButton* BtnOpenFwUpdate;
  // Service buttons, always shown: update mode off is the way out when the
  // controller never came back from update mode.
  QPushButton* BtnUpdateModeOn;
  QPushButton* BtnUpdateModeOff;
  QPushButton* BtnFwUpdateClose;

  FirmwareSlots readFirmwareRaw;     // the banks read back
  FirmwareSlots firmwareToWriteRaw;  // the banks of the loaded file
  bool FirmwareFileLoadedAndOK = false;
  // The page asked for update mode and has not asked to leave it since.
  bool adminWantsUpdateMode = false;
  std::int64_t FirmwareWritePos = 0;  // the bank the writer handled last
  std::string DeviceNameText;         // "Kelm", "Vorn" or empty
  std::int64_t ThisFirmwareReadStart = 0;  // first present bank; -1 before the range is known
  std::int64_t ThisFirmwareReadEnd = 0;    // last present bank; -1 before the range is known
  std::shared_ptr<platform::Timer> dt;     // write pacing; owned by the page
  const QString NewLine = QStringLiteral("\r\n");

  CurrentFirmwareUpdateState CurrentState() const { return _CurrentState; }
  // `none` with a valid file loaded is stored as waitingForUpdatePress; the
  // update button follows the stored state.
  void setCurrentState(CurrentFirmwareUpdateState state);

  void ResetPage();
  // One time-stamped line, appended to the log later on the main queue.
  void AddLogLine(const QString& text);
  // Refused while the controller is in update mode or the page has asked
  // for it; otherwise the page stops observing and its timers, hides the
  // overlay behind it, leaves its container and ActivePage.
  bool TryClose() override;
  // Reads the chosen file (none: cancelled) into firmwareToWriteRaw and logs
  // the outcome; true when it loaded.
  bool LoadFirmwareFile(const std::optional<std::filesystem::path>& chosen);

  // ----- actions -----
  void BtnSelectFileClick();
  void BtnUpdateFwUpdateClick();
  void BtnUpdateModeOnClick();
  void BtnUpdateModeOffClick();
  void BtnFwUpdateCloseClick();

  // ----- the update procedure -----
  void SwitchToUpdateMode();
  void SwitchToNormalMode();
  void EraseFirmware();
  void StartWriting();
  void dt_Tick();
  bool WriteNextBank();
  void StartReadBack();
  void FinishReadBack();
  bool CompareFirmware(const FirmwareSlots& read, const FirmwareSlots& written);

  // ----- the link's notifications -----
  void CurrentDevice_ConnectedInUpdateMode();
  void CurrentDevice_HIDMessageReceived(const platform::UserInfo& info);
  void CurrentDevice_SpecialBankRead(const platform::UserInfo& info);
  void CurrentDevice_ConnectionStateChanged(const platform::UserInfo& info);

  // The log's time stamp: the locale's time of day with seconds.
  static QString LogTimeStamp(const QTime& time);

  // The pause between one read-back bank and the request for the next.
  static constexpr double kReadBackPause = 88e-6;
  static constexpr double kWriteInterval = 0.1;

 protected:
  // A click beside the page's panel asks the page to close.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  explicit WinFirmwareUpdate(QWidget* container);
  void SendCommand(std::initializer_list<std::uint8_t> payload);
  void ScheduleWriteTimer();
  void RequestReadBack(std::uint8_t bank);
  void StopTimers();
  int BankSize() const;

  QFrame* panel_ = nullptr;
  // The read-back bank whose result is awaited; -1 while none is.
  int readBackBank_ = -1;
  std::shared_ptr<platform::Timer> readPause_;
  CurrentFirmwareUpdateState _CurrentState = CurrentFirmwareUpdateState::none;
};

}  // namespace trimvane
