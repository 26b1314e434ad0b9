/*
 * Builds the encoder lists of both models' transport and fader units from static tables, and turns
 * those encoders by relative steps when controller messages arrive. Each transport unit has a list
 * of controller numbers it accepts. Fader units also take pitch-bend as fader positions and, in
 * test mode, knob-key notes that toggle a strip key's LED. The first model's knob-note table is
 * written out in full. The second model's is generated at compile time from a row order and an LED
 * grid. Each constructor builds its encoders before calling StartObservingMidi.
 */
#include "model/ModelUnits.h"

#include <algorithm>

#include "link/Brix.h"
#include "platform/Localisation.h"

namespace trimvane {

using platform::text;

namespace {

// ----- encoder tables -----

enum class Group : std::uint8_t { Misc, MiscPressed, AssignableNorth, AssignableSouth, EQ };

// The two Misc groups use localised text. The other group titles are fixed strings.
std::string groupName(Group g) {
  switch (g) {
    case Group::Misc: return text("sMisc");
    case Group::MiscPressed: return text("sMisc") + " (" + text("sRotate") + " " + text("tEncoderPressed") + ")";
    case Group::AssignableNorth: return "Assignable North";
    case Group::AssignableSouth: return "Assignable South";
    case Group::EQ: return "EQ";
  }
  return {};
}

// makeEncoder passes these fields to LedRingElement in the order id, owner, name, group,
// maybeNotAvailable, canBeEnabled, ring.
struct EncoderDef {
  std::uint8_t id;
  const char* name;
  const char* suffixKey;  // localised text after the name, or none
  Group group;
  bool ring, maybeNotAvailable, canBeEnabled;
};

// Names that end in a space get a localised suffix added by makeEncoder: for example "Vol "
// becomes "Vol " + text("sDown").
constexpr EncoderDef kKelmTransport[] = {
    {3, "Vol", nullptr, Group::Misc, true, true, false},
    {4, "Vol ", "sDown", Group::Misc, true, true, true},
    {5, "Pan", nullptr, Group::Misc, true, false, false},
    {6, "Pan ", "sDown", Group::Misc, true, true, true},
    {1, "Jog", nullptr, Group::Misc, false, true, false},
    {2, "Shuttle", nullptr, Group::Misc, false, true, false},
    {16, "1 / North ", "sUp", Group::AssignableNorth, true, false, false},
    {17, "2 / North ", "sDown", Group::AssignableNorth, true, true, true},
    {18, "3", nullptr, Group::AssignableNorth, true, true, false},
    {19, "4", nullptr, Group::AssignableNorth, true, true, false},
    {32, "5 / South ", "sUp", Group::AssignableSouth, true, false, false},
    {33, "6 / South ", "sDown", Group::AssignableSouth, true, true, true},
    {34, "7", nullptr, Group::AssignableSouth, true, true, false},
    {35, "8", nullptr, Group::AssignableSouth, true, true, false},
    {48, "Freq 1 / 1 ", "sUp", Group::EQ, false, false, false},
    {50, "Freq 2 / 2 ", "sUp", Group::EQ, false, false, false},
    {52, "Freq 3 / 3 ", "sUp", Group::EQ, false, false, false},
    {54, "Freq 4 / 4 ", "sUp", Group::EQ, false, false, false},
    {49, "Gain 1 / 1 ", "sDown", Group::EQ, false, true, true},
    {51, "Gain 2 / 2 ", "sDown", Group::EQ, false, true, true},
    {53, "Gain 3 / 3 ", "sDown", Group::EQ, false, true, true},
    {55, "Gain 4 / 4 ", "sDown", Group::EQ, false, true, true},
    {56, "Width 1", nullptr, Group::EQ, false, true, false},
    {57, "Width 2", nullptr, Group::EQ, false, true, false},
    {58, "Width 3", nullptr, Group::EQ, false, true, false},
    {59, "Width 4", nullptr, Group::EQ, false, true, false},
};

// The second entry belongs to the pressed-rotation group and has no ring.
constexpr EncoderDef kVornTransport[] = {
    {3, "Vol", nullptr, Group::Misc, true, true, false},
    {4, "Vol ", "sDown", Group::MiscPressed, false, true, true},
};

// The controller numbers that turn a transport encoder.
constexpr std::uint8_t kKelmTransportControllers[] = {3, 4, 5, 6, 16, 17, 18, 19, 32, 33, 34, 35};
// These lists decide which controller messages reach an encoder. The first model's Jog, Shuttle
// (1, 2) and EQ IDs (48..59) are not in its list, so this path never turns them.
constexpr std::uint8_t kVornTransportControllers[] = {3, 4};

std::shared_ptr<LedRingElement> makeEncoder(const EncoderDef& d, BrixX* owner) {
  std::string name = d.name;
  if (d.suffixKey != nullptr) name += text(d.suffixKey);
  return std::make_shared<LedRingElement>(d.id, owner, name, groupName(d.group), d.maybeNotAvailable,
                                          d.canBeEnabled, d.ring);
}

// Only appends. Each CreateEncoders clears the list first.
void fillEncoders(BrixX& unit, std::span<const EncoderDef> defs) {
  for (const auto& d : defs) unit.Encoders.push_back(makeEncoder(d, &unit));
}

// Entries with isGroup set are skipped. Returns the first entry whose InternalID matches, or null.
std::shared_ptr<LedRingElement> encoderWithId(const BrixX& unit, int id) {
  auto it = std::find_if(unit.Encoders.begin(), unit.Encoders.end(),
                         [&](const auto& e) { return !e->isGroup && e->InternalID == id; });
  return it != unit.Encoders.end() ? *it : nullptr;
}

// A controller message that turns one of the unit's encoders by a relative
// step; every other message is ignored.
void turnEncoder(const BrixX& unit, const MidiMessage& m, std::span<const std::uint8_t> controllers) {
  if (m.Type != MidiMessageType::controller) return;
  if (std::find(controllers.begin(), controllers.end(), m.Data1) == controllers.end()) return;
  if (auto e = encoderWithId(unit, m.Data1)) e->ApplyRelativeStep(m.Data2);
}

// ----- knob notes -----

constexpr KnobNote kKelmKnobs[] = {
    {6, KnobKey::Left, 0, 0xBD},        {5, KnobKey::Left, 1, 0xB1},        {4, KnobKey::Left, 2, 0xBA},
    {2, KnobKey::Left, 3, 0xB3},        {15, KnobKey::Left, 4, 0xA9},       {17, KnobKey::Left, 5, 0xAC},
    {13, KnobKey::Left, 6, 0xA0},       {11, KnobKey::Left, 7, 0xA2},       {1, KnobKey::Right, 0, 0xBE},
    {0, KnobKey::Right, 1, 0xB2},       {3, KnobKey::Right, 2, 0xB9},       {19, KnobKey::Right, 3, 0xB4},
    {16, KnobKey::Right, 4, 0xAA},      {14, KnobKey::Right, 5, 0xAD},      {12, KnobKey::Right, 6, 0xA1},
    {10, KnobKey::Right, 7, 0xA4},      {7, KnobKey::LowerRight, 0, 0xBF}, {9, KnobKey::LowerRight, 1, 0xB0},
    {8, KnobKey::LowerRight, 2, 0xB8},  {18, KnobKey::LowerRight, 3, 0xB5}, {20, KnobKey::LowerRight, 4, 0xA8},
    {21, KnobKey::LowerRight, 5, 0xAB}, {22, KnobKey::LowerRight, 6, 0xAF}, {23, KnobKey::LowerRight, 7, 0xA3},
};

// Second model: note = 8 x row + strip, rows in this order.
constexpr KnobKey kVornKnobRows[] = {KnobKey::LowerLeft, KnobKey::Left, KnobKey::Right, KnobKey::LowerRight};
constexpr std::uint8_t kVornKnobLeds[4][8] = {
    {0xAE, 0xA2, 0xA4, 0xAB, 0xBE, 0xB1, 0xB4, 0xBB},
    {0xAC, 0xA0, 0xA6, 0xA9, 0xBC, 0xB0, 0xB6, 0xB9},
    {0xAD, 0xA1, 0xA7, 0xA8, 0xBD, 0xB2, 0xB7, 0xB8},
    {0xAF, 0xA3, 0xA5, 0xAA, 0xBF, 0xB3, 0xB5, 0xBA},
};

// Row r and strip i give note 8·r+i. For example, row 2 (Right) and strip 3 give note 19, key
// Right, index 3, and LED kVornKnobLeds[2][3].
constexpr std::array<KnobNote, 32> vornKnobs() {
  std::array<KnobNote, 32> out{};
  for (std::uint8_t row = 0; row < 4; ++row)
    for (std::uint8_t i = 0; i < 8; ++i) out[row * 8u + i] = {static_cast<std::uint8_t>(row * 8 + i), kVornKnobRows[row], i, kVornKnobLeds[row][i]};
  return out;
}
constexpr auto kVornKnobs = vornKnobs();

constexpr int kPressedVelocity = 2;  // a knob-key press arrives as note-on with this velocity

}  // namespace

// The spans view static arrays, so they stay valid for the whole program.
std::span<const KnobNote> KelmKnobNotes() { return kKelmKnobs; }
std::span<const KnobNote> VornKnobNotes() { return kVornKnobs; }

// ----- transport units -----

KelmT::KelmT(Brix& main) : BrixT(main, 0) {
  // The encoders exist before MIDI observation starts, so the first message handled already finds
  // them.
  CreateEncoders();
  StartObservingMidi();
}

void KelmT::CreateEncoders() {
  Encoders.clear();
  fillEncoders(*this, kKelmTransport);
  // The active list copies the shared pointers, so both lists hold the same elements.
  CurrentlyActiveEncoders = Encoders;
}

void KelmT::Main_MidiMessageReceived(const MidiMessage& m) { turnEncoder(*this, m, kKelmTransportControllers); }

VornT::VornT(Brix& main) : BrixT(main, 0) {
  CreateEncoders();
  setDeviceSerial("VornT");
  StartObservingMidi();
}

void VornT::CreateEncoders() {
  Encoders.clear();
  // An entry built from a title alone is placed first. The entries from the table follow it.
  Encoders.push_back(std::make_shared<LedRingElement>(text("sMisc")));
  fillEncoders(*this, kVornTransport);
}

void VornT::Main_MidiMessageReceived(const MidiMessage& m) { turnEncoder(*this, m, kVornTransportControllers); }

// ----- fader units -----

void ModelFaderUnit::Main_MidiMessageReceived(const MidiMessage& m) {
  // A unit accepts its own ID or ID+8 as the cable. Unit 2, for example, accepts cables 2 and 10.
  if (m.Cable != ID && m.Cable != ID + 8) return;
  switch (m.Type) {
    case MidiMessageType::noteOn: {
      // Only a note-on with the press velocity counts, and only while the main device is in test
      // mode. Other note-ons are dropped.
      if (m.Data2 != kPressedVelocity || !Main.TestModeEnabled) return;
      // The first table entry with the same note wins. A note that is not in the table is ignored.
      auto it = std::find_if(knobs_.begin(), knobs_.end(), [&](const KnobNote& k) { return k.note == m.Data1; });
      if (it == knobs_.end()) return;
      switch (it->key) {
        case KnobKey::Left: ToggleKnobLeft(it->index, it->led); break;
        case KnobKey::Right: ToggleKnobRight(it->index, it->led); break;
        case KnobKey::LowerLeft: ToggleKnobLowerLeft(it->index, it->led); break;
        case KnobKey::LowerRight: ToggleKnobLowerRight(it->index, it->led); break;
      }
      return;
    }
    case MidiMessageType::pitchBend: {
      // A 14-bit value with Data2 as the high 7 bits. Data2=64 and Data1=0 give 8192, stored as
      // 2048, so stored positions run 0..4095. The channel selects strip 0..7.
      const int value = m.Data2 * 128 + m.Data1;
      if (value < 0 || value > 16383 || m.Channel < 0 || m.Channel > 7) return;
      SetFaderPosition(m.Channel, value / 4);
      return;
    }
    case MidiMessageType::controller:
      // KelmE answers false for every number, so controller messages never turn its encoders here.
      if (!MovesEncoder(m.Data1)) return;
      if (auto e = encoderWithId(*this, m.Data1)) e->ApplyRelativeStep(m.Data2);
      return;
    default:
      return;
  }
}

KelmE::KelmE(Brix& main, int id) : ModelFaderUnit(main, id, kKelmKnobs) { StartObservingMidi(); }

VornF::VornF(Brix& main, int id) : ModelFaderUnit(main, id, kVornKnobs) {
  setDeviceSerial("VornF");
  CreateEncoders();
  StartObservingMidi();
}

// Builds two rows of eight. IDs 20..27 go in the channel group with a ring, and IDs 32..39 go in
// the pressed group with maybeNotAvailable and canBeEnabled set. For example, k=1 gives IDs 20 and
// 32, both named with "1".
void VornF::CreateEncoders() {
  Encoders.clear();
  const std::string channel = text("sChannel");
  const std::string pressed = channel + " (" + text("sRotate") + " " + text("tEncoderPressed") + ")";
  for (int k = 1; k <= 8; ++k)
    Encoders.push_back(std::make_shared<LedRingElement>(static_cast<std::uint8_t>(19 + k), this,
                                                        channel + " " + std::to_string(k), channel, false, false, true));
  for (int k = 1; k <= 8; ++k)
    Encoders.push_back(std::make_shared<LedRingElement>(static_cast<std::uint8_t>(31 + k), this,
                                                        channel + " " + std::to_string(k), pressed, true, true, false));
  CurrentlyActiveEncoders = Encoders;
}

// Matches exactly the IDs that CreateEncoders makes.
bool VornF::MovesEncoder(int controller) const {
  return (controller >= 20 && controller <= 27) || (controller >= 32 && controller <= 39);
}

}  // namespace trimvane
