// Arbitrary input reports into a Kelm and a Vorn device, both plugged into
// simulated controllers and activated, on the virtual clock. Every input
// builds a fresh pair of devices, so a crash replays from its input alone.
//
// An input is a list of steps; the first byte of a step chooses it:
//   op & 7 = 0, 1, 2  a report from a controller (op bit 3: 0 Kelm's, 1 Vorn's):
//                     the next byte modulo 66 is its length, the bytes follow.
//                     It goes through the transport, so both devices' engine
//                     parsers (main queue) and status parsers (USB context)
//                     see it, as they do while both device objects live.
//   op & 7 = 3        the same, straight into one device's status parser and
//                     engine parser, without the transport (bit 3: device).
//   op & 7 = 4        the clock moves on by ((op >> 3) + 1) tenths of a second.
//   op & 7 = 5        a controller (bit 3) is plugged out, or in again.
//   op & 7 = 6        a bank read (bit 3: device, bit 4: raw), bank = next byte;
//                     with bit 5, a write of the preset names instead.
//   op & 7 = 7        test mode (bit 4) and MIDI output (bit 5) of a device (bit 3).
// The simulated controllers answer nothing: every report comes from the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sanitizer/common_interface_defs.h>

#include "link/Brix.h"
#include "link/PresetElement.h"
#include "model/Models.h"
#include "platform/VirtualMainLoop.h"
#include "sim/SimController.h"

namespace {

using namespace trimvane;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return pos_ >= size_; }
  std::uint8_t byte() { return done() ? 0 : data_[pos_++]; }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    n = std::min(n, size_ - pos_);
    std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

constexpr std::size_t kLongestReport = 65;  // the transport's input-report buffer

struct World {
  World() {
    platform::setMainLoop(&loop);
    platform::setHidBackend(&backend);
    kelmCtl.silent = true;
    vornCtl.silent = true;
    kelm = std::make_unique<Kelm>();
    vorn = std::make_unique<Vorn>();
    backend.attach(kelmCtl);
    backend.attach(vornCtl);
    loop.runUntilIdle();
    kelm->Activate();
    vorn->Activate();
  }
  ~World() {
    loop.runUntilIdle();
    kelm.reset();
    vorn.reset();
    platform::setHidBackend(nullptr);
    platform::setMainLoop(nullptr);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  ModelDevice& device(std::uint8_t op) { return (op & 0x08) != 0 ? static_cast<ModelDevice&>(*vorn) : *kelm; }
  sim::SimController& controller(std::uint8_t op) { return (op & 0x08) != 0 ? vornCtl : kelmCtl; }

  platform::VirtualMainLoop loop;
  sim::SimHidBackend backend{loop};
  sim::SimController kelmCtl{sim::SimModel::Kelm()};
  sim::SimController vornCtl{sim::SimModel::Vorn()};
  std::unique_ptr<Kelm> kelm;
  std::unique_ptr<Vorn> vorn;
};

// What no report may break; a broken rule is reported as a crash.
void checkConsistent(const ModelDevice& d, const char* model) {
  auto fail = [model](const char* what) {
    // Through the sanitizers' report stream, which stays open when the
    // fuzzer silences the program's own output.
    char line[160];
    std::snprintf(line, sizeof line, "report fuzzer: %s device: %s", model, what);
    __sanitizer_report_error_summary(line);
    std::abort();
  };
  if (auto p = d.CurrentPreset(); p && std::find(d.lsPresets.begin(), d.lsPresets.end(), p) == d.lsPresets.end())
    fail("the current preset is not one of its presets");
  if (d.lsPresets.size() != d.PresetCount) fail("the preset list changed its length");
  if (std::count_if(d.lsPresets.begin(), d.lsPresets.end(), [](const auto& p) { return p->IsDefault(); }) > 1)
    fail("more than one default preset");
  if (d.Extensions.size() != 8 || d.Displays.size() != 8) fail("the unit lists changed their length");
  for (const auto& b : d.DataBanksToRead)
    if (b.Size != d.DataBankSize || b.Data.size() != static_cast<std::size_t>(b.Size)) fail("a bank has the wrong size");
  if (d.SendBufferCount() != 0 && d.IsAttached()) fail("messages stay queued while the controller is attached");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World w;
  Input in(data, size);
  while (!in.done()) {
    const std::uint8_t op = in.byte();
    switch (op & 0x07) {
      case 0:
      case 1:
      case 2:
        w.controller(op).send(in.bytes(in.byte() % (kLongestReport + 1)));
        break;
      case 3: {
        const auto report = in.bytes(in.byte() % (kLongestReport + 1));
        ModelDevice& d = w.device(op);
        d.ProcessDeviceData(report);
        d.HandleReceivedData(report);
        break;
      }
      case 4:
        w.loop.advance(0.1 * ((op >> 3) + 1));
        break;
      case 5: {
        sim::SimController& c = w.controller(op);
        c.attached() ? w.backend.detach(c) : w.backend.attach(c);
        break;
      }
      case 6:
        if ((op & 0x20) != 0)
          w.device(op).WritePresetNames();
        else
          w.device(op).RequestBankRead(in.byte(), (op & 0x10) == 0);
        break;
      case 7:
        w.device(op).TestModeEnabled = (op & 0x10) != 0;
        w.device(op).MidiAppOutputDisabled = (op & 0x20) != 0;
        break;
    }
    w.loop.runUntilIdle();
    checkConsistent(*w.kelm, "Kelm");
    checkConsistent(*w.vorn, "Vorn");
  }
  return 0;
}
