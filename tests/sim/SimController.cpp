/*
 * Simulates the controllers and the HID backend that tests install in place of real USB devices. A
 * controller records each written frame, offers it to the test's added handlers and then to the
 * built-in answers in table order, and passes its replies to its backend. The backend turns
 * attaches, detaches and replies into events in one queue, which are run one at a time by the
 * virtual loop, the main loop's work queue or a USB thread of its own. Each manager owns a port
 * that serves at most one matching controller. A port delivers callbacks under its own recursive
 * lock, so closing it waits for a delivery that is running.
 */
#include "sim/SimController.h"

#include <algorithm>

#include "link/ControllerSettings.h"
#include "model/Models.h"
#include "sim/SimFactory.h"

namespace trimvane::sim {

namespace {

// Copies one model's geometry into a SimModel; the vendor id comes from the current controller
// settings, not from the geometry, so both models share it.
SimModel modelOf(const ModelGeometry& g) {
  SimModel m;
  m.vendorId = ControllerSettings::current().VendorId;
  m.productId = g.productId;
  m.bankSize = g.DataBankSize;
  m.flashBankParts = g.FlashBankParts;
  m.presetCount = g.PresetCount;
  m.lowSettingsBank = g.FlashBankLowSettingsStart;
  m.presetNamesBank = g.FlashBankPresetNamesStart;
  m.settingsBank = g.FlashBankSettingsStart;
  m.presetNameStart = g.PresetNameLengthStart;
  m.presetNameStride = g.PresetNameLength;
  return m;
}

// One prefix character from the settings followed by `rest`; "K0000012345" has eleven characters,
// which gives the twelve the header asks of a serial.
std::string serialOf(const char* rest) { return std::string(1, ControllerSettings::current().SerialPrefix) + rest; }

}  // namespace

SimModel SimModel::Kelm() {
  SimModel m = modelOf(trimvane::Kelm::Geometry());
  m.name = m.product = "Kelm";
  m.serial = serialOf("K0000012345");
  m.family = Family::Kelm;
  m.firmwareVersion = 101;
  return m;
}

SimModel SimModel::Vorn() {
  SimModel m = modelOf(trimvane::Vorn::Geometry());
  m.name = m.product = "Vorn";
  m.serial = serialOf("V0000067890");
  // This model reports its displays in the high nibbles of the unit-status report and numbers
  // display 0 as unit 1 in unit-info replies.
  m.displaysInUnitStatus = true;
  m.firstDisplayUnitNumber = 1;
  m.family = Family::Vorn;
  // The second model's page warns about firmware before 1.08.
  m.firmwareVersion = 110;
  return m;
}

// ----- units -----

SimUnit SimUnits::get(std::size_t i) const {
  std::lock_guard lk(mutex_);
  // at() throws std::out_of_range for any index from 8 up.
  return units_.at(i);
}

void SimUnits::set(std::size_t i, SimUnit unit) {
  std::lock_guard lk(mutex_);
  units_.at(i) = std::move(unit);
}

// ----- the controller -----

SimController::SimController(SimModel model) : model_(std::move(model)) {
  // The transport unit is present, runs the model's firmware and sends no serial; 110 fits the
  // byte the firmware setting holds.
  transport = SimUnit{true, model_.firmwareVersion, {}};
  firmwareVersion = static_cast<std::uint8_t>(model_.firmwareVersion);
  // Only fader unit 0 is present at first; the other seven keep the default of not present.
  faders[0] = {true, 102, serialOf("F0000000001")};
}

SimController::~SimController() {
  // Drops this controller's queued events and lets no port serve it any more, so no event runs
  // with a reference to a destroyed controller.
  if (auto* b = backend_.load()) b->forget(*this);
}

const std::vector<SimController::BuiltIn>& SimController::builtIns() {
  // Order matters: receive() stops at the first answer that returns true, so the firmware handlers
  // placed before BankRead and BankWrite see the bank frames first.
  static const std::vector<BuiltIn> table{
      // The firmware update first: in update mode it takes the bank frames.
      {Answer::FirmwareFlash, &SimController::answerFirmwareFlash},
      {Answer::FirmwareErase, &SimController::answerFirmwareErase},
      {Answer::UpdateModeSwitch, &SimController::answerUpdateModeSwitch},
      {Answer::BankRead, &SimController::answerBankRead},
      {Answer::BankWrite, &SimController::takeBankWrite},
      {Answer::Connect, &SimController::answerConnect},
      {Answer::KeepAlive, &SimController::answerKeepAlive},
      {Answer::Status, &SimController::answerStatus},
      {Answer::PresetOptions, &SimController::answerPresetOptions},
      {Answer::UnitStatus, &SimController::answerUnitStatus},
      {Answer::UnitInformation, &SimController::answerUnitInformation},
      {Answer::SingleUnitInformation, &SimController::answerSingleUnitInformation},
      {Answer::UnitQuery, &SimController::answerUnitQuery},
      {Answer::SerialQuery, &SimController::answerSerialQuery},
      {Answer::Calibration, &SimController::answerCalibration},
      {Answer::FirmwareStatus, &SimController::answerFirmwareStatus},
      {Answer::FirmwareVersion, &SimController::answerFirmwareVersion},
      {Answer::SelectPreset, &SimController::answerSelectPreset},
      {Answer::ReloadPreset, &SimController::answerReloadPreset},
      {Answer::RevertPreset, &SimController::answerRevertPreset},
      {Answer::Command2213, &SimController::answerCommand2213},
      {Answer::Buttons1To8Disabled, &SimController::answerButtons1To8Disabled},
      {Answer::ExtensionDisplay, &SimController::answerExtensionDisplay},
      {Answer::EQShiftDisabled, &SimController::answerEQShiftDisabled},
      // Display, colours, compatibility
      {Answer::DisplayPreview, &SimController::answerDisplayPreview},
      {Answer::DisplayTest, &SimController::answerDisplayTest},
      {Answer::ColourPreview, &SimController::answerColourPreview},
      {Answer::CompatibilityPreview, &SimController::answerCompatibilityPreview},
      {Answer::OptionRead, &SimController::answerOptionRead},
      {Answer::OptionPreview, &SimController::takeOptionPreview},
      {Answer::OptionStore, &SimController::takeOptionStore},
      {Answer::OptionDrop, &SimController::takeOptionDrop},
      {Answer::FactoryDefaults, &SimController::takeFactoryDefaults},
      {Answer::DefaultPresetSet, &SimController::takeDefaultPresetSet},
      {Answer::UnitCount, &SimController::takeUnitCount},
      {Answer::MultiDAW, &SimController::takeMultiDAW},
      {Answer::RingValue, &SimController::answerRingValue},
      {Answer::PedalQueries, &SimController::answerPedalQueries},
      {Answer::PedalSettings, &SimController::answerPedalSettings},
      {Answer::EQJogPreview, &SimController::answerEQJogPreview},
  };
  return table;
}

void SimController::setAnswering(Answer answer, bool on) {
  // Each Answer value (there are 40) is a bit position in the 64-bit mask; a set bit means
  // switched off, so the initial 0 answers everything.
  const std::uint64_t bit = std::uint64_t{1} << static_cast<int>(answer);
  if (on)
    switchedOff_.fetch_and(~bit);
  else
    switchedOff_.fetch_or(bit);
}

bool SimController::answering(Answer answer) const {
  return (switchedOff_.load() & (std::uint64_t{1} << static_cast<int>(answer))) == 0;
}

std::vector<std::uint8_t>& SimController::bank(std::uint8_t number) {
  std::lock_guard lk(banksMutex_);
  auto it = banks_.find(number);
  // std::map keeps references to its elements valid across later insertions, so the reference
  // returned outlives banksMutex_.
  if (it == banks_.end()) it = banks_.emplace(number, FactoryBank(model_, number)).first;
  return it->second;
}

std::vector<std::uint8_t> SimController::bankCopy(std::uint8_t number) {
  // Taken so the copy is never made in the middle of a frame whose handler is writing this bank.
  std::lock_guard one(receiveMutex_);
  return bank(number);
}

void SimController::setBank(std::uint8_t number, std::vector<std::uint8_t> bytes) {
  std::lock_guard one(receiveMutex_);
  bank(number) = std::move(bytes);
}

std::vector<std::uint8_t> SimController::workingBank(std::uint8_t preset) {
  std::lock_guard one(receiveMutex_);
  auto it = working_.find(preset);
  // With no live changes, the working image is simply the stored bank.
  return it != working_.end() ? it->second : bank(preset);
}

void SimController::editWorkingBank(std::uint8_t preset,
                                    const std::function<void(std::vector<std::uint8_t>&)>& edit) {
  std::lock_guard one(receiveMutex_);
  auto it = working_.find(preset);
  // The first edit copies the stored bank; later edits build on that copy until a reload or revert
  // removes it.
  if (it == working_.end()) it = working_.emplace(preset, bank(preset)).first;
  edit(it->second);
}

std::vector<Frame> SimController::received() const {
  std::lock_guard lk(mutex_);
  return received_;
}

void SimController::clearReceived() {
  std::lock_guard lk(mutex_);
  received_.clear();
}

std::vector<Frame> SimController::receivedStartingWith(const Frame& prefix) const {
  std::vector<Frame> out;
  // received() returns a copy taken under mutex_, so the filter runs without holding the lock.
  for (auto& f : received())
    if (f.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), f.begin())) out.push_back(f);
  return out;
}

