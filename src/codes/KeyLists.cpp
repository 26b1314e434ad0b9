/*
 * Turns fixed descriptions of each model's controls into the flat element lists that the code
 * editors show. kelmGroups and vornGroups each return ten groups of Rows, built from constant key,
 * LED and controller indices in display order. build walks the groups in order and emits one group
 * element per group, then one element per row, made by the caller's factory. The public builders
 * first check that the byte images are long enough. Their factories pick a keyed element with or
 * without an LED from each row's led field. The first model's list comes to 173 rows plus 10 group
 * elements, 183 in all; the second's to 143 plus 10, 153.
 */
#include "codes/KeyLists.h"

#include <optional>
#include <string>

#include "platform/Localisation.h"
#include "vocabulary/KeyIndices.h"

namespace trimvane {

namespace {

// Marks a row without an LED. Every real LED index comes from a uint8_t constant in the range 0 to
// 255, so -1 never collides with one.
constexpr int kNoLed = -1;

// One key row as the lists describe it.
struct Row {
  std::string name;
  // Key index, or the controller number for encoder rows; the factories pass it on unchanged.
  std::uint8_t index = 0;
  // An int rather than a uint8_t so that kNoLed fits. The factories cast it back to uint8_t only
  // when it is not kNoLed. Encoder rows set it to the same number as index.
  int led = kNoLed;          // LED index, or kNoLed
  bool encoder = false;      // the index is a controller index
  // Goes into KeyRowLabels as its third field. The second model's four Mode keys and the first
  // model's eight numbered buttons carry it, among others.
  bool maybeMissing = false;
  // Set on every row of a double-click group, whether the row comes from addEight or from
  // doubleClickRows.
  bool doubleClick = false;
};

// A header title and its rows; build turns the title into one group element placed before the
// rows.
struct Group {
  std::string title;
  std::vector<Row> rows;
};

// Localised text for a key; it feeds group titles and the second model's pot prefix.
std::string text(const char* key) { return platform::text(key); }
// titled("Transport", s) gives "Transport (" followed by s and ")".
std::string titled(const char* head, const std::string& localised) { return std::string(head) + " (" + localised + ")"; }
// numbered("Select ", 3) gives "Select 3". With an empty head, as for the first model's buttons,
// only the digit remains.
std::string numbered(const char* head, int n) { return std::string(head) + std::to_string(n); }

// Rows for "<head>1" to "<head>8" from parallel arrays of constants.
template <typename Keys>
void addEight(std::vector<Row>& rows, const char* head, const Keys& keys, const std::uint8_t* leds, bool encoder,
              bool maybeMissing, bool doubleClick) {
  // keys must hold at least eight entries, and so must leds when it is not null. A null leds gives
  // every row kNoLed, as for Fader Touch and all double-click blocks. Names run from head1 to
  // head8 because i starts at 0.
  for (int i = 0; i < 8; ++i)
    rows.push_back({numbered(head, i + 1), keys[static_cast<std::size_t>(i)],
                    leds != nullptr ? leds[i] : kNoLed, encoder, maybeMissing, doubleClick});
}

// The same rows again as the double-click functions of their keys, without
// LEDs.
std::vector<Row> doubleClickRows(const std::vector<Row>& rows, std::initializer_list<std::uint8_t> keys) {
  // Pairs rows with keys by position, so the n-th row gets the n-th double-click key. Surplus rows
  // are cut off by the break, and surplus keys are never reached. The first model passes 21 of
  // each, the second 12.
  std::vector<Row> out;
  auto key = keys.begin();
  for (const Row& r : rows) {
    if (key == keys.end()) break;
    // Only the name is kept. encoder and maybeMissing are cleared, so Shift and the numbered
    // buttons lose their maybe-missing mark in the double-click group.
    out.push_back({r.name, *key++, kNoLed, false, false, true});
  }
  return out;
}

template <typename Element, typename Make>
std::vector<Element> build(const std::vector<Group>& groups, Make make) {
  std::vector<Element> list;
  // One slot per group header plus one per row, so the vector never grows past the reserve; for
  // the first model that is 10 + 173 = 183.
  std::size_t size = groups.size();
  for (const Group& g : groups) size += g.rows.size();
  list.reserve(size);
  for (const Group& g : groups) {
    list.push_back(Element::Group(g.title));
    for (const Row& r : g.rows) {
      // Each row's labels carry its group's title alongside its own name and flags.
      const KeyRowLabels labels{r.name, g.title, r.maybeMissing, r.doubleClick};
      std::optional<Element> e = make(r, labels);
      // A bank too short for one row is too short for the list.
      if (!e) return {};
      list.push_back(std::move(*e));
    }
  }
  return list;
}

// ----- first model -----

std::vector<Group> kelmGroups() {
  using K = KelmConsts;
  // Groups are pushed in display order, and the order of the pushes is the order of the headers in
  // the table.
  std::vector<Group> groups;

  Group transport{"Transport", {}};
  const char* names[] = {"Stop",     "Play",      "Record",       "Skip Back",    "Skip Forward", "Bank Left",
                         "Bank Right", "Loop",    "Metronome",    "Assignable 1", "Assignable 2", "Magic"};
  const std::uint8_t keys[] = {K::KeyStop,       K::KeyPlay,        K::KeyRecord,     K::KeySkipBack,
                               K::KeySkipForward, K::KeyBankLeft,   K::KeyBankRight,  K::KeyLoop,
                               K::KeyMetronome,  K::KeyAssignable1, K::KeyAssignable2, K::KeyMagic};
  const std::uint8_t leds[] = {K::LedStop,       K::LedPlay,        K::LedRecord,     K::LedSkipBack,
                               K::LedSkipForward, K::LedBankLeft,   K::LedBankRight,  K::LedLoop,
                               K::LedMetronome,  K::LedAssignable1, K::LedAssignable2, K::LedMagic};
  // names, keys and leds are parallel arrays, so entry i of each describes one key. All three must
  // keep the same order and hold 12 entries.
  for (int i = 0; i < 12; ++i) transport.rows.push_back({names[i], keys[i], leds[i], false, false, false});
  // Shift follows the 12 named keys and is marked as possibly missing.
  transport.rows.push_back({"Shift", K::KeyEQShift, K::LedEQShift, false, true, false});
  const std::uint8_t buttons[] = {K::KeyButton1, K::KeyButton2, K::KeyButton3, K::KeyButton4,
                                  K::KeyButton5, K::KeyButton6, K::KeyButton7, K::KeyButton8};
  const std::uint8_t buttonLeds[] = {K::LedButton1, K::LedButton2, K::LedButton3, K::LedButton4,
                                     K::LedButton5, K::LedButton6, K::LedButton7, K::LedButton8};
  // With an empty head the eight buttons are named "1" to "8", and all of them are marked possibly
  // missing.
  addEight(transport.rows, "", buttons, buttonLeds, false, true, false);
  groups.push_back(transport);

  // The 21 double-click keys follow the order of the 21 transport rows above: 12 named keys,
  // Shift, then buttons 1 to 8. A key out of place would be labelled with another key's name.
  groups.push_back({titled("Transport", text("sDoubleClick")),
                    doubleClickRows(transport.rows,
                                    {K::KeyStopDbl, K::KeyPlayDbl, K::KeyRecordDbl, K::KeySkipBackDbl,
                                     K::KeySkipForwardDbl, K::KeyBankLeftDbl, K::KeyBankRightDbl, K::KeyLoopDbl,
                                     K::KeyMetronomeDbl, K::KeyAssignable1Dbl, K::KeyAssignable2Dbl, K::KeyMagicDbl,
                                     K::KeyEQShiftDbl, K::KeyButton1Dbl, K::KeyButton2Dbl, K::KeyButton3Dbl,
                                     K::KeyButton4Dbl, K::KeyButton5Dbl, K::KeyButton6Dbl, K::KeyButton7Dbl,
                                     K::KeyButton8Dbl})});

  const std::uint8_t select[] = {K::KeySelect1, K::KeySelect2, K::KeySelect3, K::KeySelect4,
                                 K::KeySelect5, K::KeySelect6, K::KeySelect7, K::KeySelect8};
  const std::uint8_t selectLed[] = {K::LedSelect1, K::LedSelect2, K::LedSelect3, K::LedSelect4,
                                    K::LedSelect5, K::LedSelect6, K::LedSelect7, K::LedSelect8};
  const std::uint8_t rec[] = {K::KeyRec1, K::KeyRec2, K::KeyRec3, K::KeyRec4,
                              K::KeyRec5, K::KeyRec6, K::KeyRec7, K::KeyRec8};
  const std::uint8_t recLed[] = {K::LedRec1, K::LedRec2, K::LedRec3, K::LedRec4,
                                 K::LedRec5, K::LedRec6, K::LedRec7, K::LedRec8};
  const std::uint8_t mute[] = {K::KeyMute1, K::KeyMute2, K::KeyMute3, K::KeyMute4,
                               K::KeyMute5, K::KeyMute6, K::KeyMute7, K::KeyMute8};
  const std::uint8_t muteLed[] = {K::LedMute1, K::LedMute2, K::LedMute3, K::LedMute4,
                                  K::LedMute5, K::LedMute6, K::LedMute7, K::LedMute8};
  const std::uint8_t touch[] = {K::KeyFaderTouch1, K::KeyFaderTouch2, K::KeyFaderTouch3, K::KeyFaderTouch4,
                                K::KeyFaderTouch5, K::KeyFaderTouch6, K::KeyFaderTouch7, K::KeyFaderTouch8};
  Group fader{"Fader", {}};
  addEight(fader.rows, "Select ", select, selectLed, false, false, false);
  addEight(fader.rows, "Rec ", rec, recLed, false, false, false);
  addEight(fader.rows, "Mute ", mute, muteLed, false, false, false);
  // Fader touch has no LEDs, hence the null LED array.
  addEight(fader.rows, "Fader Touch ", touch, nullptr, false, false, false);
  groups.push_back(fader);

  const std::uint8_t muteDbl[] = {K::KeyMute1Dbl, K::KeyMute2Dbl, K::KeyMute3Dbl, K::KeyMute4Dbl,
                                  K::KeyMute5Dbl, K::KeyMute6Dbl, K::KeyMute7Dbl, K::KeyMute8Dbl};
  const std::uint8_t recDbl[] = {K::KeyRec1Dbl, K::KeyRec2Dbl, K::KeyRec3Dbl, K::KeyRec4Dbl,
                                 K::KeyRec5Dbl, K::KeyRec6Dbl, K::KeyRec7Dbl, K::KeyRec8Dbl};
  const std::uint8_t selectDbl[] = {K::KeySelect1Dbl, K::KeySelect2Dbl, K::KeySelect3Dbl, K::KeySelect4Dbl,
                                    K::KeySelect5Dbl, K::KeySelect6Dbl, K::KeySelect7Dbl, K::KeySelect8Dbl};
  Group faderDbl{titled("Fader", text("sDoubleClick")), {}};
  // Double-click blocks come in the order Mute, Rec, Select, unlike the single-click group's
  // Select, Rec, Mute.
  addEight(faderDbl.rows, "Mute (Solo) ", muteDbl, nullptr, false, false, true);
  addEight(faderDbl.rows, "Rec. (Listen) ", recDbl, nullptr, false, false, true);
  addEight(faderDbl.rows, "Select (Options) ", selectDbl, nullptr, false, false, true);
  groups.push_back(faderDbl);

  // Entries with encoder set take controller numbers (pedal expression, jog, shuttle); the rest
  // are keys. None has an LED.
  groups.push_back({text("sMisc"),
                    {{"Pedal (Expression)", K::CcPedalExpression, kNoLed, true, false, false},
                     {"Pedal (Sustain)", K::KeyPedalSustain, kNoLed, false, false, false},
                     {"Jog (Encoder)", K::CcJog, kNoLed, true, false, false},
                     {"Jog Right (Knob)", K::KeyJogRight, kNoLed, false, true, false},
                     {"Jog Left (Knob)", K::KeyJogLeft, kNoLed, false, true, false},
                     {"Shuttle", K::CcShuttle, kNoLed, true, true, false}}});

  Group shuttle{titled("Shuttle", text("tJogShutDlgKnobFunc")), {}};
  const std::uint8_t positions[] = {K::KeyShuttlePlus7,  K::KeyShuttlePlus6,  K::KeyShuttlePlus5,
                                    K::KeyShuttlePlus4,  K::KeyShuttlePlus3,  K::KeyShuttlePlus2,
                                    K::KeyShuttlePlus1,  K::KeyShuttle0,      K::KeyShuttleMinus1,
                                    K::KeyShuttleMinus2, K::KeyShuttleMinus3, K::KeyShuttleMinus4,
                                    K::KeyShuttleMinus5, K::KeyShuttleMinus6, K::KeyShuttleMinus7};
  // step runs from 7 down to -7 while i runs from 0 to 14 over positions. That gives 15 rows:
  // "Shuttle +7" to "Shuttle +1", "Shuttle 0", then "Shuttle -1" to "Shuttle -7". to_string
  // supplies the minus sign, so only positive steps need the explicit plus.
  for (int step = 7, i = 0; step >= -7; --step, ++i) {
    const std::string name =
        step > 0 ? "Shuttle +" + std::to_string(step) : "Shuttle " + std::to_string(step);
    shuttle.rows.push_back({name, positions[i], kNoLed, false, true, false});
  }
  groups.push_back(shuttle);

  const std::uint8_t faders[] = {K::CcFader1, K::CcFader2, K::CcFader3, K::CcFader4,
                                 K::CcFader5, K::CcFader6, K::CcFader7, K::CcFader8};
  Group asCc{"Fader as CC", {}};
  // The same array serves as keys and LEDs, so each fader row's LED index equals its controller
  // number.
  addEight(asCc.rows, "Fader ", faders, faders, true, true, false);
  groups.push_back(asCc);

  Group rotate{titled("Encoder", text("sRotate")), {}};
  // Each encoder row uses its controller number both as index and as LED index, and is flagged as
  // an encoder.
  auto rot = [&rotate](const char* name, std::uint8_t cc, bool maybeMissing) {
    rotate.rows.push_back({name, cc, cc, true, maybeMissing, false});
  };
  rot("Volume", K::CcVolume, true);
  rot("Volume Pressed", K::CcVolumePressed, true);
  rot("Pan", K::CcPan, false);
  rot("Pan Pressed", K::CcPanPressed, true);
  rot("Assignable North 1 / Up", K::CcAssignableNorth1, false);
  rot("Assignable North 2 / Down", K::CcAssignableNorth2, true);
  rot("Assignable North 3", K::CcAssignableNorth3, true);
  rot("Assignable North 4", K::CcAssignableNorth4, true);
  rot("Assignable South 5 / Up", K::CcAssignableSouth5, false);
  rot("Assignable South 6 / Down", K::CcAssignableSouth6, true);
  rot("Assignable South 7", K::CcAssignableSouth7, true);
  rot("Assignable South 8", K::CcAssignableSouth8, true);
  const std::uint8_t freq[] = {K::CcEQ1Freq, K::CcEQ2Freq, K::CcEQ3Freq, K::CcEQ4Freq};
  const std::uint8_t gain[] = {K::CcEQ1Gain, K::CcEQ2Gain, K::CcEQ3Gain, K::CcEQ4Gain};
  const std::uint8_t width[] = {K::CcEQ1Width, K::CcEQ2Width, K::CcEQ3Width, K::CcEQ4Width};
  // The temporary name string lives until the end of the call, and by then the Row has copied it
  // into its own string. The rows go Freq 1-4, Gain 1-4, Width 1-4, and only the four Freq rows
  // lack the maybe-missing mark.
  for (int i = 0; i < 4; ++i) rot(("EQ " + std::to_string(i + 1) + " Freq / Up").c_str(), freq[i], false);
  for (int i = 0; i < 4; ++i) rot(("EQ " + std::to_string(i + 1) + " Gain / Down").c_str(), gain[i], true);
  for (int i = 0; i < 4; ++i) rot(("EQ " + std::to_string(i + 1) + " Width").c_str(), width[i], true);
  groups.push_back(rotate);

  // Click rows are keys without LEDs. Vol, Pan, the two "/ Main" rows and the four EQ clicks are
  // the ones not marked possibly missing.
  groups.push_back({"Encoder (Click)",
                    {{"Vol", K::KeyVolClick, kNoLed, false, false, false},
                     {"Pan", K::KeyPanClick, kNoLed, false, false, false},
                     {"Assignable North 1 / Main", K::KeyAssignableNorth1Click, kNoLed, false, false, false},
                     {"Assignable North 2", K::KeyAssignableNorth2Click, kNoLed, false, true, false},
                     {"Assignable North 3", K::KeyAssignableNorth3Click, kNoLed, false, true, false},
                     {"Assignable North 4", K::KeyAssignableNorth4Click, kNoLed, false, true, false},
                     {"Assignable South 5 / Main", K::KeyAssignableSouth5Click, kNoLed, false, false, false},
                     {"Assignable South 6", K::KeyAssignableSouth6Click, kNoLed, false, true, false},
                     {"Assignable South 7", K::KeyAssignableSouth7Click, kNoLed, false, true, false},
                     {"Assignable South 8", K::KeyAssignableSouth8Click, kNoLed, false, true, false},
                     {"EQ 1", K::KeyEQ1Click, kNoLed, false, false, false},
                     {"EQ 2", K::KeyEQ2Click, kNoLed, false, false, false},
                     {"EQ 3", K::KeyEQ3Click, kNoLed, false, false, false},
                     {"EQ 4", K::KeyEQ4Click, kNoLed, false, false, false}}});

  // Double-click has one row each for North and South rather than one per knob, giving 8 rows
  // against 14 single-click rows.
  groups.push_back({titled("Encoder", text("sDoubleClick")),
                    {{"Vol", K::KeyVolClickDbl, kNoLed, false, false, true},
                     {"Pan", K::KeyPanClickDbl, kNoLed, false, false, true},
                     {"Assignable North", K::KeyAssignableNorthClickDbl, kNoLed, false, false, true},
                     {"Assignable South", K::KeyAssignableSouthClickDbl, kNoLed, false, false, true},
                     {"EQ 1", K::KeyEQ1ClickDbl, kNoLed, false, false, true},
                     {"EQ 2", K::KeyEQ2ClickDbl, kNoLed, false, false, true},
                     {"EQ 3", K::KeyEQ3ClickDbl, kNoLed, false, false, true},
                     {"EQ 4", K::KeyEQ4ClickDbl, kNoLed, false, false, true}}});
  return groups;
}

// ----- second model -----

std::vector<Group> vornGroups() {
  using V = VornConsts;
  std::vector<Group> groups;

  Group transport{"Transport", {}};
  // Parallel arrays again, 12 entries each. There is no Skip Back or Skip Forward, and the four
  // Mode keys sit at positions 7 to 10.
  const char* names[] = {"Stop", "Play", "Record", "Bank Left", "Bank Right", "Loop", "Metronome",
                         "Mode: Pan", "Mode: EQ", "Mode: Send", "Mode: FX", "Magic *"};
  const std::uint8_t keys[] = {V::KeyStop,    V::KeyPlay,    V::KeyRecord,  V::KeyBankLeft,
                               V::KeyBankRight, V::KeyLoop,  V::KeyMetronome, V::KeyModePan,
                               V::KeyModeEQ,  V::KeyModeSend, V::KeyModeFX, V::KeyMagic};
  const std::uint8_t leds[] = {V::LedStop,    V::LedPlay,    V::LedRecord,  V::LedBankLeft,
                               V::LedBankRight, V::LedLoop,  V::LedMetronome, V::LedModePan,
                               V::LedModeEQ,  V::LedModeSend, V::LedModeFX, V::LedMagic};
  // The asterisk of "Magic *" is part of the key's name, not the mark of a
  // control that may be missing.
  for (int i = 0; i < 12; ++i) transport.rows.push_back({names[i], keys[i], leds[i], false, i >= 7 && i <= 10, false});
  groups.push_back(transport);
  // The twelve double-click keys match the twelve transport rows one to one.
  groups.push_back({titled("Transport", text("sDoubleClick")),
                    doubleClickRows(transport.rows,
                                    {V::KeyStopDbl, V::KeyPlayDbl, V::KeyRecordDbl, V::KeyBankLeftDbl,
                                     V::KeyBankRightDbl, V::KeyLoopDbl, V::KeyMetronomeDbl, V::KeyModePanDbl,
                                     V::KeyModeEQDbl, V::KeyModeSendDbl, V::KeyModeFXDbl, V::KeyMagicDbl})});

  const std::uint8_t select[] = {V::KeySelect1, V::KeySelect2, V::KeySelect3, V::KeySelect4,
                                 V::KeySelect5, V::KeySelect6, V::KeySelect7, V::KeySelect8};
  const std::uint8_t selectLed[] = {V::LedSelect1, V::LedSelect2, V::LedSelect3, V::LedSelect4,
                                    V::LedSelect5, V::LedSelect6, V::LedSelect7, V::LedSelect8};
  const std::uint8_t rec[] = {V::KeyRec1, V::KeyRec2, V::KeyRec3, V::KeyRec4,
                              V::KeyRec5, V::KeyRec6, V::KeyRec7, V::KeyRec8};
  const std::uint8_t recLed[] = {V::LedRec1, V::LedRec2, V::LedRec3, V::LedRec4,
                                 V::LedRec5, V::LedRec6, V::LedRec7, V::LedRec8};
  const std::uint8_t mute[] = {V::KeyMute1, V::KeyMute2, V::KeyMute3, V::KeyMute4,
                               V::KeyMute5, V::KeyMute6, V::KeyMute7, V::KeyMute8};
  const std::uint8_t muteLed[] = {V::LedMute1, V::LedMute2, V::LedMute3, V::LedMute4,
                                  V::LedMute5, V::LedMute6, V::LedMute7, V::LedMute8};
  const std::uint8_t solo[] = {V::KeySolo1, V::KeySolo2, V::KeySolo3, V::KeySolo4,
                               V::KeySolo5, V::KeySolo6, V::KeySolo7, V::KeySolo8};
  const std::uint8_t soloLed[] = {V::LedSolo1, V::LedSolo2, V::LedSolo3, V::LedSolo4,
                                  V::LedSolo5, V::LedSolo6, V::LedSolo7, V::LedSolo8};
  const std::uint8_t touch[] = {V::KeyFaderTouch1, V::KeyFaderTouch2, V::KeyFaderTouch3, V::KeyFaderTouch4,
                                V::KeyFaderTouch5, V::KeyFaderTouch6, V::KeyFaderTouch7, V::KeyFaderTouch8};
  Group extension{"Extension", {}};
  addEight(extension.rows, "Select ", select, selectLed, false, false, false);
  addEight(extension.rows, "Rec ", rec, recLed, false, false, false);
  addEight(extension.rows, "Mute ", mute, muteLed, false, false, false);
  addEight(extension.rows, "Solo ", solo, soloLed, false, false, false);
  // Five blocks of eight give 40 rows: Select, Rec, Mute and Solo with LEDs, Fader Touch without.
  addEight(extension.rows, "Fader Touch ", touch, nullptr, false, false, false);
  groups.push_back(extension);

  const std::uint8_t muteDbl[] = {V::KeyMute1Dbl, V::KeyMute2Dbl, V::KeyMute3Dbl, V::KeyMute4Dbl,
                                  V::KeyMute5Dbl, V::KeyMute6Dbl, V::KeyMute7Dbl, V::KeyMute8Dbl};
  const std::uint8_t recDbl[] = {V::KeyRec1Dbl, V::KeyRec2Dbl, V::KeyRec3Dbl, V::KeyRec4Dbl,
                                 V::KeyRec5Dbl, V::KeyRec6Dbl, V::KeyRec7Dbl, V::KeyRec8Dbl};
  const std::uint8_t selectDbl[] = {V::KeySelect1Dbl, V::KeySelect2Dbl, V::KeySelect3Dbl, V::KeySelect4Dbl,
                                    V::KeySelect5Dbl, V::KeySelect6Dbl, V::KeySelect7Dbl, V::KeySelect8Dbl};
  const std::uint8_t soloDbl[] = {V::KeySolo1Dbl, V::KeySolo2Dbl, V::KeySolo3Dbl, V::KeySolo4Dbl,
                                  V::KeySolo5Dbl, V::KeySolo6Dbl, V::KeySolo7Dbl, V::KeySolo8Dbl};
  Group extensionDbl{titled("Extension", text("sDoubleClick")), {}};
  // Double-click blocks come in the order Mute, Rec, Select, Solo, none with an LED.
  addEight(extensionDbl.rows, "Mute ", muteDbl, nullptr, false, false, true);
  addEight(extensionDbl.rows, "Rec ", recDbl, nullptr, false, false, true);
  addEight(extensionDbl.rows, "Select ", selectDbl, nullptr, false, false, true);
  addEight(extensionDbl.rows, "Solo ", soloDbl, nullptr, false, false, true);
  groups.push_back(extensionDbl);

  groups.push_back({text("sMisc"),
                    {{"Pedal (Expression)", V::CcPedalExpression, kNoLed, true, false, false},
                     {"Pedal (Sustain)", V::KeyPedalSustain, kNoLed, false, false, false},
                     {"Virtual Track View", V::KeyVirtualTrackView, kNoLed, false, true, false}}});

  const std::uint8_t faders[] = {V::CcFader1, V::CcFader2, V::CcFader3, V::CcFader4,
                                 V::CcFader5, V::CcFader6, V::CcFader7, V::CcFader8};
  // The title is localised text here, where the first model uses the fixed "Fader as CC".
  Group asCc{text("tOptionsPdDlgFaderAsCC"), {}};
  addEight(asCc.rows, "Fader ", faders, faders, true, true, false);
  groups.push_back(asCc);

  // Prefix for the pot rows; addEight appends 1 to 8, so each name is "Pot ", the localised
  // channel word, a space and the number.
  const std::string pot = "Pot " + text("sChannel") + " ";
  const std::uint8_t pots[] = {V::CcPot1, V::CcPot2, V::CcPot3, V::CcPot4,
                               V::CcPot5, V::CcPot6, V::CcPot7, V::CcPot8};
  const std::uint8_t potsPressed[] = {V::CcPot1Pressed, V::CcPot2Pressed, V::CcPot3Pressed, V::CcPot4Pressed,
                                      V::CcPot5Pressed, V::CcPot6Pressed, V::CcPot7Pressed, V::CcPot8Pressed};
  // Volume leads the group, followed by the eight pots. Only Volume is marked possibly missing
  // here, whereas in the pressed group all nine rows are.
  Group rotate{titled("Encoder", text("sRotate")), {{"Volume", V::CcVolume, V::CcVolume, true, true, false}}};
  addEight(rotate.rows, pot.c_str(), pots, pots, true, false, false);
  groups.push_back(rotate);
  Group pressed{titled("Encoder", text("sRotate") + " " + text("tEncoderPressed")),
                {{"Volume", V::CcVolumePressed, V::CcVolumePressed, true, true, false}}};
  addEight(pressed.rows, pot.c_str(), potsPressed, potsPressed, true, true, false);
  groups.push_back(pressed);

  const std::uint8_t clicks[] = {V::KeyPot1Click, V::KeyPot2Click, V::KeyPot3Click, V::KeyPot4Click,
                                 V::KeyPot5Click, V::KeyPot6Click, V::KeyPot7Click, V::KeyPot8Click};
  const std::uint8_t clickLeds[] = {V::LedPot1, V::LedPot2, V::LedPot3, V::LedPot4,
                                    V::LedPot5, V::LedPot6, V::LedPot7, V::LedPot8};
  // Every row of this group has an LED, so all nine become key-with-LED elements: Vol with its own
  // LED, the pots with LedPot1 to LedPot8.
  Group click{"Encoder (Click / LED)", {{"Vol", V::KeyVolClick, V::LedVol, false, false, false}}};
  addEight(click.rows, pot.c_str(), clicks, clickLeds, false, false, false);
  groups.push_back(click);

  const std::uint8_t clicksDbl[] = {V::KeyPot1ClickDbl, V::KeyPot2ClickDbl, V::KeyPot3ClickDbl, V::KeyPot4ClickDbl,
                                    V::KeyPot5ClickDbl, V::KeyPot6ClickDbl, V::KeyPot7ClickDbl, V::KeyPot8ClickDbl};
  Group clickDbl{titled("Encoder", text("sDoubleClick")), {{"Vol", V::KeyVolClickDbl, kNoLed, false, false, true}}};
  addEight(clickDbl.rows, pot.c_str(), clicksDbl, nullptr, false, false, true);
  groups.push_back(clickDbl);
  return groups;
}

}  // namespace

std::vector<KeyElementKelm> BuildKeyListKelm(std::span<const std::uint8_t> bank,
                                             std::span<const std::uint8_t> huiBlock) {
  // Both images must be long enough before any element reads from them. A short one gives an empty
  // list, which the editor's BuildKeyList reports as failure.
  if (bank.size() < KeyBankLayout::LedTablesEnd || huiBlock.size() < KeyBankLayout::HuiLedTableSize) return {};
  return build<KeyElementKelm>(kelmGroups(), [&](const Row& r, const KeyRowLabels& labels) {
    // A row with kNoLed becomes a plain key element and any other a key-with-LED element. The cast
    // loses nothing because led came from a uint8_t.
    return r.led == kNoLed
               ? KeyElementKelm::Key(bank, huiBlock, r.index, r.encoder, labels)
               : KeyElementKelm::KeyWithLed(bank, huiBlock, r.index, static_cast<std::uint8_t>(r.led), r.encoder,
                                            labels);
  });
}

std::vector<KeyElementVorn> BuildKeyListVorn(std::span<const std::uint8_t> bank) {
  // The second model's HUI LED table lies inside the bank, so this single size check covers
  // everything the elements read.
  if (bank.size() < static_cast<std::size_t>(VornKeyBank.HuiLedTableOffset) + KeyBankLayout::HuiLedTableSize)
    return {};
  return build<KeyElementVorn>(vornGroups(), [&](const Row& r, const KeyRowLabels& labels) {
    return r.led == kNoLed ? KeyElementVorn::Key(bank, r.index, r.encoder, labels)
                           : KeyElementVorn::KeyWithLed(bank, r.index, static_cast<std::uint8_t>(r.led), r.encoder,
                                                        labels);
  });
}

}  // namespace trimvane
