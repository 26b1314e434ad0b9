#pragma once

#include <cstdint>
#include <array>
#include <condition_variable>
#include <thread>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Hid.h"
#include "platform/VirtualMainLoop.h"

namespace trimvane::sim {

using Frame = std::vector<std::uint8_t>;

// What tells one model of controller from the other on the bus and in memory.
struct SimModel {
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

  static SimModel Kelm();  // ids from the settings file, 1024-byte banks
  static SimModel Vorn();  // ids from the settings file, 2048-byte banks
};

class SimHidBackend;

// One unit of a simulated controller.
struct SimUnit {
  bool present = false;
  int version = 0;
  std::string serial;  // empty: the unit sends no serial number
};

// A controller in software. It answers the frames the application writes
// (each handler is a small function; later features add their own), records
// every frame it receives, and injects faults on request. Its replies are
// queued and delivered later in the simulated USB context, never from inside
// the write that caused them.
class SimController {
 public:
  explicit SimController(SimModel model);

  const SimModel& model() const { return model_; }

  // The bank's bytes, made up plausibly on first use.
  std::vector<std::uint8_t>& bank(std::uint8_t number);
  static std::vector<std::uint8_t> plausibleBank(std::uint8_t number, int size);

  // Every frame received so far, exactly as written.
  std::vector<Frame> received() const;
  void clearReceived();
  // Received frames that start with these bytes.
  std::vector<Frame> receivedStartingWith(const Frame& prefix) const;

  // Queues a report to the application.
  void send(Frame report);

  // Answers a received frame; returns true when it dealt with it.
  using Handler = std::function<bool(SimController&, const Frame&)>;
  void addHandler(Handler handler);

  // Faults. A chunk request for which the predicate returns true goes
  // unanswered; `attempt` counts the requests for that bank and chunk,
  // starting at 1.
  std::function<bool(std::uint8_t bank, std::uint8_t chunk, int attempt)> dropChunkReply;
  // Called after each received frame is recorded and answered (for example
  // to detach in the middle of a transfer).
  std::function<void(SimController&, const Frame&)> afterFrame;

  bool attached() const;

  // ----- the controller's session (connect, keep-alive, status, units) -----
  enum class ConnectAnswer { Normal, UpdateMode, None };
  ConnectAnswer connectAnswer = ConnectAnswer::Normal;
  bool silent = false;  // answers nothing at all while set
  std::uint8_t defaultPreset = 0;
  std::uint8_t activePreset = 0;
  std::uint8_t layer = 1;
  bool defaultChanged = false;
  std::uint8_t protocolMode = 3;  // 3: the connector mode
  SimUnit transport{true, 101, {}};
  std::array<SimUnit, 8> faders{};
  std::array<SimUnit, 8> displays{};

  // The reports the controller sends on its own.
  void sendStatus();
  void sendUnitStatus();
  void sendSerial(int unit, const std::string& serial);
  void sendMidi(std::uint8_t cable, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

 private:
  bool answerSession(const Frame& f);
  void sendUnitInfo(int kind, int unitNumber, int version);
  friend class SimHidBackend;
  void receive(const Frame& frame);
  bool answerBankRead(const Frame& f);
  bool takeBankWrite(const Frame& f);

  SimModel model_;
  SimHidBackend* backend_ = nullptr;
  mutable std::mutex mutex_;
  std::mutex receiveMutex_;
  std::vector<Frame> received_;
  std::vector<Handler> handlers_;
  std::map<std::uint8_t, std::vector<std::uint8_t>> banks_;
  std::map<std::pair<int, int>, int> chunkAttempts_;
  int writeBank_ = -1;  // bank armed by the begin-write command
  bool attached_ = false;
};

// The HID backend the tests install: its managers see the simulated
// controllers that match their ids. Events are delivered by pump(), which the
// virtual main loop calls between its steps.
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

  std::unique_ptr<platform::HidManager> createManager(int vendorId, int productId) override;

  // Plugs a controller in or out (delivered on the next pump).
  void attach(SimController& c);
  void detach(SimController& c);

  // Delivers everything pending; true when anything was delivered.
  bool pump();

 private:
  friend class SimController;
  class Manager;
  void enqueue(std::function<void()> event);
  std::vector<Manager*> liveManagers();
  void deliverReport(SimController& c, Frame report);
  bool write(SimController* c, std::span<const std::uint8_t> report);

  platform::VirtualMainLoop* loop_ = nullptr;
  int pumpId_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> events_;
  std::set<Manager*> managers_;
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
