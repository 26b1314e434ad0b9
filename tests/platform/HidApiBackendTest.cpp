/*
 * Tests the hidapi-based USB backend against a simulated bus, which plays the devices through a
 * HidApiTable of lambdas and records how the backend calls the library. FakeBus keeps devices,
 * handles, writes and open attempts under one mutex, and a condition variable wakes blocked reads
 * when a report or a read failure arrives; FakeUdev feeds device events through an eventfd. Rig
 * joins a bus, a backend and one manager for kKelm, closes the manager in its destructor and then
 * expects the bus to have recorded no faults. The test thread changes the bus while the backend's
 * USB thread reacts, so tests wait with eventually() or pollsPass() and sleep only to show that
 * nothing happens. The last test checks the settings file against the udev rule in the source
 * tree.
 */
#include "platform/HidApiBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace trimvane::platform {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Ids the fake devices report; managers are created for kVendor with either kKelm or kVorn, and
// other combinations must be left alone.
constexpr int kVendor = 0x04D8;
constexpr int kKelm = 0xEEA1;
constexpr int kVorn = 0xEEA2;

// Waits for a condition, checking every millisecond, for at most `limit`.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // Checks once more after the deadline, so a condition met during the last sleep still counts
    // as success.
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A simulated USB bus behind a HidApiTable. Besides playing the devices it
// checks how the backend uses the library: a call on a handle while another
// call on it is in progress, a call into the library's global state while
// another one is in progress, a handle used after close, and enumerations
// never freed are all recorded as faults.
class FakeBus {
 public:
  FakeBus() = default;
  // Not copyable: the lambdas from table() capture this, so a copy would leave the backend calling
  // into the original.
  FakeBus(const FakeBus&) = delete;
  FakeBus& operator=(const FakeBus&) = delete;

