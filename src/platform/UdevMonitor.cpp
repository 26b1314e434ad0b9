#include "platform/UdevMonitor.h"

#include <cerrno>
#include <cstring>

#include <libudev.h>

namespace trimvane::platform {

namespace {

class UdevHidrawEvents final : public HidrawEvents {
 public:
  UdevHidrawEvents(udev* context, udev_monitor* monitor) : udev_(context), monitor_(monitor) {}
  ~UdevHidrawEvents() override {
    udev_monitor_unref(monitor_);
    udev_unref(udev_);
  }
  UdevHidrawEvents(const UdevHidrawEvents&) = delete;
  UdevHidrawEvents& operator=(const UdevHidrawEvents&) = delete;

  int fd() const override { return udev_monitor_get_fd(monitor_); }

  std::vector<HidrawEvent> take() override {
    std::vector<HidrawEvent> events;
    // The socket does not block: the loop ends when nothing is left. A burst
    // larger than this is cut short and reported as lost, which lists the bus.
    for (int i = 0; i < 256; ++i) {
      errno = 0;
      udev_device* device = udev_monitor_receive_device(monitor_);
      if (device == nullptr) {
        // The socket's buffer overflowed: some events are gone.
        if (errno == ENOBUFS) events.push_back({HidrawEvent::Action::Added, {}});
        return events;
      }
      const char* action = udev_device_get_action(device);
      const char* devnode = udev_device_get_devnode(device);
      if (action != nullptr && devnode != nullptr) {
        if (std::strcmp(action, "remove") == 0) {
          events.push_back({HidrawEvent::Action::Removed, devnode});
        } else if (std::strcmp(action, "add") == 0 || std::strcmp(action, "change") == 0) {
          // "change" follows `udevadm trigger`, e.g. after a rule that grants
          // access was installed: worth another attempt to open.
          events.push_back({HidrawEvent::Action::Added, devnode});
        }
      }
      udev_device_unref(device);
    }
    events.push_back({HidrawEvent::Action::Added, {}});
    return events;
  }

 private:
  udev* udev_;
  udev_monitor* monitor_;
};

}  // namespace

std::unique_ptr<HidrawEvents> openUdevHidrawEvents() {
  udev* context = udev_new();
  if (context == nullptr) return nullptr;

  // Without a running udev daemon nothing would ever arrive on its channel.
  bool active = false;
  if (udev_queue* queue = udev_queue_new(context)) {
    active = udev_queue_get_udev_is_active(queue) != 0;
    udev_queue_unref(queue);
  }
  udev_monitor* monitor = active ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
  if (monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
    if (monitor != nullptr) udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::make_unique<UdevHidrawEvents>(context, monitor);
}

}  // namespace trimvane::platform
