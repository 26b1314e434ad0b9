// The factory memory of the simulated controllers, laid out by the same
// vocabulary the application reads it with: key and controller codes at the
// positions of the model's key bank layout, codes taken from the Mackie
// Control and HUI tables, LEDs from the model's index tables, encoder
// settings at the model's ring positions, names through the preset slot's
// own codec.
#include "sim/SimFactory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "link/PresetElement.h"
#include "model/LedRingElement.h"
#include "model/Models.h"
#include "vocabulary/HUIKey.h"
#include "vocabulary/KeyBankLayout.h"
#include "vocabulary/KeyIndices.h"
#include "vocabulary/KeyShared.h"
#include "vocabulary/MidiListElement.h"

namespace trimvane::sim {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Eight = std::array<std::uint8_t, 8>;

// A key function of a factory preset: the Mackie Control function it sends
// in a Mackie preset, the HUI zone and port it sends in a HUI preset. Its
// LED, where it has one, lights on the same function in either protocol.
struct KeyFunction {
  // Index of the key in the model's key bank: it picks the code and options bytes that presetBank
  // writes, and the LED that ledOf looks up.
  std::uint8_t key;
  std::string mackie;
  // Packed by huiCode as zone times 8 plus port, so a port must stay within 0 to 7 or it would run
  // into the zone bits; zone 14, port 3 gives 115.
  std::uint8_t huiZone, huiPort;
};

// A controller of a factory preset: the Mackie Control function it sends
// (none: plain MIDI, its own number), and whether it is a V-Pot (Mackie
// steps, its ring following the preset's protocol, lit by its "Leds" row).
struct ControllerFunction {
  std::uint8_t controller;
  std::string mackie;
  // A V-Pot sends in Mackie encoder mode, and its ring mode comes from the preset's protocol;
  // `ring` is used only for controllers that are not V-Pots.
  bool vPot = false;
  RingLedMode ring = RingLedMode::normalFullStep;
};

// Options byte: the message type in bits 0 to 3, the double-click switch in
// bit 4, an encoder's send mode in bits 5 to 7.
constexpr std::uint8_t options(MidiMessageTypeKnob type, EncoderSendMode send = EncoderSendMode{}) {
  // The double-click bit 4 is never set here. The type is or-ed in unmasked, so it has to fit in
  // bits 0 to 3.
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(type) | static_cast<std::uint8_t>(send) << 5);
}

// Eight functions of one kind, one per channel strip: strip n in HUI zone n - 1.
void perStrip(std::vector<KeyFunction>& out, const Eight& keys, std::string_view mackie, std::uint8_t huiPort) {
  // Strip index n runs from 0 to 7 and the name gets n + 1: strip 0 with "Select " becomes "Select
  // 1" in HUI zone 0 on the given port.
  for (std::uint8_t n = 0; n < 8; ++n)
    out.push_back({keys[n], std::string(mackie) + std::to_string(n + 1), n, huiPort});
}

// Eight functions in one HUI zone, ports 0 to 7.
void inZone(std::vector<KeyFunction>& out, const Eight& keys, std::string_view mackie, std::uint8_t huiZone) {
  // The names run F1 to F8, and every key shares the same zone.
  for (std::uint8_t n = 0; n < 8; ++n)
    out.push_back({keys[n], std::string(mackie) + std::to_string(n + 1), huiZone, n});
}

template <typename C>
std::vector<KeyFunction> transportKeys() {
  // The transport keys both models share. C supplies each model's key numbers. Every Mackie name
  // must match a DisplayName in KeyShared::MackieKeys exactly, or mackieRow aborts.
  return {
      {C::KeyStop, "STOP", 14, 3},
      {C::KeyPlay, "PLAY", 14, 4},
      {C::KeyRecord, "RECORD", 14, 5},
      {C::KeySkipBack, "REWIND", 14, 1},
      {C::KeySkipForward, "FAST FWD", 14, 2},
      {C::KeyBankLeft, "FADER BANKS: BANK Left", 10, 1},
      {C::KeyBankRight, "FADER BANKS: BANK Right", 10, 3},
      {C::KeyLoop, "CYCLE", 15, 3},
      {C::KeyMetronome, "CLICK", 29, 2},
      {C::KeyAssignable1, "User Switch A", 29, 0},
      {C::KeyAssignable2, "User Switch B", 29, 1},
      {C::KeyMagic, "SHIFT", 8, 1},
      {C::KeyEQShift, "OPTION", 8, 5},
  };
}