  // Appends a device in plug order; a path plugged twice gives two entries, device() finds the
  // first, and unplug() removes both.
  void plug(const std::string& path, int vendorId, int productId,
            std::optional<std::wstring> serial = L"Z0001", std::optional<std::wstring> product = L"Kelm") {
    std::lock_guard lock(mutex_);
    devices_.push_back(Device{path, static_cast<unsigned short>(vendorId), static_cast<unsigned short>(productId),
                              std::move(serial), std::move(product)});
  }
  void unplug(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::erase_if(devices_, [&](const Device& d) { return d.path == path; });
  }
  void pushReport(const std::string& path, Bytes report) {
    {
      std::lock_guard lock(mutex_);
      device(path).reports.push_back(std::move(report));
    }
    // Notifies after the lock is released, so the woken read can take the mutex at once.
    changed_.notify_all();
  }
  // The next `count` opens of the path return null and then opens succeed; failOpens(path, 5)
  // leads to six attempts before a handle exists.
  void failOpens(const std::string& path, int count) {
    std::lock_guard lock(mutex_);
    device(path).openFailures = count;
  }
  // One-shot: the next read returns -1 and clears the flag, after which reads behave normally.
  void failNextRead(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      device(path).failRead = true;
    }
    changed_.notify_all();
  }
  // Persists until cleared: every write to the device returns -1 and records nothing.
  void failWrites(const std::string& path, bool fail) {
    std::lock_guard lock(mutex_);
    device(path).failWrites = fail;
  }
  // Delays every call into the library's global state, so that overlapping
  // calls are not missed for being quick.
  void slowGlobalCalls(std::chrono::microseconds delay) {
    std::lock_guard lock(mutex_);
    globalDelay_ = delay;
  }

  // Frames in the order they were written, each exactly as handed to the library, report id byte
  // included.
  std::vector<Bytes> writes(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Bytes> out;
    for (const auto& [p, data] : writes_) {
      if (p == path) out.push_back(data);
    }
    return out;
  }
  // Counts every attempt, failed ones and ones at unplugged paths included, since open() records
  // the path before looking it up.
  int openAttempts(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(openAttempts_.begin(), openAttempts_.end(), path));
  }
  // Handles are never removed from handles_, only marked closed, so this counts the ones not yet
  // closed.
  int openHandles(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(handles_.begin(), handles_.end(), [&](const auto& h) { return h->open && h->path == path; }));
  }
  bool isOpen(const std::string& path) const { return openHandles(path) > 0; }
  int enumerations() const {
    std::lock_guard lock(mutex_);
    return enumerations_;
  }
  int inits() const {
    std::lock_guard lock(mutex_);
    return inits_;
  }
  // An empty string means a clean run; the unfreed-list check is computed at call time, so Rig
  // calls this only after closing the manager.
  std::string faults() const {
    std::lock_guard lock(mutex_);
    std::string out = faults_;
    if (outstandingLists_ != 0) out += "enumeration not freed; ";
    return out;
  }

  // Every entry calls back into this bus, so the bus must outlive the backend that holds the
  // table. Only init, enumerate, freeEnumeration, openPath, close and the null-device error count
  // as global calls; read and write on a handle are checked only against other calls on that
  // handle.
  HidApiTable table() {
    HidApiTable t;
    t.init = [this] {
      GlobalCall call(*this);
      std::lock_guard lock(mutex_);
      // Counted so a test can expect one init for a backend however many managers it serves.
      ++inits_;
      return 0;
    };
    t.enumerate = [this](unsigned short vendorId, unsigned short productId) {
      GlobalCall call(*this);
      return enumerate(vendorId, productId);
    };
    // Frees each node and its strings with delete[] to match the new[] in enumerate. Since
    // enumerate counts only non-empty lists, freeing a null list also leaves the count non-zero
    // and shows up in faults().
    t.freeEnumeration = [this](hid_device_info* list) {
      GlobalCall call(*this);
      std::lock_guard lock(mutex_);
      --outstandingLists_;
      while (list != nullptr) {
        hid_device_info* next = list->next;
        delete[] list->path;
        delete[] list->serial_number;
        delete[] list->product_string;
        delete list;
        list = next;
      }
    };
    t.openPath = [this](const char* path) {
      GlobalCall call(*this);
      return open(path);
    };
    t.readTimeout = [this](hid_device* device, unsigned char* data, std::size_t length, int milliseconds) {
      return read(device, data, length, milliseconds);
    };
    t.write = [this](hid_device* device, const unsigned char* data, std::size_t length) {
      return write(device, data, length);
    };
    t.close = [this](hid_device* device) {
      // A close is both a global call and a call on the handle; closing a handle twice finds no
      // open handle and is recorded as a fault.
      GlobalCall call(*this);
      Handle* h = handle(device, "close");
      if (h == nullptr) return;
      HandleCall onHandle(*this, *h);
      std::lock_guard lock(mutex_);
      // The handle stays in handles_ with open false, so a later use of the same pointer is caught
      // as a fault.
      h->open = false;
    };
    t.error = [this](hid_device* device) -> const wchar_t* {
      // A null device asks for the library-wide error, which reads global state; a device asks for
      // its own.
      if (device == nullptr) {
        GlobalCall call(*this);
        return L"Permission denied";
      }
      Handle* h = handle(device, "error");
      if (h == nullptr) return nullptr;
      HandleCall onHandle(*this, *h);
      return L"Broken pipe";
    };
    return t;
  }

 private:
  // One simulated node; reports is a FIFO queue of input reports, and openFailures counts down
  // with each failed open.
  struct Device {
    std::string path;
    unsigned short vendorId;
    unsigned short productId;
    std::optional<std::wstring> serial;
    std::optional<std::wstring> product;
    std::vector<Bytes> reports{};
    int openFailures = 0;
    bool failRead = false;
    bool failWrites = false;
  };
  // Owned through unique_ptr so its address stays fixed; that address, cast to hid_device*, is the
  // token the backend holds. inFlight is atomic because it changes outside mutex_.
  struct Handle {
    std::string path;
    bool open = true;
    std::atomic<int> inFlight{0};
  };

  // Marks a call into the library's global state.
  class GlobalCall {
   public:
    // fetch_add returns the previous count, so a non-zero value means another global call was
    // already in progress. The delay is read under the mutex but slept without it, while the call
    // still counts as in flight, which widens the window in which an overlapping call shows up.
    explicit GlobalCall(FakeBus& bus) : bus_(bus) {
      if (bus_.globalInFlight_.fetch_add(1) != 0) bus_.fault("global calls overlap");
      std::chrono::microseconds delay;
      {
        std::lock_guard lock(bus_.mutex_);
        delay = bus_.globalDelay_;
      }
      if (delay.count() > 0) std::this_thread::sleep_for(delay);
    }
    ~GlobalCall() { bus_.globalInFlight_.fetch_sub(1); }
    GlobalCall(const GlobalCall&) = delete;
    GlobalCall& operator=(const GlobalCall&) = delete;

   private:
    FakeBus& bus_;
  };

  // Marks a call on one handle.
  class HandleCall {
   public:
    // Same check as GlobalCall, per handle: a second call while one is running on the same handle
    // is recorded as a fault.
    HandleCall(FakeBus& bus, Handle& handle) : handle_(handle) {
      if (handle_.inFlight.fetch_add(1) != 0) bus.fault("calls on one handle overlap");
    }
    ~HandleCall() { handle_.inFlight.fetch_sub(1); }
    HandleCall(const HandleCall&) = delete;
    HandleCall& operator=(const HandleCall&) = delete;

   private:
    Handle& handle_;
  };

  // Faults accumulate as "what; " pieces, so faults() shows each one in order.
  void fault(const std::string& what) {
    std::lock_guard lock(mutex_);
    faults_ += what + "; ";
  }

  // mutex_ held.
  Device& device(const std::string& path) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.path == path; });
    if (it == devices_.end()) throw std::logic_error("no device " + path);
    return *it;
  }
  Device* findDevice(const std::string& path) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.path == path; });
    return it == devices_.end() ? nullptr : &*it;
  }

  // The handle behind `device`, or null (and a fault) when it is not an open
  // handle of this bus.
  Handle* handle(hid_device* device, const char* call) {
    std::lock_guard lock(mutex_);
    for (const auto& h : handles_) {
      if (reinterpret_cast<hid_device*>(h.get()) == device) {
        if (!h->open) break;
        return h.get();
      }
    }
    faults_ += std::string(call) + " on a handle that is not open; ";
    return nullptr;
  }

  // An absent string becomes a null pointer, while an empty one becomes a lone terminator; the
  // backend is expected to turn both into "".
  static wchar_t* copyWide(const std::optional<std::wstring>& text) {
    if (!text) return nullptr;
    auto* out = new wchar_t[text->size() + 1];
    std::wmemcpy(out, text->c_str(), text->size() + 1);
    return out;
  }

  // A zero id matches anything, so enumerate(kVendor, 0) lists both models. The tail pointer
  // appends in plug order: with hidraw1 as (kVendor, kVorn) and hidraw3 as (kVendor, kKelm),
  // enumerate(kVendor, kKelm) returns a list holding only hidraw3.
  hid_device_info* enumerate(unsigned short vendorId, unsigned short productId) {
    std::lock_guard lock(mutex_);
    ++enumerations_;
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for (const Device& d : devices_) {
      if ((vendorId != 0 && vendorId != d.vendorId) || (productId != 0 && productId != d.productId)) continue;
      auto* info = new hid_device_info{};
      info->path = new char[d.path.size() + 1];
      std::memcpy(info->path, d.path.c_str(), d.path.size() + 1);
      info->vendor_id = d.vendorId;
      info->product_id = d.productId;
      info->serial_number = copyWide(d.serial);
      info->product_string = copyWide(d.product);
      *tail = info;
      tail = &info->next;
    }
    // An empty result is null and is not counted, so it needs no freeing.
    if (head != nullptr) ++outstandingLists_;
    return head;
  }

  // Hands out a fresh Handle on every successful open, even for a path already open, so
  // openHandles() shows handles left unclosed.
  hid_device* open(const char* path) {
    std::lock_guard lock(mutex_);
    openAttempts_.emplace_back(path);
    Device* d = findDevice(path);
    if (d == nullptr) return nullptr;
    if (d->openFailures > 0) {
      --d->openFailures;
      return nullptr;
    }
    handles_.push_back(std::make_unique<Handle>());
    handles_.back()->path = path;
    return reinterpret_cast<hid_device*>(handles_.back().get());
  }

  // Blocks like hidraw: until a report or an error is there, or the timeout.
  int read(hid_device* device, unsigned char* data, std::size_t length, int milliseconds) {
    Handle* h = handle(device, "read");
    if (h == nullptr) return -1;
    HandleCall onHandle(*this, *h);
    std::unique_lock lock(mutex_);
    const auto ready = [&] {
      Device* d = findDevice(h->path);
      return d != nullptr && (d->failRead || !d->reports.empty());
    };
    // Returns once ready() holds or the time is up; the state is examined again below in both
    // cases.
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    Device* d = findDevice(h->path);
    if (d == nullptr) return 0;
    if (d->failRead) {
      d->failRead = false;
      return -1;
    }
    if (d->reports.empty()) return 0;
    Bytes report = std::move(d->reports.front());
    d->reports.erase(d->reports.begin());
    const std::size_t count = std::min(length, report.size());
    std::memcpy(data, report.data(), count);
    return static_cast<int>(count);
  }

  // Records the whole buffer, report id included, so tests can check the exact bytes on the wire.
  int write(hid_device* device, const unsigned char* data, std::size_t length) {
    Handle* h = handle(device, "write");
    if (h == nullptr) return -1;
    HandleCall onHandle(*this, *h);
    std::lock_guard lock(mutex_);
    Device* d = findDevice(h->path);
    if (d == nullptr || d->failWrites) return -1;
    writes_.emplace_back(h->path, Bytes(data, data + length));
    return static_cast<int>(length);
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Device> devices_;
  // Only grows, so any pointer handed out stays valid for the bus's lifetime and a use after close
  // is still detectable.
  std::vector<std::unique_ptr<Handle>> handles_;
  std::vector<std::pair<std::string, Bytes>> writes_;
  std::vector<std::string> openAttempts_;
  std::chrono::microseconds globalDelay_{0};
  int enumerations_ = 0;
  int inits_ = 0;
  int outstandingLists_ = 0;
  std::string faults_;
  // Atomic rather than under mutex_, because GlobalCall changes it before and after holding the
  // lock.
  std::atomic<int> globalInFlight_{0};
};

