#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/Hid.h"
#include "platform/VirtualMainLoop.h"

namespace trimvane::sim {

using Frame = std::vector<std::uint8_t>;

// What tells one model of controller from the other on the bus and in memory.
struct SimModel {
  enum class Family { Kelm, Vorn };

  std::string name;
  int vendorId = 0;
  int productId = 0;
  int bankSize = 0;
  std::uint8_t flashBankParts = 0;  // number of the last write chunk
  std::string product;
  std::string serial;  // twelve characters, the family prefix first
  // How the controller reports its display units: in the high nibbles of the
  // unit-status report (else in a display-status report of its own), and
  // the unit number of display 0 in unit-info replies.
  bool displaysInUnitStatus = false;
  int firstDisplayUnitNumber = 9;

  // Memory map: presets in banks 0 to presetCount - 1, then the low
  // settings, the preset names and the settings.
  Family family = Family::Kelm;
  std::uint8_t presetCount = 0;
  std::uint8_t lowSettingsBank = 0;
  std::uint8_t presetNamesBank = 0;
  std::uint8_t settingsBank = 0;
  int presetNameStart = 0;   // offset of preset 0's name in the names bank
  int presetNameStride = 0;  // bytes from one name slot to the next
  // The firmware the controller and its transport unit run (123 is 1.23).
  int firmwareVersion = 0;

  static SimModel Kelm();  // ids from the settings file, 1024-byte banks
  static SimModel Vorn();  // ids from the settings file, 2048-byte banks
};

class SimHidBackend;

// One unit of a simulated controller.
struct SimUnit {
  bool present = false;
  int version = 0;
  std::string serial;  // empty: the unit sends no serial number

  friend bool operator==(const SimUnit&, const SimUnit&) = default;
};

// A setting of the simulated controller. A test may change it at any time,
// also while the controller answers on another thread: every read and every
// write is one step.
template <typename T>
class SimSetting {
 public:
  explicit SimSetting(T value = T{}) : value_(std::move(value)) {}
  SimSetting(const SimSetting&) = delete;
  SimSetting& operator=(const SimSetting&) = delete;

  SimSetting& operator=(T value) {
    std::lock_guard lk(mutex_);
    value_ = std::move(value);
    return *this;
  }
  T get() const {
    std::lock_guard lk(mutex_);
    return value_;
  }
  operator T() const { return get(); }

 private:
  mutable std::mutex mutex_;
  T value_;
};

// The eight fader or display units of a controller, safe to change like any
// setting. `units[i]` is a copy of unit i; a unit assigned to it
// (`ctl.faders[1] = {true, 77, {}}`) is stored in one step.
class SimUnits {
 public:
  class Ref : public SimUnit {
   public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref& operator=(SimUnit unit) {
      owner_.set(index_, unit);
      static_cast<SimUnit&>(*this) = std::move(unit);
      return *this;
    }

   private:
    friend class SimUnits;
    Ref(SimUnits& owner, std::size_t index, const SimUnit& now) : SimUnit(now), owner_(owner), index_(index) {}
    SimUnits& owner_;
    std::size_t index_;
  };

  Ref operator[](std::size_t i) { return Ref(*this, i, get(i)); }
  SimUnit operator[](std::size_t i) const { return get(i); }
  SimUnit get(std::size_t i) const;
  void set(std::size_t i, SimUnit unit);
  static constexpr std::size_t size() { return 8; }

 private:
  mutable std::mutex mutex_;
  std::array<SimUnit, 8> units_{};
};

// A controller in software. It answers the frames the application writes
// (each answer is a small handler; later features add their own), records
// every frame it receives, and injects faults on request. Its replies are
// queued and delivered later in the simulated USB context, never from inside
// the write that caused them.
//
// Frames may arrive on two threads at once (the main thread, and a status
// reader answering on the USB thread); the controller takes one at a time.
// Every public setting may be changed while its USB thread runs.
class SimController {
 public:
  explicit SimController(SimModel model);
  ~SimController();
  SimController(const SimController&) = delete;
  SimController& operator=(const SimController&) = delete;

  const SimModel& model() const { return model_; }

