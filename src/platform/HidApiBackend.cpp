#include "platform/HidApiBackend.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace trimvane::platform {

namespace detail {

// What all managers of one backend share: the table, and the lock that
// serialises the calls touching hidapi's global state.
struct HidApiLibrary {
  explicit HidApiLibrary(HidApiTable table) : api(std::move(table)) {}
  ~HidApiLibrary() {
    if (api.exit) api.exit();
  }
  HidApiLibrary(const HidApiLibrary&) = delete;
  HidApiLibrary& operator=(const HidApiLibrary&) = delete;

  const HidApiTable api;
  std::mutex globalMutex;
};

}  // namespace detail

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Input reports are at most 64 bytes plus a report id.
constexpr std::size_t kReportBufferSize = 65;

// Reads hold the handle lock (hidapi cannot read and write one device at the
// same time), so a write waits at most for the read in progress. Reads are
// therefore kept short, and shorter still just after a write, when a burst of
// further writes is likely (a memory-bank transfer goes out back to back).
constexpr milliseconds kIdleReadSlice{10};
constexpr milliseconds kBusyReadSlice{1};
constexpr milliseconds kBusyWindow{20};

// hidapi's strings are wide; on Linux wchar_t holds UTF-32 code points.
static_assert(sizeof(wchar_t) == 4, "wide strings are expected to hold UTF-32");

std::string toUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr) return out;
  for (; *text != L'\0'; ++text) AppendUtf8(out, static_cast<char32_t>(*text));
  return out;
}

void printLine(const std::string& line) {
  const std::string text = line + "\n";
  std::fputs(text.c_str(), stderr);
}

class HidApiManager final : public HidManager {
 public:
  HidApiManager(std::shared_ptr<detail::HidApiLibrary> library, int vendorId, int productId,
                milliseconds pollInterval)
      : library_(std::move(library)),
        api_(library_->api),
        vendorId_(static_cast<unsigned short>(vendorId)),
        productId_(static_cast<unsigned short>(productId)),
        pollInterval_(std::max(pollInterval, milliseconds{1})) {}

  ~HidApiManager() override { close(); }

  HidApiManager(const HidApiManager&) = delete;
  HidApiManager& operator=(const HidApiManager&) = delete;

  void start(HidManagerEvents* events) override {
    std::lock_guard life(lifeMutex_);
    if (events == nullptr || started_ || closed_) return;
    started_ = true;
    events_ = events;
    thread_ = std::thread([this] { run(); });
  }

  bool write(std::span<const std::uint8_t> report) override {
    // On hidraw the first byte written is the report id; the controller uses
    // report 0 only, so the frame follows it unchanged.
    std::vector<unsigned char> buffer;
    buffer.reserve(report.size() + 1);
    buffer.push_back(0x00);
    buffer.insert(buffer.end(), report.begin(), report.end());

    int result = 0;
    std::string path;
    std::string reason;
    writersWaiting_.fetch_add(1);
    {
      std::unique_lock lock(handleMutex_);
      writersWaiting_.fetch_sub(1);
      if (handle_ == nullptr) {
        lock.unlock();
        writersDone_.notify_all();
        return false;
      }
      result = api_.write(handle_, buffer.data(), buffer.size());
      if (result < 0) {
        path = servedPath_;
        if (api_.error) reason = toUtf8(api_.error(handle_));
      }
    }
    writersDone_.notify_all();
    lastWrite_.store(Clock::now().time_since_epoch().count());
    if (result < 0) {
      printLine("trimvane: writing a report to the controller at " + path + " failed" +
                (reason.empty() ? std::string() : ": " + reason));
      return false;
    }
    return true;
  }

  void close() override {
    stop_.store(true);
    {
      std::lock_guard wake(wakeMutex_);
    }
    wakeCv_.notify_all();
    // From a callback on the USB thread itself: the loop ends as soon as the
    // callback returns and delivers nothing more.
    if (usbThreadId_.load() == std::this_thread::get_id()) return;

    // Serialises callers from other threads, so that each returns only once
    // the thread is gone. The USB thread never takes this lock.
    std::lock_guard closing(closeMutex_);
    std::thread thread;
    {
      std::lock_guard life(lifeMutex_);
      closed_ = true;
      thread = std::move(thread_);
    }
    if (thread.joinable()) thread.join();
  }

