// The simulated controller's pedals and LED rings, and the live EQ, shuttle
// and jog modes of the first model's windows: live settings change the
// active preset's working copy, and the pedals answer their queries.
#include "sim/SimCommands.h"
#include "sim/SimController.h"

namespace trimvane::sim {

namespace {

constexpr std::uint8_t kMidiReport = 0x04, kControllerStatus = 0xB0;
// Byte 6 of a preset bank: the sustain type the preset keeps.
constexpr std::size_t kInvertByte = 4, kSustainTypeByte = 6, kEQModeByte = 8, kShuttleByte = 10, kJogByte = 12;
constexpr std::uint8_t kTypeNormallyClosed = 4, kTypeNormallyOpen = 3, kTypeDetect = 1;
// What the controller reports in [0x31 0x01 t].
constexpr std::uint8_t kReportNormallyClosed = 1, kReportNormallyOpen = 2, kReportWaiting = 3;

bool isLive(const Frame& f, std::uint8_t sub, std::size_t values) {
  return f.size() == 4 + values && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x26 && f[3] == sub;
}

}  // namespace

int SimController::ringValue(std::uint8_t cable, std::uint8_t id) const {
  std::lock_guard lk(ringsMutex_);
  const auto it = rings_.find({cable, id});
  return it != rings_.end() ? it->second : -1;
}

void SimController::plugSustain(bool connected) {
  sustainConnected = connected;
  send(reply({0x31, 0x02, static_cast<std::uint8_t>(connected ? 1 : 0)}));
}

// A controller message to the controller: the ring of that encoder shows the
// value.
bool SimController::answerRingValue(const Frame& f) {
  if (f.size() != 5 || f[0] != kMidiReport || (f[2] & 0xF0) != kControllerStatus) return false;
  std::lock_guard lk(ringsMutex_);
  rings_[{f[1], f[3]}] = f[4];
  return true;
}

// The type as the controller reports it: the preset's type, or for
// plug-and-play what it detects (waiting while no pedal is plugged in).
std::uint8_t SimController::reportedSustainType() {
  const std::uint8_t type = workingBank(activePreset)[kSustainTypeByte];
  if (type == kTypeNormallyClosed) return kReportNormallyClosed;
  if (type == kTypeNormallyOpen) return kReportNormallyOpen;
  if (!sustainConnected) return kReportWaiting;
  return sustainNormallyOpen ? kReportNormallyOpen : kReportNormallyClosed;
}

// [0x0A 0x01 x] -> [0x0A 0x01 expression position];
// [0x0A 0x02] -> [0x31 0x01 type], [0x31 0x02 connected]
bool SimController::answerPedalQueries(const Frame& f) {
  if (commandArgument(f, {0x0A, 0x01})) {
    send(reply({0x0A, 0x01, expressionPosition}));
    return true;
  }
  if (isCommand(f, {0x0A, 0x02})) {
    send(reply({0x31, 0x01, reportedSustainType()}));
    send(reply({0x31, 0x02, static_cast<std::uint8_t>(sustainConnected ? 1 : 0)}));
    return true;
  }
  return false;
}

// [0x26 0xA1 i]: the preset's invert flag, live.
// [0x26 0xA2 t]: the preset's sustain type, live (1: detect it again); the
// controller reports the type it now uses.
bool SimController::answerPedalSettings(const Frame& f) {
  if (isLive(f, 0xA1, 1)) {
    editWorkingBank(activePreset, [&](auto& bank) { bank[kInvertByte] = f[4]; });
    return true;
  }
  if (isLive(f, 0xA2, 1)) {
    const std::uint8_t t = f[4];
    if (t != kTypeNormallyClosed && t != kTypeNormallyOpen && t != kTypeDetect) return true;
    editWorkingBank(activePreset, [&](auto& bank) { bank[kSustainTypeByte] = t; });
    send(reply({0x31, 0x01, reportedSustainType()}));
    return true;
  }
  return false;
}

// [0x26 0x06 m 0x00], [0x26 0xB1 v], [0x26 0xB2 v]: the preset's EQ, shuttle
// and jog modes, live.
bool SimController::answerEQJogPreview(const Frame& f) {
  std::size_t byte = 0;
  if (isLive(f, 0x06, 2) && f[5] == 0x00)
    byte = kEQModeByte;
  else if (isLive(f, 0xB1, 1))
    byte = kShuttleByte;
  else if (isLive(f, 0xB2, 1))
    byte = kJogByte;
  else
    return false;
  editWorkingBank(activePreset, [&](auto& bank) { bank[byte] = f[4]; });
  return true;
}

}  // namespace trimvane::sim
