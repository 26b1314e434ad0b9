#pragma once

// The lifecycle every settings window and code editor shares: ask the
// controller for the data the window edits, keep the controls off until it
// has arrived, preview each edit live, write the data back on Save, and on
// every other close (Discard, the title-bar button, Esc, Ctrl+W, the page)
// send the window's discard command.
//
// A window joins by describing its lifecycle as data and declaring its
// controls as rows:
//
//   class WinEQ final : public SettingsWindowBase {
//    public:
//     WinEQ() : SettingsWindowBase("WinEQ", QStringLiteral("EQ"), Lifecycle()) {
//       RadioKnob = MakeRadio(this, "RadioKnob", ...);  ...
//       BindRadios(8, {{RadioKnob, 0}, {RadioToggleThree, 1}, {RadioToggleNormal, 2}}, RadioToggleNormal,
//                  Live{0xC7});
//       layout->addLayout(SaveDiscardRow());
//       Begin();  // last: observe, controls off, request the data
//     }
//     static SettingsLifecycle Lifecycle() { SettingsLifecycle l; l.observesHid = l.observesMidi = true; return l; }
//   };
//
// Begin() runs at the end of the window's constructor, so the data is asked
// for during creation, before the page shows the window. Every row shows its
// byte when a bank is accepted (with its signals blocked: loading sends
// nothing), and a user edit of any row of a live group writes every row of
// that group from its control into the bank copy and sends
// [0x26, sub, bytes of the group...]. What does not fit a row (a name field,
// + and - buttons, option replies) the window codes itself, through the
// hooks below.
//
// The window knows whether it holds an unsaved edit (HasUnsavedEdit): it
// watches its own controls, including those it makes later, for the user's
// changes, so a window needs no code of its own for it.
//
// The page owns the window and deletes it after its Closed signal; a window
// never deletes itself. Closing stops the window's observers and timers, so
// nothing reaches a closed window.

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "link/DataBank.h"
#include "platform/MainLoop.h"
#include "ui/WindowBase.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QSlider;

namespace trimvane {

class Brix;
class PresetElement;
class MidiMessage;

// What a window sends when it closes without Save.
enum class DiscardCommand {
  RevertPreset,       // [0x22, 0x12, n]: the controller drops the preset's live changes
  DropOptionChanges,  // [0x20, 0x34]: the controller drops the unsaved option changes
  None,
};

// How a window's lifecycle varies, as data.
struct SettingsLifecycle {
  // Data asked for on opening: the current preset's bank, then (first
  // model) the bank that holds the preset's HUI LED table, then the option
  // groups with [0x21, g] in this order.
  bool readsPresetBank = true;
  bool readsHuiBank = false;
  std::vector<std::uint8_t> optionGroups;
  // The groups whose arrival switches the controls on; empty: every group of
  // optionGroups.
  std::vector<std::uint8_t> requiredOptionGroups;

  // Notifications observed besides those the data needs (bank reads for a
  // bank window, HID replies for an option-group window).
  bool observesHid = false;
  bool observesMidi = false;
  // Handle the notifications as work queued on the main queue rather than
  // where they are posted.
  bool handleOnMainQueue = false;

  // Controls off at creation; some windows show what they have while
  // waiting.
  bool disableAtCreation = true;
  // Outlet names EnableControls leaves alone, so that they work while the
  // window waits (for example "BtnDiscard").
  std::vector<const char*> alwaysEnabled;
  // Controls off when the window closes.
  bool disableOnClose = true;

  DiscardCommand discard = DiscardCommand::RevertPreset;
};

// The live group of a row: an edit of any row of group `sub` writes every
// row of that group and sends [0x26, sub, the group's bytes in row order];
// `sent` false: the row's byte is stored but not sent. No group: the edit
// only writes the byte.
struct LiveGroup {
  std::optional<std::uint8_t> sub;
  bool sent = true;
};

class SettingsWindowBase : public WindowBase {
  Q_OBJECT

 public:
  SettingsWindowBase(const char* objectName, const QString& title, SettingsLifecycle lifecycle);
  ~SettingsWindowBase() override;

  QPushButton* BtnSave = nullptr;
  QPushButton* BtnDiscard = nullptr;

  // False only once Save has run: read when the window closes.
  bool IsDiscardClose = true;
  // The current preset's bank as accepted from the controller (the model's
  // bank size); the controls edit it, Save writes it back.
  std::optional<std::vector<std::uint8_t>> rawBankData;
  // First model: the preset's 256-byte HUI LED table and the whole bank that
  // holds it.
  std::optional<std::vector<std::uint8_t>> rawBankDataHUI;
  std::optional<std::vector<std::uint8_t>> rawBankDataHUICompleteBank;
  // Option group -> it has arrived.
  std::map<std::uint8_t, bool> Loaded;

  const SettingsLifecycle& lifecycle() const { return lifecycle_; }

  // The user has changed something in the open window that Save would keep
  // and any other close would throw away: a control of the window changed
  // by the user (a pop-up chosen, a box ticked, a slider moved, a text
  // typed), a row's live preview, or banks that differ from the ones
  // accepted. False once Save has run and after the window has closed.
  bool HasUnsavedEdit() const;
  // Marks a text field (a search) whose typing changes nothing of the
  // window's data.
  static void NotAnEdit(QWidget* control);

  // The actions of the two buttons.
  void BtnSaveClick();
  void BtnDiscardClick();