  // ----- memory -----
  // The stored bank's bytes, made up on first use from the factory image.
  // The reference stays valid; change its bytes only while nothing reads
  // the bank (or use setBank).
  std::vector<std::uint8_t>& bank(std::uint8_t number);
  // The same, copied and replaced in one step (any thread).
  std::vector<std::uint8_t> bankCopy(std::uint8_t number);
  void setBank(std::uint8_t number, std::vector<std::uint8_t> bytes);
  // The factory image of a bank of the model with banks of `size` bytes
  // (1024 or 2048); banks outside the model's map, and other sizes, hold
  // varied bytes (firmware and whatever else the flash keeps).
  static std::vector<std::uint8_t> plausibleBank(std::uint8_t number, int size);

  // The live image of a preset as the controller plays it: the stored bank
  // plus the changes previewed on it since the preset was last (re)loaded.
  std::vector<std::uint8_t> workingBank(std::uint8_t preset);
  void editWorkingBank(std::uint8_t preset, const std::function<void(std::vector<std::uint8_t>&)>& edit);

  // ----- what arrived -----
  // Every frame received so far, exactly as written.
  std::vector<Frame> received() const;
  void clearReceived();
  // Received frames that start with these bytes.
  std::vector<Frame> receivedStartingWith(const Frame& prefix) const;

  // Queues a report to the application.
  void send(Frame report);

  // Answers a received frame; returns true when it dealt with it. Added
  // handlers see each frame before the built-in answers do, so a test can
  // replace one.
  using Handler = std::function<bool(SimController&, const Frame&)>;
  void addHandler(Handler handler);

  // ----- the built-in answers, each of which can be switched off -----
  // A switched-off answer leaves its command unanswered and without effect,
  // as a controller whose firmware does not know it.
  enum class Answer : std::uint8_t {
    Connect,                // [0x2B guard]: connect reply (see connectAnswer)
    KeepAlive,              // [0x00]
    Status,                 // [0x21 0x01]: status reply
    PresetOptions,          // [0x22 0x42]: preset-options reply
    UnitStatus,             // [0x2D]: unit status (and display status)
    UnitInformation,        // [0x20 0x0B 0x02]: every present unit's information
    SingleUnitInformation,  // [0x20 0x0B 0x03 n], [0x20 0x0B 0x04 n]
    UnitQuery,              // [0x0A 0x71 n]: a fader unit's information and serial
    SerialQuery,            // [0x3B 0x03 n]: a unit's serial number
    BankRead,               // [0x22 0x22|0x3A bank chunk]: one chunk
    BankWrite,              // [0x22 0x44 bank] and its chunk frames
    SelectPreset,           // [0x20 0x03 n]: preset n active, answered by a status reply
    ReloadPreset,           // [0x22 0x11 n]: preset n's working copy from its stored bank
    RevertPreset,           // [0x22 0x12 n]: preset n's live changes dropped
    Command2213,            // [0x22 0x13]: every working copy from the stored banks
    // Fader calibration (second model): [0x20 0x0C u 0x00|0x01] a measuring
    // run, [0x20 0x0C u 0x02] the values, [0x20 0x1C u i v] one value,
    // [0x20 0x2C u] store.
    Calibration,
    Buttons1To8Disabled,    // [0x0A 0xA1]
    ExtensionDisplay,       // [0x0A 0xA2]
    EQShiftDisabled,        // [0x0A 0xA3]
    FirmwareStatus,         // [0x20 0x09]
    FirmwareVersion,        // [0x20 0x0A]
    OptionRead,             // [0x21 g], g not 1: option group g as the live copy holds it
    OptionPreview,          // [0x26 g v...]: live values into the live copy
    OptionStore,            // [0x20 0x01]: the live copy stored
    OptionDrop,             // [0x20 0x34]: the live copy back to the stored one
    FactoryDefaults,        // [0x20 0x35]: the live copy back to the factory values
    DefaultPresetSet,       // [0x20 0x02 i]: preset i the default preset
    UnitCount,              // [0x20 0x05 u]: u units chained
    MultiDAW,               // [0x20 0x07 m], [0x20 0x08 a b 0x00]: two-workstation mode (second model)
    // Display, colours, compatibility: previews on the active preset's
    // working copy
    DisplayPreview,        // [0x26 0xD2 b42 b44 b46 b48 b50]
    DisplayTest,           // [0x0A 0x20]: counted in displayTests
    ColourPreview,         // [0x26 0xE1 m 0], [0x26 0xE3 s 0], [0x26 0xE4 r g b]
    CompatibilityPreview,  // [0x26 0xD1 b32 b34 b36 b38 b40]