const std::vector<KeyFunction>& kelmKeys() {
  // A function-local static built by an immediately called lambda: it is built once on the first
  // call, and every later call returns the same vector.
  static const std::vector<KeyFunction> keys = [] {
    using K = KelmConsts;
    auto f = transportKeys<K>();
    inZone(f, {K::KeyButton1, K::KeyButton2, K::KeyButton3, K::KeyButton4, K::KeyButton5, K::KeyButton6,
               K::KeyButton7, K::KeyButton8},
           "F", 27);
    perStrip(f, {K::KeySelect1, K::KeySelect2, K::KeySelect3, K::KeySelect4, K::KeySelect5, K::KeySelect6,
                 K::KeySelect7, K::KeySelect8},
             "Select ", 1);
    perStrip(f, {K::KeyRec1, K::KeyRec2, K::KeyRec3, K::KeyRec4, K::KeyRec5, K::KeyRec6, K::KeyRec7, K::KeyRec8},
             "Record ", 7);
    perStrip(f, {K::KeyMute1, K::KeyMute2, K::KeyMute3, K::KeyMute4, K::KeyMute5, K::KeyMute6, K::KeyMute7,
                 K::KeyMute8},
             "Mute ", 2);
    perStrip(f, {K::KeyFaderTouch1, K::KeyFaderTouch2, K::KeyFaderTouch3, K::KeyFaderTouch4, K::KeyFaderTouch5,
                 K::KeyFaderTouch6, K::KeyFaderTouch7, K::KeyFaderTouch8},
             "Touch ", 0);
    // The north and south assignable clicks take strips 1 to 4 and 5 to 8, so each sends its
    // strip's V-Select on HUI port 5.
    perStrip(f, {K::KeyAssignableNorth1Click, K::KeyAssignableNorth2Click, K::KeyAssignableNorth3Click,
                 K::KeyAssignableNorth4Click, K::KeyAssignableSouth5Click, K::KeyAssignableSouth6Click,
                 K::KeyAssignableSouth7Click, K::KeyAssignableSouth8Click},
             "V-Select ", 5);
    return f;
  }();
  return keys;
}

const std::vector<KeyFunction>& vornKeys() {
  static const std::vector<KeyFunction> keys = [] {
    using V = VornConsts;
    auto f = transportKeys<V>();
    // Keys only the second model has, each with its own zone and port.
    f.push_back({V::KeyModePan, "ASSIGNMENT: PAN/SURROUND", 11, 2});
    f.push_back({V::KeyModeEQ, "ASSIGNMENT: EQ", 28, 0});
    f.push_back({V::KeyModeSend, "ASSIGNMENT: SEND", 11, 7});
    f.push_back({V::KeyModeFX, "ASSIGNMENT: PLUG-IN", 23, 0});
    f.push_back({V::KeyVolClick, "Scrub", 13, 5});
    perStrip(f, {V::KeySolo1, V::KeySolo2, V::KeySolo3, V::KeySolo4, V::KeySolo5, V::KeySolo6, V::KeySolo7,
                 V::KeySolo8},
             "Solo ", 3);
    perStrip(f, {V::KeyMute1, V::KeyMute2, V::KeyMute3, V::KeyMute4, V::KeyMute5, V::KeyMute6, V::KeyMute7,
                 V::KeyMute8},
             "Mute ", 2);
    perStrip(f, {V::KeyRec1, V::KeyRec2, V::KeyRec3, V::KeyRec4, V::KeyRec5, V::KeyRec6, V::KeyRec7, V::KeyRec8},
             "Record ", 7);
    perStrip(f, {V::KeySelect1, V::KeySelect2, V::KeySelect3, V::KeySelect4, V::KeySelect5, V::KeySelect6,
                 V::KeySelect7, V::KeySelect8},
             "Select ", 1);
    perStrip(f, {V::KeyFaderTouch1, V::KeyFaderTouch2, V::KeyFaderTouch3, V::KeyFaderTouch4, V::KeyFaderTouch5,
                 V::KeyFaderTouch6, V::KeyFaderTouch7, V::KeyFaderTouch8},
             "Touch ", 0);
    perStrip(f, {V::KeyPot1Click, V::KeyPot2Click, V::KeyPot3Click, V::KeyPot4Click, V::KeyPot5Click,
                 V::KeyPot6Click, V::KeyPot7Click, V::KeyPot8Click},
             "V-Select ", 5);
    return f;
  }();
  return keys;
}