void SimController::send(Frame report) {
  // Without a backend (never attached, or its backend already destroyed) the report is dropped.
  if (auto* b = backend_.load()) b->deliverReport(*this, std::move(report));
}

void SimController::addHandler(Handler handler) {
  std::lock_guard one(receiveMutex_);
  handlers_.push_back(std::move(handler));
}

bool SimController::attached() const {
  std::lock_guard lk(mutex_);
  return attached_;
}

void SimController::receive(const Frame& frame) {
  // One frame at a time across all threads; the frame is recorded even while the controller is
  // silent.
  std::lock_guard one(receiveMutex_);
  {
    std::lock_guard lk(mutex_);
    received_.push_back(frame);
  }
  if (silent) return;
  // A copy: a handler may add another.
  const auto added = handlers_;
  bool dealt = false;
  // The first added handler that returns true ends the search, and the built-in answers are then
  // skipped.
  for (const auto& h : added)
    if ((dealt = h(*this, frame))) break;
  if (!dealt)
    for (const auto& b : builtIns())
      if (answering(b.answer) && (this->*b.handle)(frame)) break;
  // Runs whether or not anything answered the frame, but not while the controller is silent.
  if (const auto after = afterFrame.get()) after(*this, frame);
}

// [0x08, 0x2A, 0x22, 0x22 | 0x3A, bank, chunk] -> [0x20, 0, 0xE3 | 0xE4, bank, chunk, 0, 0, 24 bytes]
bool SimController::answerBankRead(const Frame& f) {
  if (f.size() != 6 || f[0] != 0x08 || f[1] != 0x2A || f[2] != 0x22 || (f[3] != 0x22 && f[3] != 0x3A)) return false;
  const std::uint8_t number = f[4], chunk = f[5];
  // Counts every request for this bank and chunk over the controller's life and is never reset:
  // the third request for bank 2, chunk 5 gives 3.
  const int attempt = ++chunkAttempts_[{number, chunk}];
  // A dropped reply still counts as handled, so no later answer takes the frame.
  if (const auto drop = dropChunkReply.get(); drop && drop(number, chunk, attempt)) return true;
  const auto& data = bank(number);
  Frame reply(64, 0x00);
  reply[0] = 0x20;
  reply[2] = f[3] == 0x22 ? 0xE3 : 0xE4;
  reply[3] = number;
  reply[4] = chunk;
  for (std::size_t i = 0; i < 24; ++i) {
    // Chunk n covers bank bytes n × 24 to n × 24 + 23; chunk 42 of a 1024-byte bank covers 1008 to
    // 1031, and its last eight reply bytes stay 0.
    const std::size_t at = chunk * 24u + i;
    if (at < data.size()) reply[7 + i] = data[at];
  }
  send(std::move(reply));
  return true;
}