// `at` is stamped when the Recorder callback builds the event on the USB thread, so tests can
// measure delay from an announcement.
struct Event {
  enum class Kind { Matched, Removed, Report };
  Kind kind;
  HidDeviceInfo info{};
  Bytes data{};
  std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
};

// Callbacks come on the USB thread while tests read from their own; the mutex guards only the
// event list, and onReport runs after add() has released it, so a callback may call into the
// manager without holding the recorder's lock.
class Recorder : public HidManagerEvents {
 public:
  // Runs on the USB thread after a report is recorded; set before start().
  std::function<void(std::span<const std::uint8_t>)> onReport;

  void hidDeviceMatched(const HidDeviceInfo& info) override { add({Event::Kind::Matched, info}); }
  void hidDeviceRemoved(const HidDeviceInfo& info) override { add({Event::Kind::Removed, info}); }
  void hidInputReport(std::span<const std::uint8_t> report) override {
    add({Event::Kind::Report, {}, Bytes(report.begin(), report.end())});
    if (onReport) onReport(report);
  }

  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
  }
  // Filters a copy taken by events(), so it never holds the lock during the loop.
  std::vector<Event> of(Event::Kind kind) const {
    std::vector<Event> out;
    for (const Event& e : events()) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }

 private:
  void add(Event e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
  }
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