const std::vector<ControllerFunction>& kelmControllers() {
  static const std::vector<ControllerFunction> controllers = [] {
    using K = KelmConsts;
    std::vector<ControllerFunction> c;
    // Every controller number of the model starts as plain MIDI, with an empty Mackie name and the
    // default ring.
    for (auto cc : K::Controllers) c.push_back({cc, {}});
    // Replaces the entry with number cc. The find_if result is dereferenced without a check, so cc
    // must be in Controllers. f.controller is set to cc, so the entry keeps its number.
    auto set = [&](std::uint8_t cc, ControllerFunction f) {
      f.controller = cc;
      *std::find_if(c.begin(), c.end(), [&](const auto& x) { return x.controller == cc; }) = f;
    };
    set(K::CcJog, {0, "Jog Wheel"});
    set(K::CcPedalExpression, {0, "External Controller"});
    set(K::CcPan, {0, {}, false, RingLedMode::panFullStep});
    set(K::CcPanPressed, {0, {}, false, RingLedMode::panFullStep});
    const Eight pots{K::CcAssignableNorth1, K::CcAssignableNorth2, K::CcAssignableNorth3, K::CcAssignableNorth4,
                     K::CcAssignableSouth5, K::CcAssignableSouth6, K::CcAssignableSouth7, K::CcAssignableSouth8};
    // The eight assignables become "V-Pot 1" to "V-Pot 8". Their "Leds" rows are looked up later
    // in presetBank.
    for (int n = 0; n < 8; ++n) set(pots[static_cast<std::size_t>(n)], {0, "V-Pot " + std::to_string(n + 1), true});
    return c;
  }();
  return controllers;
}

const std::vector<ControllerFunction>& vornControllers() {
  static const std::vector<ControllerFunction> controllers = [] {
    using V = VornConsts;
    std::vector<ControllerFunction> c;
    for (auto cc : V::Controllers) c.push_back({cc, {}});
    auto set = [&](std::uint8_t cc, ControllerFunction f) {
      f.controller = cc;
      *std::find_if(c.begin(), c.end(), [&](const auto& x) { return x.controller == cc; }) = f;
    };
    set(V::CcPedalExpression, {0, "External Controller"});
    const Eight pots{V::CcPot1, V::CcPot2, V::CcPot3, V::CcPot4, V::CcPot5, V::CcPot6, V::CcPot7, V::CcPot8};
    for (int n = 0; n < 8; ++n) set(pots[static_cast<std::size_t>(n)], {0, "V-Pot " + std::to_string(n + 1), true});
    return c;
  }();
  return controllers;
}

// What differs between the models, in one place.
struct FactoryModel {
  const KeyBankLayout& layout;
  const RingBankLayout& rings;
  const std::vector<KeyFunction>& keys;
  const std::vector<ControllerFunction>& controllers;
  // Returns the LED of a key, or nothing for a key without an LED.
  std::optional<std::uint8_t> (*ledOf)(std::uint8_t key);
  // Set by keyCount; presetBank resets each of these key indices before writing the functions.
  int keyCount;  // key indices 0 to keyCount - 1
};