// [0x08, 0x2A, 0x22, 0x44, bank] arms a bank; [0x20, 0x2A, 0x2A, bank, chunk, 24 bytes, ...] fills it.
bool SimController::takeBankWrite(const Frame& f) {
  if (f.size() == 5 && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x22 && f[3] == 0x44) {
    // Stays armed until another begin-write names a different bank.
    writeBank_ = f[4];
    return true;
  }
  if (f.size() == 33 && f[0] == 0x20 && f[1] == 0x2A && f[2] == 0x2A) {
    if (f[3] != writeBank_) return true;  // chunks without their begin-write are ignored
    auto& data = bank(f[3]);
    for (std::size_t i = 0; i < 24; ++i) {
      // The same 24-byte chunk arithmetic as the read; frame bytes 5 to 28 hold the data, and
      // bytes past the bank's end are discarded.
      const std::size_t at = f[4] * 24u + i;
      if (at < data.size()) data[at] = f[5 + i];
    }
    return true;
  }
  return false;
}

// ----- backend -----

// What a manager serves through: the controller it has matched and the
// events object it reports to. The backend's deliveries hold `lock` across
// each callback; closing takes it too, so it waits for a running delivery.
class SimHidBackend::Port {
 public:
  Port(int vendorId, int productId) : vendorId_(vendorId), productId_(productId) {}

