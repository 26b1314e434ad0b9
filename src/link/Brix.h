#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "link/ComMessage.h"
#include "link/ConnectionState.h"
#include "link/DataBank.h"
#include "link/Device.h"
#include "link/MidiMessage.h"
#include "link/SerialNumber.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

class BrixT;
class BrixF;
class BrixDisplay;
class PresetElement;

// The engine of a controller connection and the base of both model classes:
// send buffer, incoming reports, connection state, memory banks, presets and
// units.
class Brix : public Device {
 public:
  // A plain engine observes the transports' notifications from the end of
  // its construction on.
  Brix();
  // Closes the transport and stops observing before anything is torn down.
  ~Brix() override;

  // ----- state (main thread unless noted) -----
  std::vector<std::shared_ptr<PresetElement>> lsPresets;
  std::uint8_t CurrentLayerNo = 1;

  // Memory-bank geometry, set once by the model.
  int DataBankSize = 0;
  std::uint8_t PresetCount = 0;
  std::uint8_t PresetNameLength = 0;
  std::uint8_t PresetNameLengthStart = 0;
  std::uint8_t FlashBankLowSettingsStart = 0;
  std::uint8_t FlashBankPresetNamesStart = 0;
  std::uint8_t FlashBankSettingsStart = 0;
  std::uint8_t FlashBankParts = 0;  // number of the last 24-byte chunk of a bank write

  std::atomic<bool> MidiAppInputDisabled{true};   // controller MIDI is not announced
  std::atomic<bool> MidiAppOutputDisabled{true};  // MIDI to the controller is not sent
  bool TestModeEnabled = false;

  std::deque<DataBank> DataBanksToRead;  // the bank-read queue
  std::atomic<int> disconnectCount{6};   // reset by every report, on the USB thread
  int everyFewTimesCnt = 0;

  std::shared_ptr<BrixT> Transport;
  std::vector<std::shared_ptr<BrixF>> Extensions;
  std::vector<std::shared_ptr<BrixDisplay>> Displays;
  bool IsInConnectorMode = false;
  // The controller's own serial-number parts as received.
  SerialParts RawSerial() const;

  std::shared_ptr<platform::Timer> connectionStateTimer;
  std::shared_ptr<platform::Timer> dtBankReadErrorDetection;

  // The preset active on the controller; crosses threads (cleared on removal).
  std::shared_ptr<PresetElement> CurrentPreset() const;
  void setCurrentPreset(std::shared_ptr<PresetElement> preset);

  // The fader unit the user edits.
  std::shared_ptr<BrixF> ActiveExtension() const { return _ActiveExtension; }
  void setActiveExtension(std::shared_ptr<BrixF> unit) { _ActiveExtension = std::move(unit); }

  ConnectionState connectionState() const { return _connectionState.load(); }
  // Stores the state and announces it when it changed.
  void setConnectionState(ConnectionState s);

  // Removes the engine's observers (the model that was not chosen).
  virtual void RemoveObservers();

  // ----- notification handlers (USB thread) -----
  void DeviceAttached(const platform::UserInfo& info);
  void DeviceRemoved(const platform::UserInfo& info);
  void DeviceDataReceived(const platform::UserInfo& info);
  // The reaction to the removal of the controller.
  virtual void ResetAfterRemoval();

  // ----- announcements, queued on the main queue -----
  void NotifyConnectedSlavesChanged();
  void NotifyDefaultPresetChanged(std::shared_ptr<PresetElement> preset);
  void NotifyActivePresetChanged(std::shared_ptr<PresetElement> preset);
  void NotifyActiveLayerChanged(std::uint8_t layer);
  void NotifyCurrentPresetOptionsChanged(std::uint8_t mode);