template <typename C>
std::optional<std::uint8_t> ledOf(std::uint8_t key) {
  // A linear search of the model's LED table; a key that is not listed has no LED.
  for (const auto& k : C::KeysWithLed)
    if (k.Key == key) return k.Led;
  return std::nullopt;
}

template <typename C>
int keyCount() {
  // One past the highest key in either table: if the highest listed key is 40, the count is 41 and
  // keys 0 to 40 are reset.
  int top = 0;
  for (const auto& k : C::KeysWithLed) top = std::max(top, static_cast<int>(k.Key));
  for (auto k : C::OtherKeys) top = std::max(top, static_cast<int>(k));
  return top + 1;
}

const FactoryModel& factoryModel(const SimModel& m) {
  // Both statics are built on the first call, whichever model asked for them.
  static const FactoryModel kelm{KelmKeyBank,         Kelm::RingLayout(), kelmKeys(), kelmControllers(),
                                 &ledOf<KelmConsts>, keyCount<KelmConsts>()};
  static const FactoryModel vorn{VornKeyBank,         Vorn::RingLayout(), vornKeys(), vornControllers(),
                                 &ledOf<VornConsts>, keyCount<VornConsts>()};
  // Any family other than Kelm gets the second model's description.
  return m.family == SimModel::Family::Kelm ? kelm : vorn;
}

// Matches on the exact display name. An unknown name prints to stderr and aborts the process, so a
// misspelt name in the tables above stops the run the first time a preset bank is built.
const MackieKey& mackieRow(const std::string& name) {
  for (const auto& row : KeyShared::MackieKeys())
    if (row.DisplayName == name) return row;
  std::fprintf(stderr, "factory preset: no Mackie Control function \"%s\"\n", name.c_str());
  std::abort();
}

// Note-off and controller functions have their own LED tables; note-on, and any value not listed,
// uses the note-on table.
int ledTable(MidiMessageTypeKnob type) {
  switch (type) {
    case MidiMessageTypeKnob::noteOff: return KeyBankLayout::LedTableNoteOff;
    case MidiMessageTypeKnob::controller: return KeyBankLayout::LedTableController;
    case MidiMessageTypeKnob::noteOn: break;
  }
  return KeyBankLayout::LedTableNoteOn;
}

// Zone in the upper bits, port in the low three: zone 10, port 1 gives 81. It is also the index
// into the HUI LED table.
std::uint8_t huiCode(const KeyFunction& f) { return static_cast<std::uint8_t>(f.huiZone << 3 | f.huiPort); }

// The HUI LED table of every factory preset: the LED of each key lights on
// the key's HUI function.
Bytes huiLedTable(const FactoryModel& fm) {
  // Every entry starts with no LED, and only keys that have one are filled. Each huiCode must be
  // below HuiLedTableSize.
  Bytes t(KeyBankLayout::HuiLedTableSize, KeyBankLayout::NoLed);
  for (const auto& f : fm.keys)
    if (auto led = fm.ledOf(f.key)) t[huiCode(f)] = *led;
  return t;
}