// Device events of a simulated udev: a test announces a node coming or going,
// and the USB thread wakes in poll() on the source's descriptor as it would
// on udev's socket.
class FakeUdev {
 public:
  // Non-blocking, so take() can read the counter when it is already zero without blocking the USB
  // thread.
  FakeUdev() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) throw std::runtime_error("eventfd");
  }
  ~FakeUdev() { ::close(fd_); }
  FakeUdev(const FakeUdev&) = delete;
  FakeUdev& operator=(const FakeUdev&) = delete;

  void announce(HidrawEvent::Action action, const std::string& devnode) {
    {
      std::lock_guard lock(mutex_);
      // Queued before the eventfd write, so a thread woken by the write finds the event in take().
      pending_.push_back({action, devnode});
      announcedAt_ = std::chrono::steady_clock::now();
    }
    // Each write adds one to the counter; several announcements before a wake collapse into one
    // readable state, and take() returns all of them at once.
    const std::uint64_t one = 1;
    if (::write(fd_, &one, sizeof one) != sizeof one) throw std::runtime_error("eventfd write");
  }
  void added(const std::string& devnode) { announce(HidrawEvent::Action::Added, devnode); }
  void removed(const std::string& devnode) { announce(HidrawEvent::Action::Removed, devnode); }
  std::chrono::steady_clock::time_point announcedAt() const {
    std::lock_guard lock(mutex_);
    return announcedAt_;
  }

  // What a backend gets from its factory.
  HidrawEventsFactory factory() {
    // Every source made here shares the one descriptor and queue, so the FakeUdev must outlive the
    // backend, as it does when declared before the Rig.
    return [this] { return std::make_unique<Source>(*this); };
  }

 private:
  class Source : public HidrawEvents {
   public:
    explicit Source(FakeUdev& udev) : udev_(udev) {}
    int fd() const override { return udev_.fd_; }
    std::vector<HidrawEvent> take() override {
      std::uint64_t count = 0;
      // Reading resets the counter so the descriptor stops being readable; EAGAIN just means
      // nothing was counted.
      if (::read(udev_.fd_, &count, sizeof count) < 0 && errno != EAGAIN) throw std::runtime_error("eventfd read");
      std::lock_guard lock(udev_.mutex_);
      // Hands over the whole queue and leaves it empty, so each event is taken once.
      return std::exchange(udev_.pending_, {});
    }

   private:
    FakeUdev& udev_;
  };

  const int fd_;
  mutable std::mutex mutex_;
  std::vector<HidrawEvent> pending_;
  std::chrono::steady_clock::time_point announcedAt_{};
};

// No udev: the backend lists the bus every poll interval.
HidrawEventsFactory noUdev() {
  // A null source is how the backend learns there are no device events.
  return [] { return std::unique_ptr<HidrawEvents>(); };
}

// One backend over a fake bus, with one manager for the first model. Without
// udev, the bus is listed every `poll`.
struct Rig {
  // Waits in tests go through eventually(), so the short poll interval keeps them quick; the 60s
  // interval is never reached.
  explicit Rig(std::chrono::milliseconds poll = 5ms) : backend(bus.table(), noUdev(), HidApiTiming{poll, 60s, 40ms}) {}
  // With udev's events; the safety listing never comes within a test, so
  // only the events can find a controller.
  Rig(FakeUdev& udev, HidApiTiming timing) : backend(bus.table(), udev.factory(), timing) {}
  // Closing first stops the USB thread and releases the handle, so faults() sees the final state,
  // including lists never freed; tests that closed already show that a second close is allowed.
  ~Rig() {
    manager->close();
    EXPECT_EQ(bus.faults(), "");
  }

  // Lets the USB thread look at the bus a few more times.
  bool pollsPass(int count = 3) {
    // Counted from the current listing total, so it waits for `count` new listings.
    const int target = bus.enumerations() + count;
    return eventually([&] { return bus.enumerations() >= target; });
  }
  bool eventCount(std::size_t n) {
    return eventually([&] { return events.size() >= n; });
  }

  // Declared before backend, so the bus is built first and destroyed last, after the backend that
  // calls into it.
  FakeBus bus;
  HidApiBackend backend;
  Recorder events;
  // Initialised after backend by member order; tests add managers of their own from rig.backend.
  std::unique_ptr<HidManager> manager = backend.createManager(kVendor, kKelm);
};

// Joins the event paths for failure messages.
std::string paths(const std::vector<Event>& events) {
  std::string out;
  for (const Event& e : events) out += e.info.path + " ";
  return out;
}

TEST(HidApiBackend, ServesOnlyControllersWithItsVendorAndProductId) {
  Rig rig;
  // The other model and a foreign vendor: no events, and zero open attempts, so the filtering
  // happens before opening.
  rig.bus.plug("/dev/hidraw1", kVendor, kVorn);
  rig.bus.plug("/dev/hidraw2", 0x1234, kKelm);
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.pollsPass());
  EXPECT_EQ(rig.events.size(), 0u);

  rig.bus.plug("/dev/hidraw3", kVendor, kKelm);
  ASSERT_TRUE(rig.eventCount(1));
  const auto events = rig.events.events();
  EXPECT_EQ(events[0].kind, Event::Kind::Matched);
  EXPECT_EQ(events[0].info.path, "/dev/hidraw3");
  EXPECT_EQ(rig.bus.openAttempts("/dev/hidraw1"), 0);
  EXPECT_EQ(rig.bus.openAttempts("/dev/hidraw2"), 0);
}