  // ----- outgoing frames -----
  // [0x08, 0x2A, payload...]; with isLong [0x10, 0x2A, payload...].
  void SendCommand(std::span<const std::uint8_t> payload, bool isLong = false);
  void SendCommand(std::initializer_list<std::uint8_t> payload) {
    SendCommand(std::span<const std::uint8_t>(payload.begin(), payload.size()));
  }
  // [0x20, 0x2A, payload (1 to 31 bytes), 0x00...], always 33 bytes.
  void SendLongCommand(std::span<const std::uint8_t> payload);
  // Unless MIDI output is disabled: a five-byte MIDI report. For pitchBend,
  // data1 carries the 14-bit value and data2 is ignored.
  void SendMidiMessage(MidiMessageType type, int data1, int data2, int channel, int cable);
  void AddToSendBuffer(ComMessagePtr msg);
  // Writes every queued message, newest first.
  void ProcessSendBuffer();
  // Drops everything queued (a connect attempt, or a controller that has just
  // attached, must not receive what was queued for an earlier one).
  void ClearSendBuffer();
  std::size_t SendBufferCount() const;

  // ----- incoming reports -----
  // On the USB thread: the controller is alive; the report is parsed on the
  // main queue.
  void HandleReceivedData(std::span<const std::uint8_t> data);
  virtual void ProcessIncomingMessage(std::span<const std::uint8_t> data);
  // Stores one part (1 to 12) of the controller's own serial number.
  void SetSerialPart(int index, std::uint8_t code);
  // Makes the preset with that number current and announces it.
  void SetCurrentPresetByID(int id);

  // ----- the connection clock -----
  // Marks the device active and starts the 1 s connection clock.
  void Activate() override;
  void StartConnectionTimer();
  void connectionStateTimer_Tick();
  void Connect();
  void SendConnectRequest();

  // ----- commands -----
  void SelectPreset(std::uint8_t n) { SendCommand({0x20, 0x03, n}); }
  void ReloadPreset(std::uint8_t n) { SendCommand({0x22, 0x11, n}); }
  void SendCommand2213() { SendCommand({0x22, 0x13}); }
  void RevertPreset(std::uint8_t n) { SendCommand({0x22, 0x12, n}); }
  void RequestButtons1To8Disabled() { SendCommand({0x0A, 0xA1}); }
  void RequestExtensionDisplay() { SendCommand({0x0A, 0xA2}); }
  void RequestEQShiftDisabled() { SendCommand({0x0A, 0xA3}); }
  void SendCommand0AB3() { SendCommand({0x0A, 0xB3}); }
  void SendCommand2242() { SendCommand({0x22, 0x42}); }
  void SendCommand200A() { SendCommand({0x20, 0x0A}); }
  void SendCommand3B03(std::uint8_t n) { SendCommand({0x3B, 0x03, n}); }
  void SendCommand200B02() { SendCommand({0x20, 0x0B, 0x02}); }
  void SendCommand200B03(std::uint8_t n) { SendCommand({0x20, 0x0B, 0x03, n}); }
  void SendCommand200B04(std::uint8_t n) { SendCommand({0x20, 0x0B, 0x04, n}); }
  void SendCommand2009() { SendCommand({0x20, 0x09}); }
  void SimulateButtonPress(std::uint8_t n) { SendCommand({0x0A, 0x72, n}); }

  // ----- memory banks -----
  void ReadPresetBank(std::uint8_t bank);
  void ReadRawBank(std::uint8_t bank);
  void RequestBankRead(std::uint8_t bank, bool preset);
  void ProcessBankReads();
  void BankDataReceived(std::span<const std::uint8_t> report, std::uint8_t bank, bool preset);
  void dtBankReadErrorDetection_Tick();
  void BeginBankWrite(std::uint8_t bank);
  void WriteBank(std::uint8_t bank, const std::vector<std::uint8_t>& data);
  void WriteBankData(std::uint8_t bank, const std::vector<std::uint8_t>& data);
  void SendBankChunks(std::uint8_t bank, const std::vector<std::uint8_t>& data);

 protected:
  // For classes that build more of the engine after this constructor: they
  // call StartObserving() once they are complete, and StopLink() first
  // thing in their destructor.
  struct ObserveLater {};
  explicit Brix(ObserveLater) {}
  // Observes the attach, removal and data notifications of every transport.
  void StartObserving();
  // Closes the transport (its USB thread joined), stops every observer of
  // the engine and its units, stops the timers and drops work queued for
  // the main thread. Safe to call more than once.
  void StopLink();

  // Empties the send buffer and marks the device attached in one step.
  void MarkAttached() override;

  // Hook for the completed preset-names bank.
  virtual void ParsePresetNames(const std::vector<std::uint8_t>& bank);

