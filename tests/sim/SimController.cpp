#include "sim/SimController.h"

#include <algorithm>
#include <atomic>

#include "link/ControllerSettings.h"

namespace trimvane::sim {

SimModel SimModel::Kelm() {
  const auto& s = ControllerSettings::current();
  return {"Kelm", s.VendorId, s.KelmProductId, 1024, 42, "Kelm", std::string(1, s.SerialPrefix) + "K0000012345"};
}

SimModel SimModel::Vorn() {
  const auto& s = ControllerSettings::current();
  return {"Vorn", s.VendorId, s.VornProductId, 2048, 85, "Vorn", std::string(1, s.SerialPrefix) + "V0000067890",
          true, 1};
}

SimController::SimController(SimModel model) : model_(std::move(model)) {
  addHandler([](SimController& c, const Frame& f) { return c.answerBankRead(f); });
  addHandler([](SimController& c, const Frame& f) { return c.takeBankWrite(f); });
  addHandler([](SimController& c, const Frame& f) { return c.answerSession(f); });
  faders[0] = {true, 102, std::string(1, ControllerSettings::current().SerialPrefix) + "F0000000001"};
}

std::vector<std::uint8_t> SimController::plausibleBank(std::uint8_t number, int size) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number * 31 + i * 7 + (i >> 8));
  return b;
}

std::vector<std::uint8_t>& SimController::bank(std::uint8_t number) {
  auto it = banks_.find(number);
  if (it == banks_.end()) it = banks_.emplace(number, plausibleBank(number, model_.bankSize)).first;
  return it->second;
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
  for (auto& f : received())
    if (f.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), f.begin())) out.push_back(f);
  return out;
}

void SimController::send(Frame report) {
  if (backend_ != nullptr) backend_->deliverReport(*this, std::move(report));
}

void SimController::addHandler(Handler handler) { handlers_.push_back(std::move(handler)); }

bool SimController::attached() const {
  std::lock_guard lk(mutex_);
  return attached_;
}

void SimController::receive(const Frame& frame) {
  // Frames may come from two threads at once (the main thread, and a status
  // reader answering on the USB thread); the controller takes one at a time.
  std::lock_guard one(receiveMutex_);
  {
    std::lock_guard lk(mutex_);
    received_.push_back(frame);
  }
  if (silent) return;
  for (auto& h : handlers_)
    if (h(*this, frame)) break;
  if (afterFrame) afterFrame(*this, frame);
}

// [0x08, 0x2A, 0x22, 0x22 | 0x3A, bank, chunk] -> [0x20, 0, 0xE3 | 0xE4, bank, chunk, 0, 0, 24 bytes]
bool SimController::answerBankRead(const Frame& f) {
  if (f.size() != 6 || f[0] != 0x08 || f[1] != 0x2A || f[2] != 0x22 || (f[3] != 0x22 && f[3] != 0x3A)) return false;
  const std::uint8_t number = f[4], chunk = f[5];
  const int attempt = ++chunkAttempts_[{number, chunk}];
  if (dropChunkReply && dropChunkReply(number, chunk, attempt)) return true;
  const auto& data = bank(number);
  Frame reply(64, 0x00);
  reply[0] = 0x20;
  reply[2] = f[3] == 0x22 ? 0xE3 : 0xE4;
  reply[3] = number;
  reply[4] = chunk;
  for (std::size_t i = 0; i < 24; ++i) {
    const std::size_t at = chunk * 24u + i;
    if (at < data.size()) reply[7 + i] = data[at];
  }
  send(std::move(reply));
  return true;
}

// [0x08, 0x2A, 0x22, 0x44, bank] arms a bank; [0x20, 0x2A, 0x2A, bank, chunk, 24 bytes, ...] fills it.
bool SimController::takeBankWrite(const Frame& f) {
  if (f.size() == 5 && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x22 && f[3] == 0x44) {
    writeBank_ = f[4];
    return true;
  }
  if (f.size() == 33 && f[0] == 0x20 && f[1] == 0x2A && f[2] == 0x2A) {
    if (f[3] != writeBank_) return true;  // chunks without their begin-write are ignored
    auto& data = bank(f[3]);
    for (std::size_t i = 0; i < 24; ++i) {
      const std::size_t at = f[4] * 24u + i;
      if (at < data.size()) data[at] = f[5 + i];
    }
    return true;
  }
  return false;
}

// ----- backend -----

class SimHidBackend::Manager final : public platform::HidManager {
 public:
  Manager(SimHidBackend& backend, int vendorId, int productId)
      : backend_(backend), vendorId_(vendorId), productId_(productId) {}
  ~Manager() override { close(); }