    // The firmware update (SimFirmware.cpp):
    UpdateModeSwitch,  // [0x20 0x06|0x07 guard]: update mode on or off, by leaving the bus and coming back
    FirmwareErase,     // [0x20 0x39 guard first last], update mode only: banks erased, then acknowledged
    FirmwareFlash,     // update mode only: bank chunks written to and read from the firmware flash

    // SimPedalsRings.cpp
    RingValue,      // [0x04 cable 0xB0|ch id v]: the ring of encoder id on that cable shows v
    PedalQueries,   // [0x0A 0x01 x], [0x0A 0x02]: the pedals' state
    PedalSettings,  // [0x26 0xA1 i], [0x26 0xA2 t]: live invert flag and sustain type
    EQJogPreview,   // [0x26 0x06 m 0x00], [0x26 0xB1 v], [0x26 0xB2 v]: live EQ, shuttle, jog modes
  };
  void setAnswering(Answer answer, bool on);
  bool answering(Answer answer) const;

  // Faults. A chunk request for which the predicate returns true goes
  // unanswered; `attempt` counts the requests for that bank and chunk,
  // starting at 1.
  SimSetting<std::function<bool(std::uint8_t bank, std::uint8_t chunk, int attempt)>> dropChunkReply;
  // Called after each received frame is recorded and answered (for example
  // to detach in the middle of a transfer).
  SimSetting<std::function<void(SimController&, const Frame&)>> afterFrame;

  bool attached() const;

  // ----- the controller's session (connect, keep-alive, status, units) -----
  enum class ConnectAnswer { Normal, UpdateMode, None };
  SimSetting<ConnectAnswer> connectAnswer{ConnectAnswer::Normal};
  SimSetting<bool> silent{false};  // answers nothing at all while set
  SimSetting<std::uint8_t> defaultPreset{0};
  SimSetting<std::uint8_t> activePreset{0};
  SimSetting<std::uint8_t> layer{1};
  SimSetting<bool> defaultChanged{false};
  SimSetting<std::uint8_t> protocolMode{3};  // 3: the connector mode
  SimSetting<SimUnit> transport;
  SimUnits faders;
  SimUnits displays;

  // ----- the device page's questions and the firmware -----
  SimSetting<std::uint8_t> buttons1To8Disabled{0};  // 0: keys 1 to 8 enabled
  SimSetting<std::uint8_t> extensionDisplay{8};     // extension units shown bright
  SimSetting<std::uint8_t> eqShiftDisabled{0};      // 0: the EQ-shift key enabled
  SimSetting<std::uint8_t> firmwareStatus{1};       // 1: firmware in order, 2: none found
  SimSetting<std::uint8_t> firmwareVersion;         // the model's, at first
  std::atomic<int> displayTests{0};                 // display tests started

  // ----- option groups (SimOptions.cpp) -----
  // The settings the controller keeps once for all presets, in option groups
  // of four bytes each (b4 to b7 of the reply [8, 0x2A, 0x21, g, b4...b7]):
  //   2  default preset (always `defaultPreset`), unit count 1 to 8
  //   3  brightness: LEDs, second LEDs, keys or encoders, keys
  //   4  double-click speed, fader touch sensitivity, encoder double-click speed
  //   5  two-workstation mode (1 on), first and second workstation's preset
  //      (second model only)
  //   16 display brightness
  // Each group has a stored copy and a live copy: live commands change the
  // live copy, which is what the controller shows and what it reports; store
  // and drop move one copy onto the other. The unit count, the default preset
  // and the two-workstation settings are stored at once (both copies).
  static constexpr std::size_t kOptionBytes = 4;
  using OptionBytes = std::array<std::uint8_t, kOptionBytes>;
  // The groups this model answers, and their factory values.
  std::vector<std::uint8_t> optionGroups() const;
  OptionBytes factoryOptions(std::uint8_t group) const;
  OptionBytes storedOptions(std::uint8_t group);
  OptionBytes liveOptions(std::uint8_t group);
  // Sets both copies (a controller that was configured before the test).
  void setOptions(std::uint8_t group, OptionBytes bytes);
  // The unit count as stored (group 2, b5).
  std::uint8_t unitCount() { return storedOptions(2)[1]; }