TEST(HidApiBackend, AttachCarriesSerialAndProductAsUtf8) {
  struct Case {
    std::optional<std::wstring> serial;
    std::optional<std::wstring> product;
    std::string expectedSerial;
    std::string expectedProduct;
  };
  const Case cases[] = {
      {L"Z00123", L"Kelm", "Z00123", "Kelm"},
      {std::nullopt, std::nullopt, "", ""},
      {L"", L"Kelm", "", "Kelm"},
      {L"Z\u00e9\u20ac", L"V\U0001F39Arn", "Z\xC3\xA9\xE2\x82\xAC", "V\xF0\x9F\x8E\x9Arn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedSerial + "/" + c.expectedProduct);
    // A fresh Rig for each case, so every case starts from an empty bus.
    Rig rig;
    rig.bus.plug("/dev/hidraw0", kVendor, kKelm, c.serial, c.product);
    rig.manager->start(&rig.events);
    ASSERT_TRUE(rig.eventCount(1));
    const Event e = rig.events.events()[0];
    EXPECT_EQ(e.kind, Event::Kind::Matched);
    EXPECT_EQ(e.info.path, "/dev/hidraw0");
    EXPECT_EQ(e.info.serialNumber, c.expectedSerial);
    EXPECT_EQ(e.info.product, c.expectedProduct);
  }
}

TEST(HidApiBackend, IgnoresASecondControllerUntilTheFirstIsGone) {
  Rig rig;
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm, L"Z1", L"first");
  rig.bus.plug("/dev/hidraw2", kVendor, kKelm, L"Z2", L"second");
  rig.manager->start(&rig.events);
  // Both controllers are present from the start; only hidraw1, first in list order, is taken and
  // hidraw2 is never opened.
  ASSERT_TRUE(rig.eventCount(1));
  ASSERT_TRUE(rig.pollsPass());
  EXPECT_EQ(rig.events.size(), 1u);
  EXPECT_EQ(rig.bus.openAttempts("/dev/hidraw2"), 0);

  rig.bus.unplug("/dev/hidraw1");
  // Three events: Matched for hidraw1, Removed carrying its stored serial and product, and Matched
  // for hidraw2.
  ASSERT_TRUE(rig.eventCount(3)) << paths(rig.events.events());
  const auto events = rig.events.events();
  EXPECT_EQ(events[0].kind, Event::Kind::Matched);
  EXPECT_EQ(events[0].info.path, "/dev/hidraw1");
  EXPECT_EQ(events[1].kind, Event::Kind::Removed);
  EXPECT_EQ(events[1].info.path, "/dev/hidraw1");
  EXPECT_EQ(events[1].info.serialNumber, "Z1");
  EXPECT_EQ(events[1].info.product, "first");
  EXPECT_EQ(events[2].kind, Event::Kind::Matched);
  EXPECT_EQ(events[2].info.path, "/dev/hidraw2");
  EXPECT_EQ(events[2].info.serialNumber, "Z2");
  EXPECT_FALSE(rig.bus.isOpen("/dev/hidraw1"));
  EXPECT_TRUE(rig.bus.isOpen("/dev/hidraw2"));
}

TEST(HidApiBackend, ReadErrorReleasesTheControllerAndAPresentOneIsTakenAgain) {
  Rig rig;
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.eventCount(1));

  // The read failure releases hidraw1; since it is still plugged in, the next listing opens it
  // again, making two attempts in all.
  rig.bus.failNextRead("/dev/hidraw1");
  ASSERT_TRUE(rig.eventCount(3));
  const auto events = rig.events.events();
  EXPECT_EQ(events[1].kind, Event::Kind::Removed);
  EXPECT_EQ(events[1].info.path, "/dev/hidraw1");
  EXPECT_EQ(events[2].kind, Event::Kind::Matched);
  EXPECT_EQ(events[2].info.path, "/dev/hidraw1");
  EXPECT_EQ(rig.bus.openAttempts("/dev/hidraw1"), 2);
  EXPECT_EQ(rig.bus.openHandles("/dev/hidraw1"), 1);  // the failed one was closed
}

TEST(HidApiBackend, DeliversEachInputReportWithItsExactLength) {
  Rig rig;
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.eventCount(1));

  std::vector<Bytes> sent;
  // Lengths from 1 to 65, each byte set to length plus index so every report differs; received
  // reports must match sent ones exactly, neither padded nor cut.
  for (std::size_t length : {1u, 3u, 33u, 64u, 65u}) {
    Bytes report(length);
    for (std::size_t i = 0; i < length; ++i) report[i] = static_cast<std::uint8_t>(length + i);
    sent.push_back(report);
    rig.bus.pushReport("/dev/hidraw1", report);
  }
  ASSERT_TRUE(rig.eventCount(1 + sent.size()));
  std::vector<Bytes> received;
  for (const Event& e : rig.events.of(Event::Kind::Report)) received.push_back(e.data);
  EXPECT_EQ(received, sent);
}

TEST(HidApiBackend, WritePutsReportIdZeroBeforeExactlyTheFrame) {
  Rig rig;
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.eventCount(1));

  const Bytes command{0x08, 0x2A, 0x00};
  Bytes longest(65);
  for (std::size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<std::uint8_t>(0xA0 + i);
  // Each frame reaches the device after a report id of zero, so a 65-byte frame becomes 66 bytes
  // on the wire.
  EXPECT_TRUE(rig.manager->write(command));
  EXPECT_TRUE(rig.manager->write(longest));

  Bytes longestOnWire{0x00};
  longestOnWire.insert(longestOnWire.end(), longest.begin(), longest.end());
  EXPECT_EQ(rig.bus.writes("/dev/hidraw1"), (std::vector<Bytes>{{0x00, 0x08, 0x2A, 0x00}, longestOnWire}));
}

TEST(HidApiBackend, WriteFailsWithoutAControllerOrWhenTheDeviceRefuses) {
  Rig rig;
  const Bytes frame{0x08, 0x2A, 0x01};
  // A write before start fails; so does one while the bus is empty.
  EXPECT_FALSE(rig.manager->write(frame));  // not started

  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.pollsPass());
  EXPECT_FALSE(rig.manager->write(frame));  // nothing on the bus

  rig.bus.plug("/dev/hidraw7", kVendor, kKelm);
  ASSERT_TRUE(rig.eventCount(1));
  rig.bus.failWrites("/dev/hidraw7", true);
  // A refused write returns false and names the node on stderr.
  testing::internal::CaptureStderr();
  const bool written = rig.manager->write(frame);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(written);
  EXPECT_NE(err.find("/dev/hidraw7"), std::string::npos) << err;

  rig.bus.failWrites("/dev/hidraw7", false);
  EXPECT_TRUE(rig.manager->write(frame));  // the caller carries on

  rig.bus.unplug("/dev/hidraw7");
  ASSERT_TRUE(rig.eventCount(2));
  EXPECT_FALSE(rig.manager->write(frame));  // removed
  // Only the write made after failWrites was cleared reached the device.
  EXPECT_EQ(rig.bus.writes("/dev/hidraw7").size(), 1u);
}

