#include "platform/HidApiBackend.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

// Attempts to open a node before its failure is explained; the first
// attempts follow each other quickly (HidApiTiming::openRetry).
constexpr int kOpenAttemptsBeforeExplaining = 4;

// The longest single sleep of an idle USB thread; it wakes earlier for an
// event, a close or a due listing.
constexpr milliseconds kLongestWait{60000};

class HidApiManager final : public HidManager {
 public:
  HidApiManager(std::shared_ptr<detail::HidApiLibrary> library, int vendorId, int productId,
                HidrawEventsFactory hidrawEvents, const HidApiTiming& timing)
      : library_(std::move(library)),
        api_(library_->api),
        vendorId_(static_cast<unsigned short>(vendorId)),
        productId_(static_cast<unsigned short>(productId)),
        hidrawEvents_(std::move(hidrawEvents)),
        fallbackPoll_(std::max(timing.fallbackPoll, milliseconds{1})),
        safetyPoll_(std::max(timing.safetyPoll, milliseconds{1})),
        openRetry_(std::max(timing.openRetry, milliseconds{1})),
        wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  ~HidApiManager() override {
    close();
    if (wakeFd_ >= 0) ::close(wakeFd_);
  }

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
    wake();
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
    // Listening starts before the first listing, so that a controller plugged
    // in between is not missed.
    std::unique_ptr<HidrawEvents> hidraw = hidrawEvents_ ? hidrawEvents_() : nullptr;
    std::array<unsigned char, kReportBufferSize> buffer{};
    auto nextPoll = Clock::now();
    while (!stop_.load()) {
      const auto now = Clock::now();
      const auto due = retryAt_ ? std::min(nextPoll, *retryAt_) : nextPoll;
      if (now >= due) {
        scanBus();
        nextPoll = Clock::now() + (hidraw ? safetyPoll_ : fallbackPoll_);
        continue;
      }
      if (serving_) {
        const int count = readReport(buffer, readTimeout(due - now));
        if (count > 0) {
          const auto length = std::min(static_cast<std::size_t>(count), buffer.size());
          deliver([&] { events_->hidInputReport(std::span<const std::uint8_t>(buffer.data(), length)); });
        } else if (count < 0) {
          // Usually the controller was unplugged and the node is going away;
          // one still on the bus is opened again after a short while.
          releaseServed();
          retryAt_ = Clock::now() + openRetry_;
        }
      } else {
        waitFor(hidraw.get(), due - now);
      }
      if (hidraw && takeHidrawEvents(hidraw)) nextPoll = Clock::now();
    }
    closeHandle();
  }

  // Sleeps until a device event or a close comes, or the time is up.
  void waitFor(const HidrawEvents* hidraw, Clock::duration time) const {
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    if (wakeFd_ >= 0) fds[count++] = pollfd{wakeFd_, POLLIN, 0};
    if (hidraw != nullptr) fds[count++] = pollfd{hidraw->fd(), POLLIN, 0};
    // Rounded up: a zero timeout would spin until the time is up. Without a
    // wake descriptor a close is noticed within a short sleep.
    auto timeout = std::clamp(std::chrono::ceil<milliseconds>(time), milliseconds{0}, kLongestWait);
    if (wakeFd_ < 0) timeout = std::min(timeout, kIdleReadSlice);
    // An interrupted or failed poll just ends the wait early.
    ::poll(fds.data(), count, static_cast<int>(timeout.count()));
  }

  // Handles the device events that wait. Returns whether the bus should be
  // listed now. A source that fails is dropped, and the slower of the two
  // intervals takes over.
  bool takeHidrawEvents(std::unique_ptr<HidrawEvents>& hidraw) {
    pollfd fd{hidraw->fd(), POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) return false;
    const std::vector<HidrawEvent> events = hidraw->take();
    // An error with nothing to take (an overflow is reported as a lost
    // event) would wake every poll() from now on.
    if (events.empty() && (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      printLine("trimvane: the device events stopped; looking for controllers every " +
                std::to_string(fallbackPoll_.count()) + " ms instead");
      hidraw.reset();
      return true;
    }
    bool list = false;
    for (const HidrawEvent& event : events) {
      // A node that comes anew, or whose access rights changed, gets a fresh
      // round of quick attempts.
      openFailures_.erase(event.devnode);
      if (event.action == HidrawEvent::Action::Removed) {
        if (serving_ && event.devnode == served_.path) {
          releaseServed();
          list = true;  // another controller may be waiting
        }
      } else if (!serving_ || event.devnode.empty()) {
        list = true;
      }
    }
    return list;
  }

  // How long the next read may block: never past the next listing, and short
  // enough that a waiting write is not held up for long.
  int readTimeout(Clock::duration untilDue) const {
    const auto sinceWrite = Clock::now().time_since_epoch() - Clock::duration(lastWrite_.load());
    const milliseconds slice = sinceWrite < kBusyWindow ? kBusyReadSlice : kIdleReadSlice;
    // Rounded up: a zero timeout would spin until the listing is due.
    const auto untilDueMs = std::chrono::ceil<milliseconds>(untilDue);
    return static_cast<int>(std::clamp(untilDueMs, milliseconds{0}, slice).count());
  }

  int readReport(std::array<unsigned char, kReportBufferSize>& buffer, int timeoutMs) {
    std::unique_lock lock(handleMutex_);
    // Writers go first: the USB thread reads again right away, a writer
    // would otherwise rarely get the lock in between.
    writersDone_.wait(lock, [this] { return writersWaiting_.load() == 0; });
    if (handle_ == nullptr) return 0;
    return api_.readTimeout(handle_, buffer.data(), buffer.size(), timeoutMs);
  }

  // Lists the matching controllers; keeps the one served while it is
  // present, or else takes the first one that opens.
  void scanBus() {
    retryAt_.reset();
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
    const auto listed = [&](const std::string& path) {
      return std::any_of(found.begin(), found.end(), [&](const HidDeviceInfo& c) { return c.path == path; });
    };
    std::erase_if(openFailures_, [&](const auto& entry) { return !listed(entry.first); });

    if (serving_) {
      if (listed(served_.path)) return;
      releaseServed();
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
        openFailed(candidate.path, reason);
        continue;
      }
      openFailures_.erase(candidate.path);
      {
        std::lock_guard lock(handleMutex_);
        handle_ = handle;
        servedPath_ = candidate.path;
      }
      served_ = candidate;
      serving_ = true;
      retryAt_.reset();
      deliver([&] { events_->hidDeviceMatched(served_); });
      return;
    }
  }

  // Right after plug-in the node may not be accessible yet, so it is tried
  // again soon, a few times. Without the udev rule it never is: after those
  // attempts it is tried only with each listing, and the failure is
  // explained, once per node.
  void openFailed(const std::string& path, const std::string& reason) {
    const int failures = ++openFailures_[path];
    if (failures < kOpenAttemptsBeforeExplaining) {
      const auto retry = Clock::now() + openRetry_;
      if (!retryAt_ || retry < *retryAt_) retryAt_ = retry;
      return;
    }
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

  void wake() const {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // Fails only when the counter is full, and then it wakes anyway.
    if (::write(wakeFd_, &one, sizeof one) < 0) return;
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
  const HidrawEventsFactory hidrawEvents_;
  const milliseconds fallbackPoll_;
  const milliseconds safetyPoll_;
  const milliseconds openRetry_;

  // Start and close.
  std::mutex lifeMutex_;
  std::mutex closeMutex_;
  std::thread thread_;
  bool started_ = false;
  bool closed_ = false;
  std::atomic<std::thread::id> usbThreadId_{};
  std::atomic<bool> stop_{false};
  // Readable once close() was called; wakes the USB thread from its poll().
  const int wakeFd_;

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
  std::map<std::string, int> openFailures_;  // consecutive failed opens per node
  std::optional<Clock::time_point> retryAt_;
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

HidApiBackend::HidApiBackend(HidApiTable api, HidrawEventsFactory events, HidApiTiming timing)
    : library_(std::make_shared<detail::HidApiLibrary>(std::move(api))), events_(std::move(events)), timing_(timing) {
  std::lock_guard global(library_->globalMutex);
  if (library_->api.init() < 0) {
    std::string reason = library_->api.error ? toUtf8(library_->api.error(nullptr)) : std::string();
    printLine("trimvane: the USB HID library failed to start" + (reason.empty() ? std::string() : ": " + reason));
  }
}

HidApiBackend::~HidApiBackend() = default;

std::unique_ptr<HidManager> HidApiBackend::createManager(int vendorId, int productId) {
  return std::make_unique<HidApiManager>(library_, vendorId, productId, events_, timing_);
}

}  // namespace trimvane::platform