  // ----- fader calibration (second model) -----
  // The ten calibration bytes of a fader unit (by its ID, 0..7) as the unit
  // takes them: faders 1 to 4, the base of faders 1 to 4 (value + 100),
  // faders 5 to 8, the base of faders 5 to 8. The unit works with its values
  // and keeps the stored copy, which the store command replaces.
  using CalibrationBytes = std::array<std::uint8_t, 10>;
  CalibrationBytes calibrationValues(int unit) const;
  CalibrationBytes calibrationStored(int unit) const;
  // Sets both the values and the stored copy.
  void setCalibrationValues(int unit, const CalibrationBytes& bytes);
  // The offsets (-128..127, faders 1 to 8) that the measuring runs report,
  // run by run: [0x20 0x0C u 0x00] starts with the first, each
  // [0x20 0x0C u 0x01] takes the next; a run beyond the script reports
  // nothing.
  SimSetting<std::vector<std::array<int, 8>>> calibrationRuns;
  // Fault: every calibration report names this unit number (slaveNo, ID + 1)
  // rather than the unit asked.
  SimSetting<std::optional<std::uint8_t>> calibrationReportUnit;
  // A calibration report [7, 0x2A, 0xFC, 0, slaveNo, dataNo, val].
  void sendCalibrationReport(std::uint8_t slaveNo, std::uint8_t dataNo, std::uint8_t val);

  // ----- the firmware flash (SimFirmware.cpp) -----
  // In update mode (connectAnswer is UpdateMode) bank writes and raw bank
  // reads reach the firmware flash rather than the memory banks.
  bool inUpdateMode() const { return connectAnswer.get() == ConnectAnswer::UpdateMode; }
  // A copy of a firmware bank: old firmware at first, 0xFF once erased.
  std::vector<std::uint8_t> firmwareBank(std::uint8_t number);
  // Fault: this bank keeps its first byte inverted whenever it is written.
  SimSetting<int> corruptFirmwareBank{-1};

  // ----- pedals and LED rings (SimPedalsRings.cpp) -----
  // The sustain pedal plugged in (reported on [0x0A 0x02]) and what
  // detection finds it to be; the expression pedal's position.
  SimSetting<bool> sustainConnected{true};
  SimSetting<bool> sustainNormallyOpen{true};
  SimSetting<std::uint8_t> expressionPosition{0};
  // The value the ring of encoder `id` on MIDI cable `cable` shows; -1 before
  // any.
  int ringValue(std::uint8_t cable, std::uint8_t id) const;
  // The sustain pedal plugged in or out: [0x31 0x02 connected].
  void plugSustain(bool connected);