TEST(HidApiBackend, OpenFailureIsExplainedOnceAndRetriedUntilItSucceeds) {
  Rig rig;
  rig.bus.plug("/dev/hidraw4", kVendor, kKelm);
  // Five failed opens and one success give six attempts, driven by the 5 ms listings; however many
  // failures there are, stderr gets one line naming the node, the rule file and the commands that
  // reload the rules.
  rig.bus.failOpens("/dev/hidraw4", 5);
  testing::internal::CaptureStderr();
  rig.manager->start(&rig.events);
  const bool matched = rig.eventCount(1);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(matched);

  EXPECT_EQ(rig.bus.openAttempts("/dev/hidraw4"), 6);
  std::size_t mentions = 0;
  for (auto at = err.find("/dev/hidraw4"); at != std::string::npos; at = err.find("/dev/hidraw4", at + 1)) ++mentions;
  EXPECT_EQ(mentions, 1u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("70-trimvane.rules"), std::string::npos) << err;
  EXPECT_NE(err.find("/etc/udev/rules.d/"), std::string::npos) << err;
  EXPECT_NE(err.find("udevadm control --reload"), std::string::npos) << err;
  EXPECT_NE(err.find("udevadm trigger"), std::string::npos) << err;
  EXPECT_EQ(rig.events.events()[0].info.path, "/dev/hidraw4");
}

TEST(HidApiBackendUdev, AnAddedNodeIsListedAtOnceAndOnlyAMatchingOneTaken) {
  FakeUdev udev;
  // Were the fallback interval used despite the events, the listings would
  // outnumber the events.
  Rig rig(udev, HidApiTiming{1ms, 60s, 40ms});
  rig.manager->start(&rig.events);
  ASSERT_TRUE(eventually([&] { return rig.bus.enumerations() == 1; }));

  rig.bus.plug("/dev/hidraw1", kVendor, kVorn);  // the other model
  udev.added("/dev/hidraw1");
  ASSERT_TRUE(eventually([&] { return rig.bus.enumerations() == 2; }));
  rig.bus.plug("/dev/hidraw2", kVendor, kKelm);
  udev.added("/dev/hidraw2");
  ASSERT_TRUE(rig.eventCount(1));
  const Event matched = rig.events.events()[0];
  EXPECT_EQ(matched.kind, Event::Kind::Matched);
  EXPECT_EQ(matched.info.path, "/dev/hidraw2");
  EXPECT_LT(matched.at - udev.announcedAt(), 1s);
  // Three listings: one at start and one per added event, the first of which found only the other
  // model.
  EXPECT_EQ(rig.bus.enumerations(), 3);
  EXPECT_EQ(rig.bus.openAttempts("/dev/hidraw1"), 0);

  // An event lost (the socket overflowed): a listing notices the controller
  // that went away meanwhile.
  rig.bus.unplug("/dev/hidraw2");
  udev.added("");
  ASSERT_TRUE(rig.eventCount(2));
  EXPECT_EQ(rig.events.events()[1].kind, Event::Kind::Removed);

  // Idle in poll() with the next listing a minute away, it still closes at once.
  const auto begin = std::chrono::steady_clock::now();
  rig.manager->close();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 500ms);
}

TEST(HidApiBackendUdev, ARemovedNodeIsReleasedAndAWaitingControllerTaken) {
  FakeUdev udev;
  Rig rig(udev, HidApiTiming{1ms, 60s, 40ms});
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm, L"Z1", L"first");
  rig.bus.plug("/dev/hidraw2", kVendor, kKelm, L"Z2", L"second");
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.eventCount(1));
  EXPECT_EQ(rig.events.events()[0].info.path, "/dev/hidraw1");

  // An event for a node not being served releases nothing.
  udev.removed("/dev/hidraw7");  // not the one served
  // The fake node goes quiet rather than failing its reads: only the event
  // tells that it is gone.
  rig.bus.unplug("/dev/hidraw1");
  udev.removed("/dev/hidraw1");
  ASSERT_TRUE(rig.eventCount(3)) << paths(rig.events.events());
  const auto events = rig.events.events();
  EXPECT_EQ(events[1].kind, Event::Kind::Removed);
  EXPECT_EQ(events[1].info.path, "/dev/hidraw1");
  EXPECT_EQ(events[1].info.serialNumber, "Z1");
  EXPECT_EQ(events[2].kind, Event::Kind::Matched);
  EXPECT_EQ(events[2].info.path, "/dev/hidraw2");
  EXPECT_FALSE(rig.bus.isOpen("/dev/hidraw1"));
  // Two listings: one at start, one more after the events.
  EXPECT_EQ(rig.bus.enumerations(), 2);
}