  // The units (Transport, Extensions, Displays) are the model's: the engine
  // reaches them through these, by unit number: 0 the transport section, 1
  // to 8 the fader sections, 9 to 16 the displays. A plain engine has none.
  // Ends every unit's observation of the notification center.
  virtual void StopUnitsObserving() {}
  // Marks the unit as not connected; nothing for a unit the model lacks.
  virtual void SetUnitDisconnected(int /*unit*/) {}
  // Hands the unit one serial-number part; nothing for a unit the model lacks.
  virtual void SetUnitSerialPart(int /*unit*/, int /*index*/, std::uint8_t /*code*/) {}

 private:
  // Ends, with a failure, every bank read begun before the latest removal
  // of a controller; main thread.
  void EndReadsOfRemovedController();
  bool IsWholeBank(std::uint8_t bank, const std::vector<std::uint8_t>& data) const;
  void ProcessReply(std::span<const std::uint8_t> data);
  void StatusReceived(std::span<const std::uint8_t> data);
  void PresetOptionsReceived(std::uint8_t mode);
  void SerialPartReceived(std::span<const std::uint8_t> data);
  void ConnectReplyReceived();
  void UpdateModeConnectReplyReceived(std::span<const std::uint8_t> data);
  void scheduleBankReadErrorTimer();
  void postBankResult(const BankReadResult& result, bool preset);

  mutable std::mutex bufferQueue;  // guards HIDSendBuffer
  std::vector<ComMessagePtr> HIDSendBuffer;

  mutable std::mutex serialMutex_;  // RawSerial: reset on the USB thread, filled on the main thread
  SerialParts _RawSerial = EmptySerialParts();
  mutable std::mutex presetMutex_;
  std::shared_ptr<PresetElement> _CurrentPreset;
  std::shared_ptr<BrixF> _ActiveExtension;
  std::atomic<ConnectionState> _connectionState{ConnectionState::potentiallyConnected};

  // Work queued for the main thread holds a weak reference to this and is
  // skipped once the engine is gone.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  std::weak_ptr<const bool> aliveToken() const { return alive_; }
  // Removals counted on the USB thread; the bank reads catch up with them on
  // the main thread.
  std::atomic<unsigned> removals_{0};
  unsigned removalsSeen_ = 0;

  // ----- preset names and the first model's HUI LED tables (BrixPresetNames.cpp) -----
 public:
  // Asks for the controller's status and reads the preset-names bank.
  void ReadPresetNames();
  // Writes every preset's name held in memory into the names bank. While
  // the names have not been read from this controller, reads them first and
  // writes once they have arrived: `whenRead` then learns (main thread)
  // whether the write went out (true) or was dropped because the names read
  // failed or the controller went (false).
  enum class NamesWrite { Written, WaitsForNamesRead, Refused };
  NamesWrite WritePresetNames(std::function<void(bool written)> whenRead = {});
  // The names in memory are those of the attached controller.
  bool PresetNamesValid() const { return presetNamesValid_.load(); }
  // Where the current preset's 256-byte HUI LED table lies (first model).
  std::uint8_t HuiTableBank() const;
  int HuiTableOffset() const;
  // That table cut out of a bank image; empty when the image is too short.
  std::vector<std::uint8_t> HuiTableSlice(const std::vector<std::uint8_t>& image) const;

 private:
  using EncodedPresetName = std::array<std::uint8_t, 60>;
  // Removes the observers it owns when the engine goes.
  struct ObserverScope {
    ObserverScope() = default;
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;
    ~ObserverScope() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  };
  void writePresetNamesImage();
  // Ends a names write that waited for the names read; `written` goes to
  // the waiting callbacks.
  void endPendingNamesWrite(bool written);

  std::atomic<bool> presetNamesValid_{false};  // set by a names read, cleared on removal (USB thread)
  bool pendingNamesWrite_ = false;             // a names write waits for the names read
  std::vector<std::function<void(bool)>> pendingNamesWriteDone_;
  // By preset ID: the name bytes the controller holds as far as the engine
  // knows (last read or written); a missing entry stands for the 60 zero
  // bytes a slot starts with.
  std::map<int, EncodedPresetName> namesOnController_;
  ObserverScope namesReadWatch_;  // owns the observer of a failed names read
};

}  // namespace trimvane