Bytes presetBank(const SimModel& m, int preset) {
  const FactoryModel& fm = factoryModel(m);
  const KeyBankLayout& l = fm.layout;
  // The bank starts zeroed. Then the three LED tables are set to "no LED", so only the functions
  // written below light anything.
  Bytes b(static_cast<std::size_t>(m.bankSize), 0x00);
  auto at = [&](int pos) -> std::uint8_t& { return b[static_cast<std::size_t>(pos)]; };
  for (int table : {KeyBankLayout::LedTableNoteOn, KeyBankLayout::LedTableNoteOff, KeyBankLayout::LedTableController})
    std::fill_n(b.begin() + table, KeyBankLayout::LedTableSize, KeyBankLayout::NoLed);

  // Presets alternate: even numbers are Mackie, odd numbers are HUI.
  const bool mackie = FactoryPresetProtocol(preset) == MidiProtocol::mackie;
  const std::uint8_t none = mackie ? MidiListElement::None : HUIKey::NoneCode;
  // Every key index first gets "no function" with note-on options, so keys without a factory
  // function still hold defined bytes; the loop below then overwrites the keys that have one.
  for (int k = 0; k < fm.keyCount; ++k) {
    const auto key = static_cast<std::uint8_t>(k);
    at(l.CodeByte(key, false)) = none;
    at(l.OptionsByte(key, false)) = options(MidiMessageTypeKnob::noteOn);
  }
  for (const auto& f : fm.keys) {
    const MackieKey& row = mackieRow(f.mackie);
    // A Mackie preset sends the row's code and message type. A HUI preset sends the packed zone
    // and port as a note-on.
    at(l.CodeByte(f.key, false)) = mackie ? row.CorrespondingMidiCode : huiCode(f);
    at(l.OptionsByte(f.key, false)) =
        options(mackie ? row.CorrespondingMidiMessageType : MidiMessageTypeKnob::noteOn);
    // The LED entry is always placed by the Mackie row's type and code, even in a HUI preset. This
    // is how an LED lights on the same function in either protocol.
    if (auto led = fm.ledOf(f.key)) at(ledTable(row.CorrespondingMidiMessageType) + row.CorrespondingMidiCode) = *led;
  }

  // All 64 controller positions are reset to "no function", with controller type and normal send
  // mode, before the model's controllers are written.
  for (std::uint8_t cc = 0; cc < 64; ++cc) {
    at(l.CodeByte(cc, true)) = MidiListElement::None;
    at(l.OptionsByte(cc, true)) = options(MidiMessageTypeKnob::controller, EncoderSendMode::normal);
  }
  const RingLedMode potRing = mackie ? RingLedMode::mackie : RingLedMode::hui;
  // Gives the ring mode of a controller number: a V-Pot follows the protocol, other listed
  // controllers keep their own mode, and unlisted numbers get normal full step.
  auto ringOf = [&](int id) {
    for (const auto& c : fm.controllers)
      if (c.controller == id) return c.vPot ? potRing : c.ring;
    return RingLedMode::normalFullStep;
  };
  for (const auto& c : fm.controllers) {
    // A plain controller sends its own number; a Mackie function sends that row's code.
    at(l.CodeByte(c.controller, true)) = c.mackie.empty() ? c.controller : mackieRow(c.mackie).CorrespondingMidiCode;
    at(l.OptionsByte(c.controller, true)) =
        options(MidiMessageTypeKnob::controller, c.vPot ? EncoderSendMode::mackie : EncoderSendMode::normal);
    // A V-Pot's ring is lit by its "Leds" controller; the controller's own
    // number is its LED.
    if (c.vPot) at(KeyBankLayout::LedTableController + mackieRow(c.mackie + " Leds").CorrespondingMidiCode) = c.controller;
  }
  // Each ring-mode range includes both ends, and each id's mode is stored at base + id.
  for (const auto& r : fm.rings.ringModes)
    for (int id = r.fromId; id <= r.toId; ++id) at(r.base + id) = static_cast<std::uint8_t>(ringOf(id));
  // Enable bits are or-ed in, which keeps any bits already set in that byte.
  for (const auto& e : fm.rings.enableBits) at(e.byte) = static_cast<std::uint8_t>(at(e.byte) | 1 << e.bit);

  // A negative offset means the layout keeps no HUI LED table in its preset banks.
  if (l.HuiLedTableOffset >= 0) {
    const Bytes hui = huiLedTable(fm);
    std::copy(hui.begin(), hui.end(), b.begin() + l.HuiLedTableOffset);
  }
  return b;
}

