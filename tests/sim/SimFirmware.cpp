// The simulated controller's firmware update: update mode on and off (the
// controller leaves the bus and comes back in the other mode), the erase and
// its acknowledgement, and the firmware flash that bank writes and raw bank
// reads reach while in update mode.
#include "link/ControllerSettings.h"
#include "sim/SimCommands.h"
#include "sim/SimController.h"

namespace trimvane::sim {

namespace {
constexpr std::size_t kChunkBytes = 24;
constexpr std::uint8_t kLastBank = 127;
}  // namespace

std::vector<std::uint8_t>& SimController::firmwareFlash(std::uint8_t number) {
  auto it = firmware_.find(number);
  if (it == firmware_.end()) {
    // Old firmware: varied bytes, unlike the memory bank of that number.
    auto old = plausibleBank(number, model_.bankSize);
    for (auto& b : old) b ^= 0x5A;
    it = firmware_.emplace(number, std::move(old)).first;
  }
  return it->second;
}

std::vector<std::uint8_t> SimController::firmwareBank(std::uint8_t number) {
  std::lock_guard one(receiveMutex_);
  return firmwareFlash(number);
}

void SimController::reenumerate() {
  // Restarting in the other mode: gone from the bus, then back.
  if (auto* b = backend_.load()) {
    b->detach(*this);
    b->attach(*this);
  }
}

// [0x20, 0x06, guard] update mode on; [0x20, 0x07, guard] off. A wrong guard,
// or the mode the controller is already in, changes nothing.
bool SimController::answerUpdateModeSwitch(const Frame& f) {
  const std::uint8_t guard = ControllerSettings::current().FirmwareModeGuard;
  const bool on = isCommand(f, {0x20, 0x06, guard}), off = isCommand(f, {0x20, 0x07, guard});
  if (!on && !off) return false;
  if (on == inUpdateMode()) return true;
  connectAnswer = on ? ConnectAnswer::UpdateMode : ConnectAnswer::Normal;
  reenumerate();
  return true;
}

// [0x20, 0x39, guard, first, last] -> banks first to last erased, then
// [5, 0x2A, 0x20, 0x39, acknowledgement].
bool SimController::answerFirmwareErase(const Frame& f) {
  if (f.size() != 7 || f[0] != 0x08 || f[1] != 0x2A || f[2] != 0x20 || f[3] != 0x39) return false;
  const auto& settings = ControllerSettings::current();
  const std::uint8_t first = f[5], last = f[6];
  if (!inUpdateMode() || f[4] != settings.FirmwareEraseGuard || first > last || last > kLastBank) return true;
  for (int n = first; n <= last; ++n) {
    auto& bank = firmwareFlash(static_cast<std::uint8_t>(n));
    std::fill(bank.begin(), bank.end(), 0xFF);
  }
  send(reply({0x20, 0x39, settings.FirmwareEraseAck}));
  return true;
}

// In update mode: [0x20, 0x2A, 0x2A, bank, chunk, 24 bytes] writes into the
// firmware flash (no begin-write, no answer); [0x08, 0x2A, 0x22, 0x3A, bank,
// chunk] reads from it, with the memory banks' reply layout and faults.
bool SimController::answerFirmwareFlash(const Frame& f) {
  if (!inUpdateMode()) return false;
  if (f.size() == 33 && f[0] == 0x20 && f[1] == 0x2A && f[2] == 0x2A) {
    if (f[3] > kLastBank) return true;
    auto& data = firmwareFlash(f[3]);
    for (std::size_t i = 0; i < kChunkBytes; ++i) {
      const std::size_t at = f[4] * kChunkBytes + i;
      if (at < data.size()) data[at] = f[5 + i];
    }
    if (corruptFirmwareBank.get() == f[3] && f[4] == 0 && !data.empty()) data[0] = static_cast<std::uint8_t>(~f[5]);
    return true;
  }
  if (f.size() == 6 && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x22 && f[3] == 0x3A) {
    const std::uint8_t number = f[4], chunk = f[5];
    const int attempt = ++chunkAttempts_[{number, chunk}];
    if (const auto drop = dropChunkReply.get(); drop && drop(number, chunk, attempt)) return true;
    const auto& data = firmwareFlash(number);
    Frame r(64, 0x00);
    r[0] = 0x20;
    r[2] = 0xE4;
    r[3] = number;
    r[4] = chunk;
    for (std::size_t i = 0; i < kChunkBytes; ++i) {
      const std::size_t at = chunk * kChunkBytes + i;
      if (at < data.size()) r[7 + i] = data[at];
    }
    send(std::move(r));
    return true;
  }
  return false;
}

}  // namespace trimvane::sim