 private:
  // The body of the USB thread.
  void run() {
    usbThreadId_.store(std::this_thread::get_id());
    std::array<unsigned char, kReportBufferSize> buffer{};
    auto nextPoll = Clock::now();
    while (!stop_.load()) {
      const auto now = Clock::now();
      if (now >= nextPoll) {
        pollBus();
        nextPoll = now + pollInterval_;
        continue;
      }
      if (!serving_) {
        std::unique_lock wake(wakeMutex_);
        wakeCv_.wait_until(wake, nextPoll, [this] { return stop_.load(); });
        continue;
      }
      const int count = readReport(buffer, readTimeout(nextPoll - now));
      if (count > 0) {
        const auto length = std::min(static_cast<std::size_t>(count), buffer.size());
        deliver([&] { events_->hidInputReport(std::span<const std::uint8_t>(buffer.data(), length)); });
      } else if (count < 0) {
        // Usually the controller was unplugged and the node is going away; a
        // controller still on the bus is opened again on a later poll.
        releaseServed();
      }
    }
    closeHandle();
  }

  // How long the next read may block: never past the next poll, and short
  // enough that a waiting write is not held up for long.
  int readTimeout(Clock::duration untilPoll) const {
    const auto sinceWrite = Clock::now().time_since_epoch() - Clock::duration(lastWrite_.load());
    const milliseconds slice = sinceWrite < kBusyWindow ? kBusyReadSlice : kIdleReadSlice;
    // Rounded up: a zero timeout would spin until the poll is due.
    const auto untilPollMs = std::chrono::ceil<milliseconds>(untilPoll);
    const auto timeout = std::clamp(untilPollMs, milliseconds{0}, std::min(slice, pollInterval_));
    return static_cast<int>(timeout.count());
  }

  int readReport(std::array<unsigned char, kReportBufferSize>& buffer, int timeoutMs) {
    std::unique_lock lock(handleMutex_);
    // Writers go first: the USB thread reads again right away, a writer
    // would otherwise rarely get the lock in between.
    writersDone_.wait(lock, [this] { return writersWaiting_.load() == 0; });
    if (handle_ == nullptr) return 0;
    return api_.readTimeout(handle_, buffer.data(), buffer.size(), timeoutMs);
  }

  // Enumerates the matching controllers; keeps the one served while it is
  // present, or else takes the first one that opens.
  void pollBus() {
    std::vector<HidDeviceInfo> found;
    {
      std::lock_guard global(library_->globalMutex);
      hid_device_info* devices = api_.enumerate(vendorId_, productId_);
      for (const hid_device_info* d = devices; d != nullptr; d = d->next) {
        if (d->path == nullptr || d->vendor_id != vendorId_ || d->product_id != productId_) continue;
        const std::string path = d->path;
        // hidraw lists a node once per top-level usage.
        if (std::any_of(found.begin(), found.end(), [&](const HidDeviceInfo& c) { return c.path == path; })) {
          continue;
        }
        found.push_back(HidDeviceInfo{path, toUtf8(d->serial_number), toUtf8(d->product_string)});
      }
      if (devices != nullptr) api_.freeEnumeration(devices);
    }

    if (serving_) {
      const bool present =
          std::any_of(found.begin(), found.end(), [&](const HidDeviceInfo& c) { return c.path == served_.path; });
      if (!present) releaseServed();
      return;
    }

    for (const HidDeviceInfo& candidate : found) {
      if (stop_.load()) return;
      hid_device* handle = nullptr;
      std::string reason;
      {
        std::lock_guard global(library_->globalMutex);
        handle = api_.openPath(candidate.path.c_str());
        if (handle == nullptr && api_.error) reason = toUtf8(api_.error(nullptr));
      }
      if (handle == nullptr) {
        explainOpenFailure(candidate.path, reason);
        continue;
      }
      {
        std::lock_guard lock(handleMutex_);
        handle_ = handle;
        servedPath_ = candidate.path;
      }
      served_ = candidate;
      serving_ = true;
      deliver([&] { events_->hidDeviceMatched(served_); });
      return;
    }
  }

