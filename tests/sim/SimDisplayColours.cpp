// The simulated controller's display, colour and compatibility previews:
// each lands in the active preset's working copy, where a revert drops it
// and a reload after a bank write replaces it.
#include <utility>

#include "sim/SimCommands.h"
#include "sim/SimController.h"

namespace trimvane::sim {

namespace {

// [0x08, 0x2A, 0x26, sub, values...] with exactly `count` values; none for
// another frame.
std::optional<std::span<const std::uint8_t>> preview(const Frame& f, std::uint8_t sub, std::size_t count) {
  if (f.size() != 4 + count || f[0] != 0x08 || f[1] != 0x2A || f[2] != 0x26 || f[3] != sub) return std::nullopt;
  return std::span<const std::uint8_t>(f).subspan(4);
}

// Writes values[i] to bank byte offsets[i] of the active preset's working copy.
void playLive(SimController& c, std::span<const std::uint8_t> values, std::initializer_list<int> offsets) {
  c.editWorkingBank(c.activePreset, [&](std::vector<std::uint8_t>& bank) {
    std::size_t i = 0;
    for (int at : offsets) {
      if (static_cast<std::size_t>(at) < bank.size() && i < values.size()) bank[static_cast<std::size_t>(at)] = values[i];
      ++i;
    }
  });
}

}  // namespace

// [0x26, 0xD2, clipping, auto drop, stereo, drop speed, flags]
bool SimController::answerDisplayPreview(const Frame& f) {
  const auto v = preview(f, 0xD2, 5);
  if (!v) return false;
  playLive(*this, *v, {42, 44, 46, 48, 50});
  return true;
}

// [0x0A, 0x20]: the displays run their test pattern; nothing is answered.
bool SimController::answerDisplayTest(const Frame& f) {
  if (!isCommand(f, {0x0A, 0x20})) return false;
  ++displayTests;
  return true;
}

// Colour lighting, second model only: [0x26, 0xE1, mode, 0],
// [0x26, 0xE3, speed, 0], [0x26, 0xE4, red, green, blue].
bool SimController::answerColourPreview(const Frame& f) {
  if (model_.family != SimModel::Family::Vorn) return false;
  if (const auto v = preview(f, 0xE1, 2)) {
    playLive(*this, v->first(1), {57});
    return true;
  }
  if (const auto v = preview(f, 0xE3, 2)) {
    playLive(*this, v->first(1), {58});
    return true;
  }
  if (const auto v = preview(f, 0xE4, 3)) {
    playLive(*this, *v, {60, 61, 62});
    return true;
  }
  return false;
}

// [0x26, 0xD1, pan, 1to8, EQ, assignable rings, assignable 1-2 magic]
bool SimController::answerCompatibilityPreview(const Frame& f) {
  if (model_.family != SimModel::Family::Kelm) return false;
  const auto v = preview(f, 0xD1, 5);
  if (!v) return false;
  playLive(*this, *v, {32, 34, 36, 38, 40});
  return true;
}

}  // namespace trimvane::sim