TEST(HidApiBackendUdev, ANodeNotYetAccessibleIsRetriedQuicklyAndExplainedOnlyIfItStaysSo) {
  FakeUdev udev;
  // The shipped timing: the access rights of a new node follow it closely.
  Rig rig(udev, HidApiTiming{});
  rig.manager->start(&rig.events);
  ASSERT_TRUE(eventually([&] { return rig.bus.enumerations() == 1; }));

  rig.bus.plug("/dev/hidraw3", kVendor, kKelm);
  rig.bus.failOpens("/dev/hidraw3", 2);
  testing::internal::CaptureStderr();
  udev.added("/dev/hidraw3");
  const bool matched = rig.eventCount(1);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(matched);
  // Two failed opens and one success, with nothing on stderr because the node became accessible
  // within the quick retries.
  EXPECT_EQ(rig.bus.openAttempts("/dev/hidraw3"), 3);
  EXPECT_EQ(err, "");
  // Two retries well within 100 ms each, with room for a loaded machine;
  // waiting for a listing instead would take seconds.
  EXPECT_LT(rig.events.events()[0].at - udev.announcedAt(), 400ms);

  // Unplugged and plugged in again, the node never becomes accessible: it
  // is explained once, also after a further event (as `udevadm trigger`
  // sends) and its round of quick attempts.
  rig.bus.unplug("/dev/hidraw3");
  udev.removed("/dev/hidraw3");
  ASSERT_TRUE(rig.eventCount(2));
  rig.bus.plug("/dev/hidraw3", kVendor, kKelm);
  // Enough failures to outlast every attempt in the test.
  rig.bus.failOpens("/dev/hidraw3", 1000);
  testing::internal::CaptureStderr();
  udev.added("/dev/hidraw3");
  // Four quick attempts after the first event, four more after the second; the message must come
  // once in total.
  const bool explained = eventually([&] { return rig.bus.openAttempts("/dev/hidraw3") == 3 + 4; });
  udev.added("/dev/hidraw3");
  const bool retried = eventually([&] { return rig.bus.openAttempts("/dev/hidraw3") == 3 + 8; });
  rig.manager->close();
  err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(explained);
  ASSERT_TRUE(retried);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("/dev/hidraw3"), std::string::npos) << err;
  EXPECT_NE(err.find("70-trimvane.rules"), std::string::npos) << err;
  // Only Matched and Removed from the first connection; the second connection never opened.
  EXPECT_EQ(rig.events.size(), 2u);
}

// Where no device events come, or their source fails, the bus is listed
// every fallback interval.
TEST(HidApiBackendUdev, WithoutUsableEventsTheBusIsListedEveryFallbackInterval) {
  // A source whose descriptor reports a hang-up and yields nothing, as a
  // broken socket would: left in place it would wake every poll().
  class BrokenSource : public HidrawEvents {
   public:
    BrokenSource() {
      int ends[2];
      if (::pipe(ends) != 0) throw std::runtime_error("pipe");
      ::close(ends[1]);
      fd_ = ends[0];
    }
    ~BrokenSource() override { ::close(fd_); }
    BrokenSource(const BrokenSource&) = delete;
    BrokenSource& operator=(const BrokenSource&) = delete;
    int fd() const override { return fd_; }
    std::vector<HidrawEvent> take() override { return {}; }

   private:
    int fd_ = -1;
  };
  struct Case {
    const char* name;
    HidrawEventsFactory factory;
    std::size_t messageLines;
  };
  // No source prints nothing; a failing source is reported in exactly one line, and in both cases
  // listings take over.
  const Case cases[] = {
      {"no udev", noUdev(), 0},
      {"failing source", [] { return std::make_unique<BrokenSource>(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBus bus;
    // Each case builds its own bus, backend and manager, and closes the manager before stderr
    // capture ends so its output is included.
    HidApiBackend backend(bus.table(), c.factory, HidApiTiming{5ms, 60s, 40ms});
    auto manager = backend.createManager(kVendor, kKelm);
    Recorder events;
    testing::internal::CaptureStderr();
    manager->start(&events);
    const bool polled = eventually([&] { return bus.enumerations() >= 3; });
    bus.plug("/dev/hidraw1", kVendor, kKelm);
    const bool found = eventually([&] { return events.size() == 1; });
    manager->close();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(polled);
    EXPECT_TRUE(found);
    EXPECT_EQ(static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')), c.messageLines) << err;
    EXPECT_EQ(bus.faults(), "");
  }
}

TEST(HidApiBackend, CloseStopsEventsAndReleasesTheController) {
  Rig rig;
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.eventCount(1));

  rig.manager->close();
  EXPECT_FALSE(rig.bus.isOpen("/dev/hidraw1"));
  const int enumerations = rig.bus.enumerations();
  // After close, a report, an unplug and a new controller must cause no event, no listing and no
  // open.
  rig.bus.pushReport("/dev/hidraw1", {0x01});
  rig.bus.unplug("/dev/hidraw1");
  rig.bus.plug("/dev/hidraw2", kVendor, kKelm);
  std::this_thread::sleep_for(30ms);  // several poll intervals: nothing may happen
  EXPECT_EQ(rig.events.size(), 1u);
  EXPECT_EQ(rig.bus.enumerations(), enumerations);
  EXPECT_FALSE(rig.manager->write(Bytes{0x01}));
  rig.manager->close();  // twice

  // Before start, and start after close, do nothing.
  auto other = rig.backend.createManager(kVendor, kKelm);
  other->close();
  other->start(&rig.events);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(rig.bus.enumerations(), enumerations);
  EXPECT_EQ(rig.events.size(), 1u);
}

TEST(HidApiBackend, CallbacksMayWriteAndClose) {
  Rig rig;
  // Runs on the USB thread: 0xFF closes the manager from inside its own callback, any other report
  // is echoed back.
  rig.events.onReport = [&](std::span<const std::uint8_t> report) {
    if (report[0] == 0xFF) {
      rig.manager->close();
      return;
    }
    EXPECT_TRUE(rig.manager->write(report));  // echo
  };
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.eventCount(1));

  rig.bus.pushReport("/dev/hidraw1", {0x10, 0x11});
  ASSERT_TRUE(eventually([&] { return rig.bus.writes("/dev/hidraw1").size() == 1; }));
  // The echo arrives with the report id zero in front.
  EXPECT_EQ(rig.bus.writes("/dev/hidraw1")[0], (Bytes{0x00, 0x10, 0x11}));

  rig.bus.pushReport("/dev/hidraw1", {0xFF});
  rig.bus.pushReport("/dev/hidraw1", {0x20});
  ASSERT_TRUE(eventually([&] { return !rig.bus.isOpen("/dev/hidraw1"); }));
  rig.manager->close();
  const auto reports = rig.events.of(Event::Kind::Report);
  // The 0x20 queued behind 0xFF is never delivered, and closing from a callback sends no Removed
  // event.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].data, Bytes{0xFF});
  EXPECT_EQ(rig.events.of(Event::Kind::Removed).size(), 0u);
}

TEST(HidApiBackend, NeverEntersTheLibraryConcurrently) {
  Rig rig(1ms);
  // Slowed global calls widen the window in which two threads inside the library state would be
  // caught.
  rig.bus.slowGlobalCalls(200us);
  Recorder vornEvents;
  // A second manager on the same backend, so both share one library and one init.
  auto vorn = rig.backend.createManager(kVendor, kVorn);
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
  rig.bus.plug("/dev/hidraw2", kVendor, kVorn);
  rig.manager->start(&rig.events);
  vorn->start(&vornEvents);
  ASSERT_TRUE(rig.eventCount(1));
  ASSERT_TRUE(eventually([&] { return vornEvents.size() >= 1; }));

  // Writes to an unplugged controller fail and say so; keep that quiet.
  testing::internal::CaptureStderr();
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 3; ++w) {
    // Writers on two managers run through the whole replug cycle, overlapping reads, listings and
    // closes.
    writers.emplace_back([&, w] {
      const Bytes frame{0x08, 0x2A, static_cast<std::uint8_t>(w)};
      while (!done.load()) {
        rig.manager->write(frame);
        vorn->write(frame);
      }
    });
  }
  bool replugged = true;
  // Five rounds of 20 reports each to both controllers; hidraw1 is unplugged and plugged in again
  // every round, and the loop stops early once a wait fails.
  for (std::size_t round = 0; round < 5 && replugged; ++round) {
    for (std::uint8_t i = 0; i < 20; ++i) {
      rig.bus.pushReport("/dev/hidraw1", {i});
      rig.bus.pushReport("/dev/hidraw2", {i});
    }
    rig.bus.unplug("/dev/hidraw1");
    replugged = eventually([&] { return rig.events.of(Event::Kind::Removed).size() == round + 1; });
    rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
    replugged = replugged && eventually([&] { return rig.events.of(Event::Kind::Matched).size() == round + 2; });
  }
  // hidraw2 stays plugged, so all 5 × 20 reports must reach its manager.
  const bool allReports = eventually([&] { return vornEvents.of(Event::Kind::Report).size() == 100u; });
  done.store(true);
  for (auto& t : writers) t.join();
  vorn->close();
  testing::internal::GetCapturedStderr();

  EXPECT_TRUE(replugged);
  EXPECT_TRUE(allReports);

  // Overlap faults are checked by ~Rig; here one init across both managers, and at least one write
  // that got through.
  EXPECT_EQ(rig.bus.inits(), 1);
  EXPECT_GT(rig.bus.writes("/dev/hidraw2").size(), 0u);
}

TEST(HidApiBackend, WritesAreNotHeldBackByWaitingReads) {
  // A poll interval far longer than the whole test may take.
  Rig rig(2000ms);
  rig.bus.plug("/dev/hidraw1", kVendor, kKelm);
  rig.manager->start(&rig.events);
  ASSERT_TRUE(rig.eventCount(1));

  const auto begin = std::chrono::steady_clock::now();
  for (std::uint8_t i = 0; i < 20; ++i) ASSERT_TRUE(rig.manager->write(Bytes{0x20, i}));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 1000ms);
  EXPECT_EQ(rig.bus.writes("/dev/hidraw1").size(), 20u);
}

