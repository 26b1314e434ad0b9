// The simulated controller's option groups: what the device options and
// two-workstation windows read, preview, store and drop.
#include <algorithm>

#include "sim/SimCommands.h"
#include "sim/SimController.h"

namespace trimvane::sim {

namespace {

constexpr std::uint8_t kGroupDevice = 2, kGroupBrightness = 3, kGroupSpeeds = 4, kGroupMultiDAW = 5,
                       kGroupDisplay = 16;
constexpr std::uint8_t kMaxUnits = 8;

struct FactoryGroup {
  std::uint8_t group;
  SimController::OptionBytes bytes;
};

// What a controller leaves the factory with. Group 2's first byte is the
// default preset, which the controller keeps in `defaultPreset`.
constexpr FactoryGroup kKelmFactory[] = {
    {kGroupDevice, {0, 1, 0, 0}},
    {kGroupBrightness, {160, 120, 180, 100}},
    {kGroupSpeeds, {120, 90, 140, 0}},
    {kGroupDisplay, {200, 0, 0, 0}},
};
constexpr FactoryGroup kVornFactory[] = {
    {kGroupDevice, {0, 1, 0, 0}},
    {kGroupBrightness, {150, 0, 170, 110}},
    {kGroupSpeeds, {110, 80, 130, 0}},
    {kGroupMultiDAW, {0, 0, 1, 0}},
    {kGroupDisplay, {180, 0, 0, 0}},
};

// Where the values of a live command [0x26, g, v...] land: value k in byte
// bytes[k] (0 is b4) of the option group. A command with fewer values sets
// fewer bytes (the second model has one LED brightness), one with more sets
// no more.
struct LiveTarget {
  std::uint8_t live;
  std::uint8_t group;
  std::uint8_t count;
  std::array<std::uint8_t, 2> bytes;
};
constexpr LiveTarget kLiveTargets[] = {
    {0x01, kGroupBrightness, 2, {0, 1}},
    {0x02, kGroupBrightness, 2, {2, 3}},
    {0x03, kGroupSpeeds, 2, {0, 2}},
    {0x04, kGroupSpeeds, 1, {1, 0}},
    {0x10, kGroupDisplay, 1, {0, 0}},
};

bool isCommandFrame(const Frame& f) { return f.size() >= 3 && f[0] == 0x08 && f[1] == 0x2A; }

}  // namespace

std::vector<std::uint8_t> SimController::optionGroups() const {
  std::vector<std::uint8_t> groups;
  if (model_.family == SimModel::Family::Kelm)
    for (const auto& g : kKelmFactory) groups.push_back(g.group);
  else
    for (const auto& g : kVornFactory) groups.push_back(g.group);
  return groups;
}

bool SimController::hasOptionGroup(std::uint8_t group) const {
  const auto groups = optionGroups();
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

SimController::OptionBytes SimController::factoryOptions(std::uint8_t group) const {
  auto find = [group](const auto& table) -> OptionBytes {
    for (const auto& g : table)
      if (g.group == group) return g.bytes;
    return {};
  };
  return model_.family == SimModel::Family::Kelm ? find(kKelmFactory) : find(kVornFactory);
}

SimController::OptionBytes& SimController::optionsLocked(std::map<std::uint8_t, OptionBytes>& copies,
                                                         std::uint8_t group) {
  auto it = copies.find(group);
  if (it == copies.end()) it = copies.emplace(group, factoryOptions(group)).first;
  return it->second;
}

void SimController::setStoredAndLiveLocked(std::uint8_t group, std::size_t byte, std::uint8_t value) {
  optionsLocked(storedOptions_, group)[byte] = value;
  optionsLocked(liveOptions_, group)[byte] = value;
}

SimController::OptionBytes SimController::storedOptions(std::uint8_t group) {
  std::lock_guard one(receiveMutex_);
  OptionBytes b = optionsLocked(storedOptions_, group);
  if (group == kGroupDevice) b[0] = defaultPreset;
  return b;
}

SimController::OptionBytes SimController::liveOptions(std::uint8_t group) {
  std::lock_guard one(receiveMutex_);
  OptionBytes b = optionsLocked(liveOptions_, group);
  if (group == kGroupDevice) b[0] = defaultPreset;
  return b;
}

void SimController::setOptions(std::uint8_t group, OptionBytes bytes) {
  std::lock_guard one(receiveMutex_);
  if (group == kGroupDevice) defaultPreset = bytes[0];
  storedOptions_[group] = bytes;
  liveOptions_[group] = bytes;
}

// [0x21, g] -> [8, 0x2A, 0x21, g, b4, b5, b6, b7] from the live copy. Group 1
// is the status (SimSession.cpp); a group the model lacks goes unanswered.
bool SimController::answerOptionRead(const Frame& f) {
  const auto g = commandArgument(f, {0x21});
  if (!g || *g == 0x01) return false;
  if (!hasOptionGroup(*g)) return true;
  const OptionBytes b = liveOptions(*g);
  send(reply({0x21, *g, b[0], b[1], b[2], b[3]}));
  return true;
}

// [0x26, g, v...]: shown at once, not stored. Live groups that are not option
// groups (a preset's live values) are left to other answers.
bool SimController::takeOptionPreview(const Frame& f) {
  if (!isCommandFrame(f) || f[2] != 0x26 || f.size() < 4) return false;
  const auto* target = std::find_if(std::begin(kLiveTargets), std::end(kLiveTargets),
                                    [&](const LiveTarget& t) { return t.live == f[3]; });
  if (target == std::end(kLiveTargets) || !hasOptionGroup(target->group)) return false;
  OptionBytes& live = optionsLocked(liveOptions_, target->group);
  const std::size_t values = std::min<std::size_t>(f.size() - 4, target->count);
  for (std::size_t k = 0; k < values; ++k) live[target->bytes[k]] = f[4 + k];
  return true;
}

// [0x20, 0x01]: what the controller shows becomes what it keeps.
bool SimController::takeOptionStore(const Frame& f) {
  if (!isCommand(f, {0x20, 0x01})) return false;
  for (auto g : optionGroups()) optionsLocked(storedOptions_, g) = optionsLocked(liveOptions_, g);
  return true;
}

// [0x20, 0x34]: the unsaved changes go.
bool SimController::takeOptionDrop(const Frame& f) {
  if (!isCommand(f, {0x20, 0x34})) return false;
  for (auto g : optionGroups()) optionsLocked(liveOptions_, g) = optionsLocked(storedOptions_, g);
  return true;
}

// [0x20, 0x35]: the controller shows its factory values; like any live change
// they are kept only by a store. The default preset stays.
bool SimController::takeFactoryDefaults(const Frame& f) {
  if (!isCommand(f, {0x20, 0x35})) return false;
  for (auto g : optionGroups()) optionsLocked(liveOptions_, g) = factoryOptions(g);
  return true;
}

// [0x20, 0x02, i]: preset i starts when the controller is switched on. A
// number beyond the presets changes nothing.
bool SimController::takeDefaultPresetSet(const Frame& f) {
  const auto i = commandArgument(f, {0x20, 0x02});
  if (!i) return false;
  if (*i < model_.presetCount) defaultPreset = *i;
  return true;
}

// [0x20, 0x05, u]: u units chained, 1 to 8; any other number changes nothing.
bool SimController::takeUnitCount(const Frame& f) {
  const auto u = commandArgument(f, {0x20, 0x05});
  if (!u) return false;
  if (*u >= 1 && *u <= kMaxUnits) setStoredAndLiveLocked(kGroupDevice, 1, *u);
  return true;
}

// [0x20, 0x07, m]: two-workstation mode on (1) or off (0);
// [0x20, 0x08, a, b, 0x00]: the presets the two workstations start with.
// Values out of range change nothing; a model without the mode knows neither.
// [0x20, 0x07] with the update-mode guard instead of 0 or 1 is the switch
// back from update mode: left to the firmware answers.
bool SimController::takeMultiDAW(const Frame& f) {
  if (!hasOptionGroup(kGroupMultiDAW)) return false;
  if (const auto m = commandArgument(f, {0x20, 0x07})) {
    if (*m > 1) return false;
    setStoredAndLiveLocked(kGroupMultiDAW, 0, *m);
    return true;
  }
  if (f.size() == 7 && isCommandFrame(f) && f[2] == 0x20 && f[3] == 0x08) {
    if (f[4] < model_.presetCount && f[5] < model_.presetCount && f[6] == 0x00) {
      setStoredAndLiveLocked(kGroupMultiDAW, 1, f[4]);
      setStoredAndLiveLocked(kGroupMultiDAW, 2, f[5]);
    }
    return true;
  }
  return false;
}

}  // namespace trimvane::sim