  void start(platform::HidManagerEvents* events) override {
    {
      std::lock_guard lk(backend_.mutex_);
      events_ = events;
      backend_.managers_.insert(this);
    }
    for (auto* c : backend_.controllers_)
      if (c->attached() && matches(*c)) {
        backend_.enqueue([this, c] { matched(*c); });
        break;
      }
  }

  bool write(std::span<const std::uint8_t> report) override {
    return backend_.write(served_.load(), report);
  }

  void close() override {
    std::lock_guard lk(backend_.mutex_);
    backend_.managers_.erase(this);
    events_ = nullptr;
  }

  bool matches(const SimController& c) const {
    return c.model().vendorId == vendorId_ && c.model().productId == productId_;
  }
  bool live() {
    std::lock_guard lk(backend_.mutex_);
    return backend_.managers_.count(this) != 0 && events_ != nullptr;
  }
  void matched(SimController& c) {
    if (!live() || served_ != nullptr) return;
    served_ = &c;
    events_->hidDeviceMatched(info(c));
  }
  void removed(SimController& c) {
    if (!live() || served_ != &c) return;
    served_ = nullptr;
    events_->hidDeviceRemoved(info(c));
  }
  void input(SimController& c, const Frame& report) {
    if (!live() || served_ != &c) return;
    events_->hidInputReport(report);
  }
  static platform::HidDeviceInfo info(const SimController& c) {
    return {"/dev/hidraw-sim-" + c.model().name, c.model().serial, c.model().product};
  }

 private:
  SimHidBackend& backend_;
  const int vendorId_, productId_;
  platform::HidManagerEvents* events_ = nullptr;
  std::atomic<SimController*> served_{nullptr};  // written in the USB context, read by writers
};

SimHidBackend::SimHidBackend(platform::VirtualMainLoop& loop) : loop_(&loop) {
  pumpId_ = loop_->addPump([this] { return pump(); });
}

SimHidBackend::SimHidBackend() = default;

SimHidBackend::SimHidBackend(UsbThread) : usbThread_(std::make_unique<std::jthread>([this](std::stop_token stop) {
  // A USB thread of its own: events are delivered here as they come, while
  // the main thread runs its loop.
  while (!stop.stop_requested()) {
    {
      std::unique_lock lk(mutex_);
      wake_.wait(lk, [&] { return !events_.empty() || stop.stop_requested(); });
    }
    while (pump()) {
    }
  }
})) {}

SimHidBackend::~SimHidBackend() {
  if (loop_ != nullptr) loop_->removePump(pumpId_);
  if (usbThread_) {
    usbThread_->request_stop();
    wake_.notify_all();
    usbThread_->join();
  }
}

std::unique_ptr<platform::HidManager> SimHidBackend::createManager(int vendorId, int productId) {
  return std::make_unique<Manager>(*this, vendorId, productId);
}

void SimHidBackend::enqueue(std::function<void()> event) {
  {
    std::lock_guard lk(mutex_);
    events_.push_back(std::move(event));
  }
  if (usbThread_)
    wake_.notify_all();
  else if (loop_ == nullptr)
    platform::mainLoop().async([this] { pump(); });
}

void SimHidBackend::attach(SimController& c) {
  c.backend_ = this;
  if (std::find(controllers_.begin(), controllers_.end(), &c) == controllers_.end()) controllers_.push_back(&c);
  enqueue([this, &c] {
    {
      std::lock_guard lk(c.mutex_);
      c.attached_ = true;
    }
    for (auto* m : liveManagers())
      if (m->matches(c)) m->matched(c);
  });
}

void SimHidBackend::detach(SimController& c) {
  enqueue([this, &c] {
    {
      std::lock_guard lk(c.mutex_);
      c.attached_ = false;
    }
    for (auto* m : liveManagers())
      if (m->matches(c)) m->removed(c);
  });
}

void SimHidBackend::deliverReport(SimController& c, Frame report) {
  enqueue([this, &c, report = std::move(report)] {
    for (auto* m : liveManagers()) m->input(c, report);
  });
}

bool SimHidBackend::write(SimController* c, std::span<const std::uint8_t> report) {
  if (c == nullptr || !c->attached()) return false;
  c->receive(Frame(report.begin(), report.end()));
  return true;
}

std::vector<SimHidBackend::Manager*> SimHidBackend::liveManagers() {
  std::lock_guard lk(mutex_);
  return {managers_.begin(), managers_.end()};
}

bool SimHidBackend::pump() {
  // One event per call, so that the main thread's work interleaves with the
  // USB context as it would with a real controller.
  std::function<void()> ev;
  {
    std::lock_guard lk(mutex_);
    if (events_.empty()) return false;
    ev = std::move(events_.front());
    events_.pop_front();
  }
  ev();
  return true;
}

}  // namespace trimvane::sim