  bool matches(const SimController& c) const {
    // Matches on vendor and product id alone, so any controller of that model qualifies.
    return c.model().vendorId == vendorId_ && c.model().productId == productId_;
  }
  void open(platform::HidManagerEvents* events) {
    std::lock_guard lk(lock_);
    events_ = events;
  }
  void close() {
    std::lock_guard lk(lock_);
    events_ = nullptr;
    // With served_ cleared, later writes through this manager return false.
    served_ = nullptr;
  }
  SimController* served() const { return served_.load(); }

  void matched(SimController& c) {
    std::lock_guard lk(lock_);
    // A port serves only the first controller it is told of; another one that matches while it
    // serves is ignored.
    if (events_ == nullptr || served_ != nullptr) return;
    served_ = &c;
    events_->hidDeviceMatched(info(c));
  }
  void removed(SimController& c) {
    std::lock_guard lk(lock_);
    // Only the controller being served is reported as removed.
    if (events_ == nullptr || served_ != &c) return;
    served_ = nullptr;
    events_->hidDeviceRemoved(info(c));
  }
  void input(SimController& c, const Frame& report) {
    std::lock_guard lk(lock_);
    if (events_ == nullptr || served_ != &c) return;
    events_->hidInputReport(report);
  }
  // The controller goes without a word (its object ends).
  void forget(SimController& c) {
    std::lock_guard lk(lock_);
    if (served_ == &c) served_ = nullptr;
  }

 private:
  static platform::HidDeviceInfo info(const SimController& c) {
    return {"/dev/hidraw-sim-" + c.model().name, c.model().serial, c.model().product};
  }

  const int vendorId_, productId_;
  // Recursive: a callback may close its own manager.
  std::recursive_mutex lock_;
  platform::HidManagerEvents* events_ = nullptr;
  std::atomic<SimController*> served_{nullptr};  // also read by writers, without the lock
};

class SimHidBackend::Manager final : public platform::HidManager {
 public:
  Manager(SimHidBackend& backend, int vendorId, int productId)
      : backend_(backend), port_(std::make_shared<Port>(vendorId, productId)) {}
  // Closing here means nothing is delivered to the events object after the manager is gone.
  ~Manager() override { close(); }

  void start(platform::HidManagerEvents* events) override {
    port_->open(events);
    std::lock_guard lk(backend_.mutex_);
    // Registered before the scan, so a controller attached from now on reaches this port through
    // attach(); controllers already known are reported through queued events, in the USB context
    // rather than from inside start().
    backend_.ports_.push_back(port_);
    for (auto* c : backend_.controllers_)
      if (port_->matches(*c)) {
        // Whether it is still plugged in is known in the USB context.
        backend_.events_.push_back({c, [port = port_, c] {
                                      if (c->attached()) port->matched(*c);
                                    }});
      }
    backend_.wakeLocked();
  }

  // With no controller served, served() is null and the write fails.
  bool write(std::span<const std::uint8_t> report) override { return backend_.write(port_->served(), report); }

  void close() override {
    // Closing the port first waits for a running delivery; queued events still hold the port
    // through their shared_ptr, but it no longer delivers.
    port_->close();
    std::lock_guard lk(backend_.mutex_);
    std::erase(backend_.ports_, port_);
  }

 private:
  SimHidBackend& backend_;
  std::shared_ptr<Port> port_;
};

SimHidBackend::SimHidBackend(platform::VirtualMainLoop& loop) : loop_(&loop) {
  // The virtual loop calls pump() between its steps, one event per call.
  pumpId_ = loop_->addPump([this] { return pump(); });
}

SimHidBackend::SimHidBackend() = default;

SimHidBackend::SimHidBackend(UsbThread) : usbThread_(std::make_unique<std::jthread>([this](std::stop_token stop) {
  // A USB thread of its own: events are delivered here as they come, while
  // the main thread runs its loop.
  while (!stop.stop_requested()) {
    {
      std::unique_lock lk(mutex_);
      // The predicate handles spurious wake-ups; after waking the thread drains the queue until it
      // is empty or a stop is requested.
      wake_.wait(lk, [&] { return !events_.empty() || stop.stop_requested(); });
    }
    while (!stop.stop_requested() && pump()) {
    }
  }
})) {}

