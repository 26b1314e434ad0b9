// The simulated controller's presets as the device page drives them:
// selection, reload and revert of the working copy, and the page's
// questions about its keys and extension display.
#include "sim/SimCommands.h"
#include "sim/SimController.h"

namespace trimvane::sim {

// [0x20, 0x03, n]: preset n becomes active; the status reply names it. A
// number beyond the presets changes nothing, and the reply says so.
bool SimController::answerSelectPreset(const Frame& f) {
  const auto n = commandArgument(f, {0x20, 0x03});
  if (!n) return false;
  if (*n < model_.presetCount) activePreset = *n;
  sendStatus();
  return true;
}

// [0x22, 0x11, n]: preset n's bank has been rewritten; the controller plays
// it as stored now.
bool SimController::answerReloadPreset(const Frame& f) {
  const auto n = commandArgument(f, {0x22, 0x11});
  if (!n) return false;
  working_.erase(*n);
  return true;
}

// [0x22, 0x12, n]: the live changes of preset n are dropped.
bool SimController::answerRevertPreset(const Frame& f) {
  const auto n = commandArgument(f, {0x22, 0x12});
  if (!n) return false;
  working_.erase(*n);
  return true;
}

// [0x22, 0x13]: after an import, every preset is played as stored.
bool SimController::answerCommand2213(const Frame& f) {
  if (!isCommand(f, {0x22, 0x13})) return false;
  working_.clear();
  return true;
}

// [0x0A, 0xA1] -> [5, 0x2A, 0x0A, 0xA1, disabled]
bool SimController::answerButtons1To8Disabled(const Frame& f) {
  if (!isCommand(f, {0x0A, 0xA1})) return false;
  send(reply({0x0A, 0xA1, buttons1To8Disabled}));
  return true;
}

// [0x0A, 0xA2] -> [5, 0x2A, 0x0A, 0xA2, units shown bright]
bool SimController::answerExtensionDisplay(const Frame& f) {
  if (!isCommand(f, {0x0A, 0xA2})) return false;
  send(reply({0x0A, 0xA2, extensionDisplay}));
  return true;
}

// [0x0A, 0xA3] -> [5, 0x2A, 0x0A, 0xA3, disabled]
bool SimController::answerEQShiftDisabled(const Frame& f) {
  if (!isCommand(f, {0x0A, 0xA3})) return false;
  send(reply({0x0A, 0xA3, eqShiftDisabled}));
  return true;
}

}  // namespace trimvane::sim
