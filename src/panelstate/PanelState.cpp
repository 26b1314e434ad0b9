/*
 * Implements the operations of both panel-state holders on shared templates, so KelmPanel and
 * VornPanel differ only in the tables they pass. Each holder's name tables come from the same
 * lists that declare its variables in the header, which keeps every name paired with its variable,
 * and static_asserts pin the table sizes. Controller messages go through a rule table from
 * controller numbers to angles. Cap positions and touch notes go through arrays of eight pointers
 * indexed by fader index. Flag and cap changes redraw the holder's View here; angle and touch
 * changes leave the redraw to the caller.
 */
#include "panelstate/PanelState.h"

#include <array>

namespace trimvane {

namespace {

// How a DAW controller message turns an angle.
enum class Turn {
  Encoder,  // +70 for a value of 63 or less, else -70
  Jog,      // +35 for a value of 65 or more, else -35
  Shuttle,  // set: (v - 64) x 10.5 from 64 up, else v x -10.5
};

struct AngleRule {
  std::array<int, 4> controllers;  // unused places hold -1
  double* angle;
  Turn turn;
};

// Encoder and Jog add to the angle, but Shuttle overwrites it. An encoder value of 1 adds 70 and
// 65 subtracts 70. A jog value of 64 subtracts 35, since only 65 and up turn forward. A shuttle
// value of 70 sets the angle to 63, whatever it was before.
void ApplyTurn(double& angle, Turn turn, int v) {
  switch (turn) {
    case Turn::Encoder:
      angle += v <= 63 ? 70.0 : -70.0;
      break;
    case Turn::Jog:
      angle += v >= 65 ? 35.0 : -35.0;
      break;
    case Turn::Shuttle:
      angle = v >= 64 ? (v - 64) * 10.5 : v * -10.5;
      break;
  }
}

// Scans the rules in order and applies only the first one whose list holds the controller. The c
// >= 0 test keeps a controller of -1 from matching the padding. For the first model, controller 57
// is in the AngleEQ2 rule, so a value of 10 adds 70 to AngleEQ2 and true is returned. Nothing is
// redrawn here.
template <std::size_t N>
bool ApplyRules(const std::array<AngleRule, N>& rules, int controller, int value) {
  for (const AngleRule& rule : rules)
    for (int c : rule.controllers)
      if (c >= 0 && c == controller) {
        ApplyTurn(*rule.angle, rule.turn, value);
        return true;
      }
  return false;
}

// Compares the contents of name with each entry in table order. Returns the first match, or null
// for an unknown name.
template <std::size_t N>
bool* FindFlag(const std::array<PanelFlagName, N>& table, std::string_view name) {
  for (const PanelFlagName& f : table)
    if (name == f.name) return f.flag;
  return nullptr;
}

template <std::size_t N>
double* FindAngle(const std::array<PanelAngleName, N>& table, std::string_view name) {
  for (const PanelAngleName& a : table)
    if (name == a.name) return a.angle;
  return nullptr;
}

constexpr int kFirstTouchNote = 48;  // fader 1; 55 is fader 8
constexpr int kTouchedVelocity = 2;

// A null view is skipped: none was constructed, or it is already destroyed. A view that also
// derives from PanelStateView decides for itself what to repaint; any other widget gets a full
// update().
void RedrawView(QWidget* view) {
  if (view == nullptr) return;
  if (auto* partial = dynamic_cast<PanelStateView*>(view))
    partial->PanelStateChanged();
  else
    view->update();
}

// Unclamped linear map from a raw position to design y. For the first model (centre 322.8), raw
// 2048 gives 322.8, raw 4096 gives 2048 / 14.2 + 322.8, about 467.0, and raw 0 gives about 178.6.
double CapPosition(int value, double centre) {
  return (static_cast<double>(value) - kRawFaderCentre) / kRawStepsPerDesignUnit + centre;
}

// The operations both models' panel states share; each model gives its own
// tables and fader centre line.
template <typename T>
T* AtFaderIndex(const std::array<T*, 8>& table, int index) {
  // Indices outside 0..7 give null, which SetCapPosition and ApplyTouch treat as nothing to do.
  return index < 0 || index > 7 ? nullptr : table[static_cast<std::size_t>(index)];
}

template <typename Panel>
void SetCapPosition(int index, int value) {
  double* cap = Panel::FaderPositionOf(index);
  if (cap == nullptr) return;
  *cap = CapPosition(value, Panel::FaderCentre);
  Panel::Redraw();
}

template <typename Panel>
bool SetNamedHighlight(std::string_view name, bool on) {
  bool* flag = Panel::Flag(name);
  if (flag == nullptr) return false;
  *flag = on;
  Panel::Redraw();
  return true;
}

// Maps notes 48..55 to indices 0..7. Notes 47 and 56 give indices -1 and 8, hence null and false.
// Only velocity 2 marks a touch, so any other velocity releases the fader. Nothing is redrawn
// here.
template <typename Panel>
bool ApplyTouch(int note, int velocity) {
  bool* touch = Panel::FaderTouchOf(note - kFirstTouchNote);
  if (touch == nullptr) return false;
  *touch = velocity == kTouchedVelocity;
  return true;
}

}  // namespace

// Each entry pairs the stringized variable name with the variable's address, so the lookup string
// is exactly the declared identifier.
#define TRIMVANE_PANEL_FLAG_ENTRY(holder, name) PanelFlagName{#name, &holder::name},
#define TRIMVANE_PANEL_ANGLE_ENTRY(holder, name) PanelAngleName{#name, &holder::name},

// ----- KelmPanel -----

namespace {
#define TRIMVANE_KELM_FLAG(name) TRIMVANE_PANEL_FLAG_ENTRY(KelmPanel, name)
#define TRIMVANE_KELM_ANGLE(name) TRIMVANE_PANEL_ANGLE_ENTRY(KelmPanel, name)
// The element type and count are deduced from the brace list, where the trailing comma each entry
// leaves is allowed.
const std::array kKelmFlags{TRIMVANE_KELM_PANEL_FLAGS(TRIMVANE_KELM_FLAG)};
const std::array kKelmAngles{TRIMVANE_KELM_PANEL_ANGLES(TRIMVANE_KELM_ANGLE)};
#undef TRIMVANE_KELM_FLAG
#undef TRIMVANE_KELM_ANGLE
// Adding or dropping a name in the header's list changes these counts, so the asserts must follow
// any such edit.
static_assert(std::tuple_size_v<decltype(kKelmFlags)> == 106);
static_assert(std::tuple_size_v<decltype(kKelmAngles)> == 10);

// No controller number appears in two rules, so the first-match scan never has to choose.
// Controllers 0, 3 and 4 all turn the volume.
const std::array<AngleRule, 10> kKelmRules{{
    {{1, -1, -1, -1}, &KelmPanel::AngleJog, Turn::Jog},
    {{2, -1, -1, -1}, &KelmPanel::AngleShuttle, Turn::Shuttle},
    {{0, 3, 4, -1}, &KelmPanel::AngleVolume, Turn::Encoder},
    {{5, 6, -1, -1}, &KelmPanel::AnglePan, Turn::Encoder},
    {{16, 17, 18, 19}, &KelmPanel::AngleAssignableNorth, Turn::Encoder},
    {{32, 33, 34, 35}, &KelmPanel::AngleAssignableSouth, Turn::Encoder},
    {{48, 49, 56, -1}, &KelmPanel::AngleEQ1, Turn::Encoder},
    {{50, 51, 57, -1}, &KelmPanel::AngleEQ2, Turn::Encoder},
    {{52, 53, 58, -1}, &KelmPanel::AngleEQ3, Turn::Encoder},
    {{54, 55, 59, -1}, &KelmPanel::AngleEQ4, Turn::Encoder},
}};

const std::array<double*, 8> kKelmPositions{&KelmPanel::FaderPosition1, &KelmPanel::FaderPosition2,
                                            &KelmPanel::FaderPosition3, &KelmPanel::FaderPosition4,
                                            &KelmPanel::FaderPosition5, &KelmPanel::FaderPosition6,
                                            &KelmPanel::FaderPosition7, &KelmPanel::FaderPosition8};
const std::array<bool*, 8> kKelmTouches{&KelmPanel::FaderTouch1, &KelmPanel::FaderTouch2, &KelmPanel::FaderTouch3,
                                        &KelmPanel::FaderTouch4, &KelmPanel::FaderTouch5, &KelmPanel::FaderTouch6,
                                        &KelmPanel::FaderTouch7, &KelmPanel::FaderTouch8};
}  // namespace

double* KelmPanel::FaderPositionOf(int index) { return AtFaderIndex(kKelmPositions, index); }
bool* KelmPanel::FaderTouchOf(int index) { return AtFaderIndex(kKelmTouches, index); }
void KelmPanel::SetFaderPosition(int index, int value) { SetCapPosition<KelmPanel>(index, value); }

// View.data() is null before a view is constructed and after it is destroyed.
void KelmPanel::Redraw() { RedrawView(View.data()); }

bool* KelmPanel::Flag(std::string_view name) { return FindFlag(kKelmFlags, name); }
double* KelmPanel::Angle(std::string_view name) { return FindAngle(kKelmAngles, name); }
std::span<const PanelFlagName> KelmPanel::Flags() { return kKelmFlags; }
std::span<const PanelAngleName> KelmPanel::Angles() { return kKelmAngles; }
bool KelmPanel::SetHighlight(std::string_view name, bool on) { return SetNamedHighlight<KelmPanel>(name, on); }
bool KelmPanel::ApplyController(int controller, int value) { return ApplyRules(kKelmRules, controller, value); }
bool KelmPanel::ApplyTouchNote(int note, int velocity) { return ApplyTouch<KelmPanel>(note, velocity); }

// ----- VornPanel -----

namespace {
#define TRIMVANE_VORN_FLAG(name) TRIMVANE_PANEL_FLAG_ENTRY(VornPanel, name)
#define TRIMVANE_VORN_ANGLE(name) TRIMVANE_PANEL_ANGLE_ENTRY(VornPanel, name)
const std::array kVornFlags{TRIMVANE_VORN_PANEL_FLAGS(TRIMVANE_VORN_FLAG)};
const std::array kVornAngles{TRIMVANE_VORN_PANEL_ANGLES(TRIMVANE_VORN_ANGLE)};
#undef TRIMVANE_VORN_FLAG
#undef TRIMVANE_VORN_ANGLE
static_assert(std::tuple_size_v<decltype(kVornFlags)> == 106);
static_assert(std::tuple_size_v<decltype(kVornAngles)> == 9);

// Pot n turns with controllers 19 + n and 31 + n.
const std::array<AngleRule, 9> kVornRules{{
    {{0, 3, 4, -1}, &VornPanel::AngleVolume, Turn::Encoder},
    {{20, 32, -1, -1}, &VornPanel::AnglePot1, Turn::Encoder},
    {{21, 33, -1, -1}, &VornPanel::AnglePot2, Turn::Encoder},
    {{22, 34, -1, -1}, &VornPanel::AnglePot3, Turn::Encoder},
    {{23, 35, -1, -1}, &VornPanel::AnglePot4, Turn::Encoder},
    {{24, 36, -1, -1}, &VornPanel::AnglePot5, Turn::Encoder},
    {{25, 37, -1, -1}, &VornPanel::AnglePot6, Turn::Encoder},
    {{26, 38, -1, -1}, &VornPanel::AnglePot7, Turn::Encoder},
    {{27, 39, -1, -1}, &VornPanel::AnglePot8, Turn::Encoder},
}};

const std::array<double*, 8> kVornPositions{&VornPanel::FaderPosition1, &VornPanel::FaderPosition2,
                                            &VornPanel::FaderPosition3, &VornPanel::FaderPosition4,
                                            &VornPanel::FaderPosition5, &VornPanel::FaderPosition6,
                                            &VornPanel::FaderPosition7, &VornPanel::FaderPosition8};
const std::array<bool*, 8> kVornTouches{&VornPanel::FaderTouch1, &VornPanel::FaderTouch2, &VornPanel::FaderTouch3,
                                        &VornPanel::FaderTouch4, &VornPanel::FaderTouch5, &VornPanel::FaderTouch6,
                                        &VornPanel::FaderTouch7, &VornPanel::FaderTouch8};
}  // namespace

double* VornPanel::FaderPositionOf(int index) { return AtFaderIndex(kVornPositions, index); }
bool* VornPanel::FaderTouchOf(int index) { return AtFaderIndex(kVornTouches, index); }
void VornPanel::SetFaderPosition(int index, int value) { SetCapPosition<VornPanel>(index, value); }

void VornPanel::Redraw() { RedrawView(View.data()); }

bool* VornPanel::Flag(std::string_view name) { return FindFlag(kVornFlags, name); }
double* VornPanel::Angle(std::string_view name) { return FindAngle(kVornAngles, name); }
std::span<const PanelFlagName> VornPanel::Flags() { return kVornFlags; }
std::span<const PanelAngleName> VornPanel::Angles() { return kVornAngles; }
bool VornPanel::SetHighlight(std::string_view name, bool on) { return SetNamedHighlight<VornPanel>(name, on); }
// The second model has no jog or shuttle rule, so controllers 1 and 2 return false here. Pot 3,
// for example, turns with controller 22 or 34.
bool VornPanel::ApplyController(int controller, int value) { return ApplyRules(kVornRules, controller, value); }
bool VornPanel::ApplyTouchNote(int note, int velocity) { return ApplyTouch<VornPanel>(note, velocity); }

}  // namespace trimvane