  // ----- the reports the controller sends on its own -----
  void sendStatus();
  void sendUnitStatus();
  void sendSerial(int unit, const std::string& serial);
  void sendMidi(std::uint8_t cable, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

  // MIDI of a user at the controller. `cable` is the unit that sends it (0:
  // the controller itself, n: fader unit n, counted from 0).
  // A key press: note-on of the key's index with the press value.
  void pressKey(std::uint8_t key, std::uint8_t cable = 0);
  // Its release: the same note with value 0.
  void releaseKey(std::uint8_t key, std::uint8_t cable = 0);
  // Fader 1 to 8 touched or let go: note-on 48 to 55, value 2 or 0.
  void touchFader(int fader, bool touched, std::uint8_t cable = 0);
  // Fader 1 to 8 moved to a position of 0 to 4096: pitch bend of
  // position x 4 (at most 16383) on channel fader - 1.
  void moveFader(int fader, int position, std::uint8_t cable = 0);
  // An encoder turned by `steps` (at most 63 either way): one relative
  // controller message, 1 to 63 up, 65 to 127 down.
  void turnEncoder(std::uint8_t controller, int steps, std::uint8_t cable = 0);
  // Any controller message (jog, shuttle, pedal).
  void sendController(std::uint8_t controller, std::uint8_t value, std::uint8_t cable = 0, std::uint8_t channel = 0);

 private:
  friend class SimHidBackend;
  struct BuiltIn {
    Answer answer;
    bool (SimController::*handle)(const Frame&);
  };
  static const std::vector<BuiltIn>& builtIns();

  void receive(const Frame& frame);
  // SimController.cpp: memory
  bool answerBankRead(const Frame& f);
  bool takeBankWrite(const Frame& f);
  // SimSession.cpp: connection, status, units
  bool answerConnect(const Frame& f);
  bool answerKeepAlive(const Frame& f);
  bool answerStatus(const Frame& f);
  bool answerPresetOptions(const Frame& f);
  bool answerUnitStatus(const Frame& f);
  bool answerUnitInformation(const Frame& f);
  bool answerSingleUnitInformation(const Frame& f);
  bool answerUnitQuery(const Frame& f);
  bool answerSerialQuery(const Frame& f);
  bool answerFirmwareStatus(const Frame& f);
  bool answerFirmwareVersion(const Frame& f);
  void sendUnitInfo(int kind, int unitNumber, int version);
  // SimPresets.cpp: presets and the device page's questions
  bool answerSelectPreset(const Frame& f);
  bool answerReloadPreset(const Frame& f);
  bool answerRevertPreset(const Frame& f);
  bool answerCommand2213(const Frame& f);
  bool answerButtons1To8Disabled(const Frame& f);
  bool answerExtensionDisplay(const Frame& f);
  bool answerEQShiftDisabled(const Frame& f);
  // SimOptions.cpp: option groups
  bool answerOptionRead(const Frame& f);
  bool takeOptionPreview(const Frame& f);
  bool takeOptionStore(const Frame& f);
  bool takeOptionDrop(const Frame& f);
  bool takeFactoryDefaults(const Frame& f);
  bool takeDefaultPresetSet(const Frame& f);
  bool takeUnitCount(const Frame& f);
  bool takeMultiDAW(const Frame& f);
  bool hasOptionGroup(std::uint8_t group) const;
  // With receiveMutex_ held: the group's copy, made from the factory values on
  // first use.
  OptionBytes& optionsLocked(std::map<std::uint8_t, OptionBytes>& copies, std::uint8_t group);
  void setStoredAndLiveLocked(std::uint8_t group, std::size_t byte, std::uint8_t value);
  // SimDisplayColours.cpp: display, colour and compatibility previews
  bool answerDisplayPreview(const Frame& f);
  bool answerDisplayTest(const Frame& f);
  bool answerColourPreview(const Frame& f);
  bool answerCompatibilityPreview(const Frame& f);

  // SimCalibration.cpp: fader calibration
  bool answerCalibration(const Frame& f);
  struct CalibrationUnit {
    CalibrationBytes values{0, 0, 0, 0, 100, 0, 0, 0, 0, 100};
    CalibrationBytes stored{0, 0, 0, 0, 100, 0, 0, 0, 0, 100};
    std::size_t nextRun = 0;
  };
  mutable std::mutex calibrationMutex_;  // calibration_
  std::array<CalibrationUnit, 8> calibration_{};
  // SimPedalsRings.cpp
  bool answerRingValue(const Frame& f);
  bool answerPedalQueries(const Frame& f);
  bool answerPedalSettings(const Frame& f);
  bool answerEQJogPreview(const Frame& f);
  std::uint8_t reportedSustainType();

  // SimFirmware.cpp: the firmware update
  bool answerUpdateModeSwitch(const Frame& f);
  bool answerFirmwareErase(const Frame& f);
  bool answerFirmwareFlash(const Frame& f);
  std::vector<std::uint8_t>& firmwareFlash(std::uint8_t number);  // with receiveMutex_ held
  void reenumerate();

  SimModel model_;
  std::atomic<SimHidBackend*> backend_{nullptr};
  mutable std::mutex mutex_;  // received_, attached_
  std::vector<Frame> received_;
  bool attached_ = false;
  // One frame at a time; also guards what the answers keep between frames
  // and the banks' bytes. Recursive, so that a handler may use the public
  // operations.
  std::recursive_mutex receiveMutex_;
  std::vector<Handler> handlers_;
  std::map<std::pair<int, int>, int> chunkAttempts_;
  int writeBank_ = -1;  // bank armed by the begin-write command
  std::map<std::uint8_t, std::vector<std::uint8_t>> working_;  // presets with live changes
  std::map<std::uint8_t, OptionBytes> storedOptions_, liveOptions_;
  std::mutex banksMutex_;  // banks_ as a map (entries are made on first use)
  std::map<std::uint8_t, std::vector<std::uint8_t>> banks_;
  std::map<std::uint8_t, std::vector<std::uint8_t>> firmware_;  // receiveMutex_
  std::atomic<std::uint64_t> switchedOff_{0};
  mutable std::mutex ringsMutex_;  // rings_: written on the USB side, read by tests
  std::map<std::pair<int, int>, int> rings_;
};

// The HID backend the tests install: its managers see the simulated
// controllers that match their ids.
//
// Each manager serves one controller through a port of its own. A delivery
// holds the port's lock across the callback, and closing a manager takes that
// lock: close() waits for a running delivery and nothing is delivered after
// it. A callback may write to a controller; the controller's replies are
// queued, never delivered from inside the write.
class SimHidBackend final : public platform::HidBackend {
 public:
  // Events are delivered by the virtual loop between its steps.
  explicit SimHidBackend(platform::VirtualMainLoop& loop);
  // Events are delivered from the work queue of whatever main loop runs (the
  // application started with simulated controllers).
  SimHidBackend();
  // Events are delivered on a thread of the backend's own, as a real USB
  // thread would (for tests of what crosses threads).
  struct UsbThread {};
  explicit SimHidBackend(UsbThread);
  ~SimHidBackend() override;
  SimHidBackend(const SimHidBackend&) = delete;
  SimHidBackend& operator=(const SimHidBackend&) = delete;