SimHidBackend::~SimHidBackend() {
  if (loop_ != nullptr) loop_->removePump(pumpId_);
  if (usbThread_) {
    usbThread_->request_stop();
    {
      std::lock_guard lk(mutex_);  // so that the thread cannot miss the wake-up
    }
    wake_.notify_all();
    usbThread_->join();
  }
  std::lock_guard lk(mutex_);
  // Last, so the controllers' destructors and send() no longer reach a backend that is going away.
  for (auto* c : controllers_) c->backend_.store(nullptr);
}

std::unique_ptr<platform::HidManager> SimHidBackend::createManager(int vendorId, int productId) {
  return std::make_unique<Manager>(*this, vendorId, productId);
}

void SimHidBackend::wakeLocked() {
  // With neither a thread nor a virtual loop, each wake posts one pump() to the main loop, one
  // event for each one queued.
  if (usbThread_)
    wake_.notify_all();
  else if (loop_ == nullptr)
    platform::mainLoop().async([this] { pump(); });
}

void SimHidBackend::enqueue(SimController& about, std::function<void()> run) {
  std::lock_guard lk(mutex_);
  events_.push_back({&about, std::move(run)});
  wakeLocked();
}

void SimHidBackend::attach(SimController& c) {
  {
    std::lock_guard lk(mutex_);
    c.backend_.store(this);
    // Attaching the same controller twice leaves one entry.
    if (std::find(controllers_.begin(), controllers_.end(), &c) == controllers_.end()) controllers_.push_back(&c);
  }
  enqueue(c, [this, &c] {
    {
      std::lock_guard lk(c.mutex_);
      // Set inside the event, so attached() turns true in the USB context at the same moment the
      // match is reported.
      c.attached_ = true;
    }
    for (const auto& p : ports())
      if (p->matches(c)) p->matched(c);
  });
}

void SimHidBackend::detach(SimController& c) {
  enqueue(c, [this, &c] {
    {
      std::lock_guard lk(c.mutex_);
      c.attached_ = false;
    }
    for (const auto& p : ports())
      if (p->matches(c)) p->removed(c);
  });
}

void SimHidBackend::deliverReport(SimController& c, Frame report) {
  enqueue(c, [this, &c, report = std::move(report)] {
    // Offered to every port; Port::input drops it unless that port serves this controller.
    for (const auto& p : ports()) p->input(c, report);
  });
}

bool SimHidBackend::write(SimController* c, std::span<const std::uint8_t> report) {
  // Fails for a controller that is detached or served by no port; otherwise receive() runs on the
  // caller's thread and its replies are only queued.
  if (c == nullptr || !c->attached()) return false;
  c->receive(Frame(report.begin(), report.end()));
  return true;
}

void SimHidBackend::forget(SimController& c) {
  // Waits for an event that pump() is running, which may refer to this controller.
  std::lock_guard run(runMutex_);  // not while an event about it runs
  std::vector<std::shared_ptr<Port>> open;
  {
    std::lock_guard lk(mutex_);
    std::erase_if(events_, [&](const Event& e) { return e.about == &c; });
    std::erase(controllers_, &c);
    open = ports_;
  }
  // A port's lock is never taken with the backend's held: a delivery
  // holds the port's while its callback may queue an event.
  for (const auto& p : open) p->forget(c);
}

std::vector<std::shared_ptr<SimHidBackend::Port>> SimHidBackend::ports() {
  std::lock_guard lk(mutex_);
  // Returned as a copy, so callers iterate without mutex_ and a callback may close a manager
  // meanwhile.
  return ports_;
}

std::size_t SimHidBackend::pending() {
  std::lock_guard lk(mutex_);
  return events_.size();
}

bool SimHidBackend::pump() {
  // One event per call, so that the main thread's work interleaves with the
  // USB context as it would with a real controller.
  std::lock_guard run(runMutex_);
  Event ev;
  {
    std::lock_guard lk(mutex_);
    if (events_.empty()) return false;
    // Taken under mutex_ and run outside it, since a callback may queue further events; runMutex_
    // stays held so forget() cannot run at the same time.
    ev = std::move(events_.front());
    events_.pop_front();
  }
  ev.run();
  return true;
}

}  // namespace trimvane::sim