// Each name goes through PresetElement's own encoding and lands at presetNameStart + p ×
// presetNameStride; preset 2 starts two strides in. All other bytes stay zero.
Bytes namesBank(const SimModel& m) {
  Bytes b(static_cast<std::size_t>(m.bankSize), 0x00);
  for (int p = 0; p < m.presetCount; ++p) {
    PresetElement slot;
    slot.SetName(FactoryPresetName(p));
    std::copy(slot.EncodedName().begin(), slot.EncodedName().end(),
              b.begin() + m.presetNameStart + p * m.presetNameStride);
  }
  return b;
}

// The first model's banks of HUI LED tables, four presets to a bank.
constexpr std::array<HuiBlockPlace, 15> kKelmHuiBlocks{{
    {18, 0}, {18, 256}, {18, 512}, {18, 768},  // presets 0 to 3
    {19, 0}, {19, 256}, {19, 768}, {19, 512},  // 4 to 7
    {20, 0}, {20, 256}, {20, 768}, {20, 512},  // 8 to 11
    {21, 0}, {21, 256}, {21, 512},             // 12 to 14
}};

// Only the first model keeps HUI LED tables in separate banks. Bytes outside the placed tables
// hold "no LED"; for example bank 21 carries three tables, at 0, 256 and 512.
std::optional<Bytes> huiBlocksBank(const SimModel& m, std::uint8_t number) {
  if (m.family != SimModel::Family::Kelm) return std::nullopt;
  Bytes b(static_cast<std::size_t>(m.bankSize), KeyBankLayout::NoLed);
  bool any = false;
  const Bytes hui = huiLedTable(factoryModel(m));
  for (const auto& place : kKelmHuiBlocks)
    if (place.bank == number) {
      std::copy(hui.begin(), hui.end(), b.begin() + place.offset);
      any = true;
    }
  // A number with no table placed in it is not a HUI block bank, so FactoryBank falls through to
  // unknownBank.
  if (!any) return std::nullopt;
  return b;
}

// Varied bytes, different in every chunk and every bank.
Bytes unknownBank(std::uint8_t number, int size) {
  Bytes b(static_cast<std::size_t>(size));
  // The result wraps to 8 bits. Number 1 gives 31 at i = 0 and 38 at i = 1. At i = 256, 31 + 1792
  // + 1 = 1824 wraps to 32, so the chunk index shifts the pattern. At the same i, consecutive bank
  // numbers differ by 31 (mod 256).
  for (int i = 0; i < size; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number * 31 + i * 7 + (i >> 8));
  return b;
}

}  // namespace

// Display numbers count from 1: preset 0 is "Preset 1".
std::string FactoryPresetName(int preset) { return "Preset " + std::to_string(preset + 1); }

MidiProtocol FactoryPresetProtocol(int preset) { return preset % 2 == 0 ? MidiProtocol::mackie : MidiProtocol::hui; }

HuiBlockPlace KelmHuiBlockPlace(int preset) {
  // A preset outside the table falls back to the first place instead of failing.
  if (preset < 0 || preset >= static_cast<int>(kKelmHuiBlocks.size())) return kKelmHuiBlocks[0];
  return kKelmHuiBlocks[static_cast<std::size_t>(preset)];
}

std::vector<std::uint8_t> FactoryBank(const SimModel& model, std::uint8_t number) {
  // The checks run in order, so a number below presetCount is always a preset bank, whatever the
  // other bank numbers are.
  if (number < model.presetCount) return presetBank(model, number);
  if (number == model.presetNamesBank) return namesBank(model);
  if (number == model.lowSettingsBank || number == model.settingsBank)
    return Bytes(static_cast<std::size_t>(model.bankSize), 0x00);
  if (auto b = huiBlocksBank(model, number)) return *b;
  return unknownBank(number, model.bankSize);
}

std::vector<std::uint8_t> SimController::plausibleBank(std::uint8_t number, int size) {
  // Picks the first model whose bank size matches, trying Kelm before Vorn; a size neither model
  // has gets unknownBank's bytes.
  for (const SimModel& m : {SimModel::Kelm(), SimModel::Vorn()})
    if (m.bankSize == size) return FactoryBank(m, number);
  return unknownBank(number, size);
}

}  // namespace trimvane::sim