  std::unique_ptr<platform::HidManager> createManager(int vendorId, int productId) override;

  // Plugs a controller in or out (delivered in the USB context). Any thread.
  void attach(SimController& c);
  void detach(SimController& c);

  // Delivers one pending event; true when there was one.
  bool pump();
  // The events waiting to be delivered (for tests that must not flood the
  // USB thread faster than it delivers).
  std::size_t pending();

 private:
  friend class SimController;
  class Port;
  class Manager;
  struct Event {
    SimController* about = nullptr;  // the controller the event concerns
    std::function<void()> run;
  };
  void enqueue(SimController& about, std::function<void()> run);
  void wakeLocked();  // with mutex_ held: an event is waiting
  std::vector<std::shared_ptr<Port>> ports();
  void deliverReport(SimController& c, Frame report);
  bool write(SimController* c, std::span<const std::uint8_t> report);
  // A controller that goes: its pending events are dropped and no port
  // serves it any more.
  void forget(SimController& c);

  platform::VirtualMainLoop* loop_ = nullptr;
  int pumpId_ = 0;
  std::mutex runMutex_;  // held while one event runs
  std::mutex mutex_;     // events_, ports_, controllers_; never held across a callback
  std::condition_variable wake_;
  std::deque<Event> events_;
  std::vector<std::shared_ptr<Port>> ports_;
  std::vector<SimController*> controllers_;
  std::unique_ptr<std::jthread> usbThread_;  // last: it stops before the rest goes
};

}  // namespace trimvane::sim

namespace trimvane::sim {

// A virtual main loop and a simulated HID backend, installed as the process's
// own for as long as this object lives. Declare it before the devices that use
// it, so that they go first.
struct SimPlatform {
  // usbThread: deliver the controllers' events on a thread of their own
  // rather than between the loop's steps.
  explicit SimPlatform(bool usbThread = false)
      : backendPtr(usbThread ? std::make_unique<SimHidBackend>(SimHidBackend::UsbThread{})
                             : std::make_unique<SimHidBackend>(loop)),
        backend(*backendPtr) {
    platform::setMainLoop(&loop);
    platform::setHidBackend(&backend);
  }
  ~SimPlatform() {
    platform::setHidBackend(nullptr);
    platform::setMainLoop(nullptr);
  }
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  platform::VirtualMainLoop loop;
  std::unique_ptr<SimHidBackend> backendPtr;
  SimHidBackend& backend;
};

}  // namespace trimvane::sim