// The rule must grant access to exactly the product ids the settings file
// names, or a controller stays unreachable (or a foreign one becomes open).
TEST(UdevRule, GrantsAccessToExactlyTheConfiguredControllers) {
  // Three levels up from this file, the source root that holds resources and packaging.
  const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  const auto readAll = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string ini = readAll(root / "resources" / "trimvane.ini");
  const std::string rules = readAll(root / "packaging" / "70-trimvane.rules");
  ASSERT_FALSE(ini.empty());
  ASSERT_FALSE(rules.empty());

  const auto hexSetting = [&](const std::string& key) {
    std::smatch m;
    // Matches the key at the start of a line with a 0x prefix and four hex digits; the value is
    // lowercased to compare with the rule, whose pattern below accepts only lowercase.
    const std::regex line("(^|\\n)" + key + "=0[xX]([0-9A-Fa-f]{4})");
    EXPECT_TRUE(std::regex_search(ini, m, line)) << key;
    std::string value = m[2].str();
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value;
  };
  const std::string vendor = hexSetting("VendorId");
  const std::set<std::string> expected{hexSetting("KelmProductId"), hexSetting("VornProductId")};

  std::set<std::string> granted;
  std::istringstream lines(rules);
  // Every non-comment line must match hidraw nodes of the vendor with the uaccess tag and name one
  // product id; the set of ids must equal the configured set, duplicates collapsing.
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    EXPECT_NE(line.find("KERNEL==\"hidraw*\""), std::string::npos);
    EXPECT_NE(line.find("SUBSYSTEM==\"hidraw\""), std::string::npos);
    EXPECT_NE(line.find("ATTRS{idVendor}==\"" + vendor + "\""), std::string::npos);
    EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex("ATTRS\\{idProduct\\}==\"([0-9a-f]{4})\"")));
    granted.insert(m[1].str());
  }
  EXPECT_EQ(granted, expected);
}

}  // namespace
}  // namespace trimvane::platform
