#pragma once

#include <memory>
#include <string>
#include <vector>

namespace trimvane::platform {

// A hidraw device node appearing or going away.
struct HidrawEvent {
  enum class Action { Added, Removed };
  Action action;
  // The node, e.g. "/dev/hidraw3". Empty with `Added`: events may have been
  // lost, so the whole bus needs a look.
  std::string devnode;
};

// Tells of hidraw nodes as they come and go, so that a USB thread can sleep
// until something changes instead of listing the bus over and over. Used by
// one thread only.
class HidrawEvents {
 public:
  virtual ~HidrawEvents() = default;
  // A descriptor that polls readable while events wait.
  virtual int fd() const = 0;
  // The events waiting now, oldest first; never blocks.
  virtual std::vector<HidrawEvent> take() = 0;
};

// The hidraw events of the udev device manager, sent once udev has applied its
// rules (so a node announced as added normally carries its access rights).
// Null where no udev runs (as in most containers) or its monitor cannot be
// made.
std::unique_ptr<HidrawEvents> openUdevHidrawEvents();

}  // namespace trimvane::platform