  // Every control of the window on or off: the bound rows, BtnSave,
  // BtnDiscard and whatever was added with Switches(), except the outlets
  // the lifecycle keeps always enabled.
  virtual void EnableControls(bool on);
  // Sets the controls from rawBankData: controls off, every row from its
  // byte (sending nothing), controls on.
  virtual void ShowBankData();
  // The window's save; false keeps the window open. The base writes the
  // banks (WriteBanks).
  virtual bool SaveSettings();
  // Sends the option-group requests of the lifecycle.
  void RequestOptions();

 protected:
  // ----- the lifecycle -----
  // Observes, switches the controls off and asks for the data. Call it last
  // in the window's constructor.
  void Begin();
  // Whoever closes the window: controls off, the discard command unless
  // saved, then observers and timers stopped. A window that overrides it
  // calls this one.
  void WindowClosing() override;

  // The controller and its current preset (none: the step that needs it
  // does nothing).
  static std::shared_ptr<Brix> Device();
  static std::shared_ptr<PresetElement> CurrentPreset();
  // The current preset's bank number; none without a usable current preset.
  static std::optional<std::uint8_t> PresetBankNumber();

  // ----- hooks -----
  // A bank result that the preset bank's and the HUI bank's checks did not
  // take (another bank, an error): most windows ignore it.
  virtual void OtherBankRead(const BankReadResult&) {}
  // The HUI bank arrived after the preset bank (rawBankDataHUI is set).
  virtual void HuiBankAccepted() {}
  // A reply [L, 0x2A, 0x21, g, ...] of a requested group; returns whether the
  // group counts as arrived (false for a reply too short for its bytes).
  virtual bool ApplyOptionGroup(std::uint8_t /*group*/, std::span<const std::uint8_t> /*data*/) { return false; }
  // Any HID reply; the base hands option-group replies to ApplyOptionGroup
  // and switches the controls on once every required group is in.
  virtual void HIDMessageReceived(std::span<const std::uint8_t> data);
  virtual void MidiMessageReceived(const MidiMessage&) {}

  // ----- live preview -----
  // Sends [payload...] in a short frame.
  void SendLive(std::span<const std::uint8_t> payload);
  void SendLive(std::initializer_list<std::uint8_t> payload) {
    SendLive(std::span<const std::uint8_t>(payload.begin(), payload.size()));
  }

  // ----- rows: a control and its byte -----
  using Live = LiveGroup;
  static constexpr int kNoByte = -1;  // a row that edits an option value, not a bank byte

  // A check box: ticked shows/writes `on`, unticked `off`. With
  // `tickedUnlessOff` any byte but `off` shows ticked; otherwise only `on`
  // does.
  void BindCheck(QAbstractButton* box, int byte, std::uint8_t on, std::uint8_t off, bool tickedUnlessOff,
                 Live live = {});
  // A check box for one bit of a byte; writing keeps only the bits of
  // `keepMask` besides it (the others become 0).
  void BindBit(QAbstractButton* box, int byte, int bit, std::uint8_t keepMask = 0xFF, Live live = {});
  // Radio buttons and the value each stands for; a byte no radio stands for
  // shows `fallback` (the byte keeps its value until the user chooses).
  void BindRadios(int byte, std::vector<std::pair<QAbstractButton*, std::uint8_t>> radios,
                  QAbstractButton* fallback, Live live = {});
  // A pop-up whose item i stands for values[i]; another byte shows item
  // `fallbackIndex`.
  void BindCombo(QComboBox* combo, int byte, std::vector<std::uint8_t> values, int fallbackIndex, Live live = {});
  // A slider of 0 to 255 for the byte; `shown` maps a byte the slider cannot
  // show to the value it shows (none: the byte itself).
  void BindSlider(QSlider* slider, int byte, Live live = {}, std::function<int(std::uint8_t)> shown = {});
  // A value the window holds itself (a number shown in a text, changed by
  // buttons): `get` gives it for writing, `show` sets it from the byte.
  void BindValue(int byte, std::function<std::uint8_t()> get, std::function<void(std::uint8_t)> show,
                 Live live = {});
  // The user changed a row of group `sub` (or a value of BindValue): write
  // the group's rows into the bank copy and send its live command. Nothing
  // happens while a row of the group waits for its bank.
  void SendLiveGroup(std::uint8_t sub);

  // More controls for EnableControls.
  void Switches(std::initializer_list<QWidget*> controls);

  // An edit the window makes in its own code, which no control of the
  // window and no bank copy shows.
  void MarkEdited() { edited_ = true; }

  // ----- saving -----
  // Writes rawBankData to the current preset's bank and, when loaded, the
  // HUI bank with rawBankDataHUI spliced in at the preset's offset.
  void WriteBanks();

  // ----- layout and timers -----
  // A row with Discard and Save at its right.
  QHBoxLayout* SaveDiscardRow();
  // A main-loop timer stopped when the window closes (or is destroyed).
  std::shared_ptr<platform::Timer> StartTimer(double seconds, bool repeats, std::function<void()> tick);
  void StopTimers();

 private:
  struct Row;
  void bankRead(const BankReadResult& result);
  void rowEdited(const Row& row);
  void writeRow(const Row& row);
  void showRow(const Row& row);
  void addRow(Row row);
  void dispatch(std::function<void()> work);
  bool alwaysEnabled(const QWidget* control) const;

  SettingsLifecycle lifecycle_;
  std::vector<Row> rows_;
  std::vector<QPointer<QWidget>> switched_;
  std::vector<std::shared_ptr<platform::Timer>> timers_;
  bool begun_ = false;
  bool closed_ = false;
  // HasUnsavedEdit: a user edit seen, and the banks as accepted.
  bool edited_ = false;
  std::optional<std::vector<std::uint8_t>> acceptedBank_;
  std::optional<std::vector<std::uint8_t>> acceptedHuiBank_;
};

}  // namespace trimvane