  // Right after plug-in the node may not be accessible yet; without the udev
  // rule it never is. Either way the open is retried every poll, so say it
  // once per node.
  void explainOpenFailure(const std::string& path, const std::string& reason) {
    if (!explained_.insert(path).second) return;
    printLine("trimvane: cannot open the controller at " + path +
              (reason.empty() ? std::string() : " (" + reason + ")") +
              "; if this persists, install the udev rule packaging/70-trimvane.rules: copy it to "
              "/etc/udev/rules.d/, run `sudo udevadm control --reload` and `sudo udevadm trigger`, "
              "then unplug and replug the controller");
  }

  // Stops serving the current controller and tells the owner.
  void releaseServed() {
    closeHandle();
    serving_ = false;
    const HidDeviceInfo info = std::move(served_);
    served_ = {};
    deliver([&] { events_->hidDeviceRemoved(info); });
  }

  void closeHandle() {
    std::lock_guard lock(handleMutex_);
    if (handle_ == nullptr) return;
    {
      std::lock_guard global(library_->globalMutex);
      api_.close(handle_);
    }
    handle_ = nullptr;
    servedPath_.clear();
  }

  // Callbacks run without any lock held: they may write.
  template <typename Call>
  void deliver(Call&& call) {
    if (!stop_.load()) call();
  }

  const std::shared_ptr<detail::HidApiLibrary> library_;
  const HidApiTable& api_;
  const unsigned short vendorId_;
  const unsigned short productId_;
  const milliseconds pollInterval_;

  // Start and close.
  std::mutex lifeMutex_;
  std::mutex closeMutex_;
  std::thread thread_;
  bool started_ = false;
  bool closed_ = false;
  std::atomic<std::thread::id> usbThreadId_{};
  std::atomic<bool> stop_{false};
  std::mutex wakeMutex_;
  std::condition_variable wakeCv_;

  // The open handle; the USB thread alone opens, reads and closes it, writes
  // come from any thread.
  std::mutex handleMutex_;
  std::condition_variable writersDone_;
  std::atomic<int> writersWaiting_{0};
  std::atomic<Clock::rep> lastWrite_{0};
  hid_device* handle_ = nullptr;
  std::string servedPath_;

  // USB thread only (events_ is set before the thread starts).
  HidManagerEvents* events_ = nullptr;
  bool serving_ = false;
  HidDeviceInfo served_;
  std::set<std::string> explained_;
};

}  // namespace

HidApiTable realHidApi() {
  HidApiTable t;
  t.init = [] { return hid_init(); };
  t.exit = [] { return hid_exit(); };
  t.enumerate = [](unsigned short vendorId, unsigned short productId) { return hid_enumerate(vendorId, productId); };
  t.freeEnumeration = [](hid_device_info* devices) { hid_free_enumeration(devices); };
  t.openPath = [](const char* path) { return hid_open_path(path); };
  t.readTimeout = [](hid_device* device, unsigned char* data, std::size_t length, int milliseconds) {
    return hid_read_timeout(device, data, length, milliseconds);
  };
  t.write = [](hid_device* device, const unsigned char* data, std::size_t length) {
    return hid_write(device, data, length);
  };
  t.close = [](hid_device* device) { hid_close(device); };
  t.error = [](hid_device* device) { return hid_error(device); };
  return t;
}

HidApiBackend::HidApiBackend(HidApiTable api, std::chrono::milliseconds pollInterval)
    : library_(std::make_shared<detail::HidApiLibrary>(std::move(api))), pollInterval_(pollInterval) {
  std::lock_guard global(library_->globalMutex);
  if (library_->api.init() < 0) {
    std::string reason = library_->api.error ? toUtf8(library_->api.error(nullptr)) : std::string();
    printLine("trimvane: the USB HID library failed to start" + (reason.empty() ? std::string() : ": " + reason));
  }
}

HidApiBackend::~HidApiBackend() = default;

std::unique_ptr<HidManager> HidApiBackend::createManager(int vendorId, int productId) {
  return std::make_unique<HidApiManager>(library_, vendorId, productId, pollInterval_);
}

}  // namespace trimvane::platform
