// The device page's panel: highlights, test mode, clicks, the controller's
// MIDI mirrored on the picture, and the change of the shown fader unit.
//
// Both pages run the same code over their model's tables (PagePanelTables);
// only switching test mode on and off differs enough to be written twice.
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "app/DevicePages.h"
#include "model/BrixF.h"
#include "model/BrixX.h"
#include "panel/VectorElement.h"
#include "panel/ViewExtensionsDraw.h"
#include "panelstate/PanelState.h"
#include "ui/DialogService.h"
#include "ui/Texts.h"
#include "vocabulary/KeyIndices.h"

namespace trimvane {

namespace {

// What a pressed key of the controller does on the panel.
enum class NoteAction : std::uint8_t {
  Mirror,  // the key's element, as if clicked (not from a click)
  Flash,   // the named mark lights for a moment
};

// One row of a model's note table: the note a key sends, what a press does, and the element or
// mark name handed to the highlight table.
struct NoteEntry {
  std::uint8_t note;
  NoteAction action;
  std::uint8_t led;  // Mirror: the element's id (its LED)
  const char* name;
};

// One kind of strip key of the shown fader unit: its elements by strip and
// the unit's list that keeps their states.
struct StripRow {
  // Strips 1 to 8 in order; names[i] and ids[i] belong to the same key, so one index pairs a
  // stored state, its switch state and its highlight.
  std::array<const char*, 8> names;
  std::array<std::uint8_t, 8> ids;
  // A member pointer into BrixF, so one row reads and writes the matching list of whichever unit
  // is shown.
  BrixF::KnobStates BrixF::*list;
};

// Ids from here up are a fader unit's strip keys, whose LEDs are addressed on
// the unit's own cable; the transport section's are on cable 0.
constexpr int kFirstUnitElementId = 160;
// Notes below this are a unit's own keys and fader touches and count only
// from the shown unit; the controller's other keys count from any cable.
constexpr int kFirstSharedNote = 55;
// Fader touch notes, one per strip; 55 is also the first shared note, but on the shown unit's
// cable ProcessFaderMidi takes it before ProcessKeyMidi sees it.
constexpr int kFirstTouchNote = 48;
constexpr int kLastTouchNote = 55;
// How long a flashed mark stays lit, in seconds of the main loop's clock.
constexpr double kFlashSeconds = 0.32;

// Sent with 0x01 to switch the controller's test mode on and with 0x00 to switch it off.
constexpr std::uint8_t kTestModeCommand = 0x2F;

// The transport elements whose highlights a reset turns off, then the
// numbered keys. Names a model lacks are ignored by its highlight table.
constexpr std::array kResetTransportNames{
    "IDKnobTranspEQShift",  "IDKnobTranspAssignable1", "IDKnobTranspAssignable2", "IDKnobTranspMagic",
    "IDKnobTranspLoop",     "IDKnobTranspMetronome",   "IDKnobTranspSkipBack",    "IDKnobTranspSkipForward",
    "IDKnobTranspBankRight", "IDKnobTranspBankLeft",   "IDKnobTranspRec",         "IDKnobTranspPlay",
    "IDKnobTranspStop",
};
// These highlights go off on every reset, even when keys1To8Only keeps the strip and transport
// ones.
constexpr std::array kResetNumberedKeyNames{
    "IDKnobTransp1", "IDKnobTransp2", "IDKnobTransp3", "IDKnobTransp4",
    "IDKnobTransp5", "IDKnobTransp6", "IDKnobTransp7", "IDKnobTransp8",
};

// ----- the first model -----

using K = KelmConsts;

// Names, LED ids and the unit list line up by strip; this model has three rows, so this page never
// reads a unit's lower-left list, though the reset still clears it.
constexpr std::array kKelmStrips{
    StripRow{{"IDKnobFaderLeft1", "IDKnobFaderLeft2", "IDKnobFaderLeft3", "IDKnobFaderLeft4", "IDKnobFaderLeft5",
              "IDKnobFaderLeft6", "IDKnobFaderLeft7", "IDKnobFaderLeft8"},
             {K::LedMute1, K::LedMute2, K::LedMute3, K::LedMute4, K::LedMute5, K::LedMute6, K::LedMute7, K::LedMute8},
             &BrixF::KnobsLeftsIsOn},
    StripRow{{"IDKnobFaderRight1", "IDKnobFaderRight2", "IDKnobFaderRight3", "IDKnobFaderRight4",
              "IDKnobFaderRight5", "IDKnobFaderRight6", "IDKnobFaderRight7", "IDKnobFaderRight8"},
             {K::LedRec1, K::LedRec2, K::LedRec3, K::LedRec4, K::LedRec5, K::LedRec6, K::LedRec7, K::LedRec8},
             &BrixF::KnobsRightsIsOn},
    StripRow{{"IDKnobFaderLower1", "IDKnobFaderLower2", "IDKnobFaderLower3", "IDKnobFaderLower4",
              "IDKnobFaderLower5", "IDKnobFaderLower6", "IDKnobFaderLower7", "IDKnobFaderLower8"},
             {K::LedSelect1, K::LedSelect2, K::LedSelect3, K::LedSelect4, K::LedSelect5, K::LedSelect6,
              K::LedSelect7, K::LedSelect8},
             &BrixF::KnobsLowerRightsIsOn},
};

// A key mirrored as a click: its note, the LED id that ElementClicked toggles and sends, and its
// element's name.
#define TRIMVANE_MIRROR(C, key, led, name) NoteEntry{C::key, NoteAction::Mirror, C::led, name}
// A key that only flashes a mark; its LED field is 0 and goes unread, since FlashElement uses only
// the name.
#define TRIMVANE_FLASH(C, key, name) NoteEntry{C::key, NoteAction::Flash, 0, name}
// A transport key with its LED and double-click mark; the same on both models.
#define TRIMVANE_TRANSPORT_NOTES(C)                                                                                \
  TRIMVANE_MIRROR(C, KeyStop, LedStop, "IDKnobTranspStop"), TRIMVANE_FLASH(C, KeyStopDbl, "BtnStopDbl"),           \
  TRIMVANE_MIRROR(C, KeyPlay, LedPlay, "IDKnobTranspPlay"), TRIMVANE_FLASH(C, KeyPlayDbl, "BtnPlayDbl"),           \
  TRIMVANE_MIRROR(C, KeyRecord, LedRecord, "IDKnobTranspRec"), TRIMVANE_FLASH(C, KeyRecordDbl, "BtnRecordDbl"),    \
  TRIMVANE_MIRROR(C, KeySkipBack, LedSkipBack, "IDKnobTranspSkipBack"),                                            \
  TRIMVANE_FLASH(C, KeySkipBackDbl, "BtnSkipBackDbl"),                                                             \
  TRIMVANE_MIRROR(C, KeySkipForward, LedSkipForward, "IDKnobTranspSkipForward"),                                   \
  TRIMVANE_FLASH(C, KeySkipForwardDbl, "BtnSkipFwdDbl"),                                                           \
  TRIMVANE_MIRROR(C, KeyBankLeft, LedBankLeft, "IDKnobTranspBankLeft"),                                            \
  TRIMVANE_FLASH(C, KeyBankLeftDbl, "BtnBankLeftDbl"),                                                             \
  TRIMVANE_MIRROR(C, KeyBankRight, LedBankRight, "IDKnobTranspBankRight"),                                         \
  TRIMVANE_FLASH(C, KeyBankRightDbl, "BtnBankRightDbl"),                                                           \
  TRIMVANE_MIRROR(C, KeyLoop, LedLoop, "IDKnobTranspLoop"), TRIMVANE_FLASH(C, KeyLoopDbl, "BtnLoopDbl"),           \
  TRIMVANE_MIRROR(C, KeyMetronome, LedMetronome, "IDKnobTranspMetronome"),                                         \
  TRIMVANE_FLASH(C, KeyMetronomeDbl, "BtnMetronomeDbl"),                                                           \
  TRIMVANE_MIRROR(C, KeyAssignable1, LedAssignable1, "IDKnobTranspAssignable1"),                                   \
  TRIMVANE_FLASH(C, KeyAssignable1Dbl, "BtnAssignableTopDbl"),                                                     \
  TRIMVANE_MIRROR(C, KeyAssignable2, LedAssignable2, "IDKnobTranspAssignable2"),                                   \
  TRIMVANE_FLASH(C, KeyAssignable2Dbl, "BtnAssignableBottomDbl"),                                                  \
  TRIMVANE_MIRROR(C, KeyMagic, LedMagic, "IDKnobTranspMagic"), TRIMVANE_FLASH(C, KeyMagicDbl, "BtnMagicDbl"),      \
  TRIMVANE_MIRROR(C, KeyEQShift, LedEQShift, "IDKnobTranspEQShift"), TRIMVANE_FLASH(C, KeyEQShiftDbl, "BtnShiftDbl")
// A strip key and its double-click mark.
#define TRIMVANE_STRIP_NOTES(C, key, n, element, mark)                                                             \
  TRIMVANE_MIRROR(C, Key##key##n, Led##key##n, element #n), TRIMVANE_FLASH(C, Key##key##n##Dbl, mark #n "Dbl")
// Sixteen entries per row. For example, TRIMVANE_STRIP_NOTES(K, Mute, 3, "IDKnobFaderLeft",
// "BtnMute") pastes K::KeyMute3 with K::LedMute3 and "IDKnobFaderLeft3", then K::KeyMute3Dbl with
// "BtnMute3Dbl".
#define TRIMVANE_STRIP_ROW(C, key, element, mark)                                                                  \
  TRIMVANE_STRIP_NOTES(C, key, 1, element, mark), TRIMVANE_STRIP_NOTES(C, key, 2, element, mark),                  \
  TRIMVANE_STRIP_NOTES(C, key, 3, element, mark), TRIMVANE_STRIP_NOTES(C, key, 4, element, mark),                  \
  TRIMVANE_STRIP_NOTES(C, key, 5, element, mark), TRIMVANE_STRIP_NOTES(C, key, 6, element, mark),                  \
  TRIMVANE_STRIP_NOTES(C, key, 7, element, mark), TRIMVANE_STRIP_NOTES(C, key, 8, element, mark)

// The first model's keys: the strip keys with their double-clicks, the transport, the numbered
// keys, then encoder clicks that only flash.
constexpr std::array kKelmNotes{
    TRIMVANE_STRIP_ROW(K, Mute, "IDKnobFaderLeft", "BtnMute"),
    TRIMVANE_STRIP_ROW(K, Rec, "IDKnobFaderRight", "BtnRec"),
    TRIMVANE_STRIP_ROW(K, Select, "IDKnobFaderLower", "BtnSelect"),
    TRIMVANE_TRANSPORT_NOTES(K),
    TRIMVANE_MIRROR(K, KeyButton1, LedButton1, "IDKnobTransp1"), TRIMVANE_FLASH(K, KeyButton1Dbl, "Btn1Dbl"),
    TRIMVANE_MIRROR(K, KeyButton2, LedButton2, "IDKnobTransp2"), TRIMVANE_FLASH(K, KeyButton2Dbl, "Btn2Dbl"),
    TRIMVANE_MIRROR(K, KeyButton3, LedButton3, "IDKnobTransp3"), TRIMVANE_FLASH(K, KeyButton3Dbl, "Btn3Dbl"),
    TRIMVANE_MIRROR(K, KeyButton4, LedButton4, "IDKnobTransp4"), TRIMVANE_FLASH(K, KeyButton4Dbl, "Btn4Dbl"),
    TRIMVANE_MIRROR(K, KeyButton5, LedButton5, "IDKnobTransp5"), TRIMVANE_FLASH(K, KeyButton5Dbl, "Btn5Dbl"),
    TRIMVANE_MIRROR(K, KeyButton6, LedButton6, "IDKnobTransp6"), TRIMVANE_FLASH(K, KeyButton6Dbl, "Btn6Dbl"),
    TRIMVANE_MIRROR(K, KeyButton7, LedButton7, "IDKnobTransp7"), TRIMVANE_FLASH(K, KeyButton7Dbl, "Btn7Dbl"),
    TRIMVANE_MIRROR(K, KeyButton8, LedButton8, "IDKnobTransp8"), TRIMVANE_FLASH(K, KeyButton8Dbl, "Btn8Dbl"),
    TRIMVANE_FLASH(K, KeyVolClick, "EncoHighlightVol"), TRIMVANE_FLASH(K, KeyVolClickDbl, "EncoHighlightVolDDbl"),
    TRIMVANE_FLASH(K, KeyPanClick, "EncoHighlightPan"), TRIMVANE_FLASH(K, KeyPanClickDbl, "EncoHighlightPanDDbl"),
    TRIMVANE_FLASH(K, KeyAssignableNorthClick, "EncoHighlightNorth"),
    TRIMVANE_FLASH(K, KeyAssignableNorthClickDbl, "EncoHighlightNorthDDbl"),
    TRIMVANE_FLASH(K, KeyAssignableSouthClick, "EncoHighlightSouth"),
    TRIMVANE_FLASH(K, KeyAssignableSouthClickDbl, "EncoHighlightSouthDDbl"),
    TRIMVANE_FLASH(K, KeyEQ1Click, "EncoHighlightEQ1"), TRIMVANE_FLASH(K, KeyEQ1ClickDbl, "EncoHighlightEQ1DDbl"),
    TRIMVANE_FLASH(K, KeyEQ2Click, "EncoHighlightEQ2"), TRIMVANE_FLASH(K, KeyEQ2ClickDbl, "EncoHighlightEQ2DDbl"),
    TRIMVANE_FLASH(K, KeyEQ3Click, "EncoHighlightEQ3"), TRIMVANE_FLASH(K, KeyEQ3ClickDbl, "EncoHighlightEQ3DDbl"),
    TRIMVANE_FLASH(K, KeyEQ4Click, "EncoHighlightEQ4"), TRIMVANE_FLASH(K, KeyEQ4ClickDbl, "EncoHighlightEQ4DDbl"),
    // The four keys of each assignable encoder group light the group's area.
    TRIMVANE_FLASH(K, KeyAssignableNorth1Click, "EncoHighlightNorth"),
    TRIMVANE_FLASH(K, KeyAssignableNorth2Click, "EncoHighlightNorth"),
    TRIMVANE_FLASH(K, KeyAssignableNorth3Click, "EncoHighlightNorth"),
    TRIMVANE_FLASH(K, KeyAssignableNorth4Click, "EncoHighlightNorth"),
    TRIMVANE_FLASH(K, KeyAssignableSouth5Click, "EncoHighlightSouth"),
    TRIMVANE_FLASH(K, KeyAssignableSouth6Click, "EncoHighlightSouth"),
    TRIMVANE_FLASH(K, KeyAssignableSouth7Click, "EncoHighlightSouth"),
    TRIMVANE_FLASH(K, KeyAssignableSouth8Click, "EncoHighlightSouth"),
};

// ----- the second model -----

using V = VornConsts;

// Adds a fourth row, the solo keys, whose states are kept in the unit's lower-left list.
constexpr std::array kVornStrips{
    StripRow{{"IDKnobFaderLeft1", "IDKnobFaderLeft2", "IDKnobFaderLeft3", "IDKnobFaderLeft4", "IDKnobFaderLeft5",
              "IDKnobFaderLeft6", "IDKnobFaderLeft7", "IDKnobFaderLeft8"},
             {V::LedMute1, V::LedMute2, V::LedMute3, V::LedMute4, V::LedMute5, V::LedMute6, V::LedMute7, V::LedMute8},
             &BrixF::KnobsLeftsIsOn},
    StripRow{{"IDKnobFaderRight1", "IDKnobFaderRight2", "IDKnobFaderRight3", "IDKnobFaderRight4",
              "IDKnobFaderRight5", "IDKnobFaderRight6", "IDKnobFaderRight7", "IDKnobFaderRight8"},
             {V::LedRec1, V::LedRec2, V::LedRec3, V::LedRec4, V::LedRec5, V::LedRec6, V::LedRec7, V::LedRec8},
             &BrixF::KnobsRightsIsOn},
    StripRow{{"IDKnobFaderLower1", "IDKnobFaderLower2", "IDKnobFaderLower3", "IDKnobFaderLower4",
              "IDKnobFaderLower5", "IDKnobFaderLower6", "IDKnobFaderLower7", "IDKnobFaderLower8"},
             {V::LedSelect1, V::LedSelect2, V::LedSelect3, V::LedSelect4, V::LedSelect5, V::LedSelect6,
              V::LedSelect7, V::LedSelect8},
             &BrixF::KnobsLowerRightsIsOn},
    StripRow{{"IDKnobFaderLowerLeft1", "IDKnobFaderLowerLeft2", "IDKnobFaderLowerLeft3", "IDKnobFaderLowerLeft4",
              "IDKnobFaderLowerLeft5", "IDKnobFaderLowerLeft6", "IDKnobFaderLowerLeft7", "IDKnobFaderLowerLeft8"},
             {V::LedSolo1, V::LedSolo2, V::LedSolo3, V::LedSolo4, V::LedSolo5, V::LedSolo6, V::LedSolo7, V::LedSolo8},
             &BrixF::KnobsLowerLeftsIsOn},
};

// Here the numbered elements 1 to 4 mirror the mode keys, keys 5 to 8 only flash their
// double-click marks, and each pot click flashes its own fader's mark.
constexpr std::array kVornNotes{
    TRIMVANE_STRIP_ROW(V, Solo, "IDKnobFaderLowerLeft", "BtnSolo"),
    TRIMVANE_STRIP_ROW(V, Mute, "IDKnobFaderLeft", "BtnMute"),
    TRIMVANE_STRIP_ROW(V, Rec, "IDKnobFaderRight", "BtnRec"),
    TRIMVANE_STRIP_ROW(V, Select, "IDKnobFaderLower", "BtnSelect"),
    TRIMVANE_TRANSPORT_NOTES(V),
    TRIMVANE_MIRROR(V, KeyModePan, LedModePan, "IDKnobTransp1"), TRIMVANE_FLASH(V, KeyModePanDbl, "Btn1Dbl"),
    TRIMVANE_MIRROR(V, KeyModeEQ, LedModeEQ, "IDKnobTransp2"), TRIMVANE_FLASH(V, KeyModeEQDbl, "Btn2Dbl"),
    TRIMVANE_MIRROR(V, KeyModeSend, LedModeSend, "IDKnobTransp3"), TRIMVANE_FLASH(V, KeyModeSendDbl, "Btn3Dbl"),
    TRIMVANE_MIRROR(V, KeyModeFX, LedModeFX, "IDKnobTransp4"), TRIMVANE_FLASH(V, KeyModeFXDbl, "Btn4Dbl"),
    TRIMVANE_FLASH(V, KeyButton5Dbl, "Btn5Dbl"), TRIMVANE_FLASH(V, KeyButton6Dbl, "Btn6Dbl"),
    TRIMVANE_FLASH(V, KeyButton7Dbl, "Btn7Dbl"), TRIMVANE_FLASH(V, KeyButton8Dbl, "Btn8Dbl"),
    TRIMVANE_FLASH(V, KeyVolClick, "EncoHighlightVol"), TRIMVANE_FLASH(V, KeyVolClickDbl, "EncoHighlightVolDDbl"),
    TRIMVANE_FLASH(V, KeyPot1Click, "EncoHighlightFader1"),
    TRIMVANE_FLASH(V, KeyPot1ClickDbl, "EncoHighlightFader1Dbl"),
    TRIMVANE_FLASH(V, KeyPot2Click, "EncoHighlightFader2"),
    TRIMVANE_FLASH(V, KeyPot2ClickDbl, "EncoHighlightFader2Dbl"),
    TRIMVANE_FLASH(V, KeyPot3Click, "EncoHighlightFader3"),
    TRIMVANE_FLASH(V, KeyPot3ClickDbl, "EncoHighlightFader3Dbl"),
    TRIMVANE_FLASH(V, KeyPot4Click, "EncoHighlightFader4"),
    TRIMVANE_FLASH(V, KeyPot4ClickDbl, "EncoHighlightFader4Dbl"),
    TRIMVANE_FLASH(V, KeyPot5Click, "EncoHighlightFader5"),
    TRIMVANE_FLASH(V, KeyPot5ClickDbl, "EncoHighlightFader5Dbl"),
    TRIMVANE_FLASH(V, KeyPot6Click, "EncoHighlightFader6"),
    TRIMVANE_FLASH(V, KeyPot6ClickDbl, "EncoHighlightFader6Dbl"),
    TRIMVANE_FLASH(V, KeyPot7Click, "EncoHighlightFader7"),
    TRIMVANE_FLASH(V, KeyPot7ClickDbl, "EncoHighlightFader7Dbl"),
    TRIMVANE_FLASH(V, KeyPot8Click, "EncoHighlightFader8"),
    TRIMVANE_FLASH(V, KeyPot8ClickDbl, "EncoHighlightFader8Dbl"),
};

#undef TRIMVANE_STRIP_ROW
#undef TRIMVANE_STRIP_NOTES
#undef TRIMVANE_TRANSPORT_NOTES
#undef TRIMVANE_FLASH
#undef TRIMVANE_MIRROR

// Each note's place in its table (-1: none), so that a key press finds its
// entry at once; a note listed twice would be a fault in the table.
using NoteIndex = std::array<std::int16_t, 256>;

template <std::size_t N>
constexpr NoteIndex IndexNotes(const std::array<NoteEntry, N>& notes) {
  NoteIndex index{};
  // -1 marks a note with no entry, and ProcessKeyMidi ignores such notes.
  index.fill(-1);
  for (std::size_t i = 0; i < N; ++i) {
    // The tables below are constexpr, so this throw is reached during constant evaluation and
    // stops compilation; a duplicate note never gets into a build.
    if (index[notes[i].note] != -1) throw "a note is listed twice";
    // Notes are single bytes and none may repeat, so at most 256 entries pass, and any index fits
    // in int16_t.
    index[notes[i].note] = static_cast<std::int16_t>(i);
  }
  return index;
}

constexpr NoteIndex kKelmNoteIndex = IndexNotes(kKelmNotes);
constexpr NoteIndex kVornNoteIndex = IndexNotes(kVornNotes);

}  // namespace

// What a page needs to know of its model's panel.
struct PagePanelTables {
  // The spans and the reference point into the namespace-scope tables above, which live for the
  // whole run.
  std::span<const StripRow> strips;
  std::span<const NoteEntry> notes;
  const NoteIndex& noteIndex;
  // The velocity a note-on must carry to count as a key press; ProcessKeyMidi ignores every other
  // velocity.
  std::uint8_t pressedValue;
  // Test mode also zeroes the fader units' rings, not only the transport's.
  bool resetsFaderUnitRings;
  // The model's panel state.
  bool (*SetHighlight)(std::string_view name, bool on);
  // A fader index and its position, as ProcessFaderMidi scales it from pitch bend or as the device
  // reports it.
  void (*SetFaderPosition)(int index, int value);
  // Returns whether the change was used; only then does the panel redraw.
  bool (*ApplyController)(int controller, int value);
  bool (*ApplyTouchNote)(int note, int velocity);
  // Called once after a fader or controller message has changed the panel.
  void (*Redraw)();
};

namespace {

// First model: test mode zeroes only the transport's rings.
const PagePanelTables kKelmTables{kKelmStrips,
                                  kKelmNotes,
                                  kKelmNoteIndex,
                                  KelmConsts::PressedValue,
                                  false,
                                  &KelmPanel::SetHighlight,
                                  &KelmPanel::SetFaderPosition,
                                  &KelmPanel::ApplyController,
                                  &KelmPanel::ApplyTouchNote,
                                  &KelmPanel::Redraw};

// Second model: test mode also zeroes every fader unit's rings.
const PagePanelTables kVornTables{kVornStrips,
                                  kVornNotes,
                                  kVornNoteIndex,
                                  VornConsts::PressedValue,
                                  true,
                                  &VornPanel::SetHighlight,
                                  &VornPanel::SetFaderPosition,
                                  &VornPanel::ApplyController,
                                  &VornPanel::ApplyTouchNote,
                                  &VornPanel::Redraw};

// The strip row and strip index (0..7) of a strip element's name.
struct StripPlace {
  // Null when the name belongs to no strip row, as with transport keys.
  const StripRow* row = nullptr;
  std::size_t index = 0;
};

// A linear search over at most four rows of eight names; the first match wins.
StripPlace FindStrip(std::span<const StripRow> strips, std::string_view name) {
  for (const StripRow& row : strips)
    for (std::size_t i = 0; i < row.names.size(); ++i)
      if (name == row.names[i]) return {&row, i};
  return {};
}

// Empty slots and group encoders are skipped; every other ring is set to 0.
void ZeroRings(const BrixX& unit) {
  for (const auto& e : unit.Encoders)
    if (e && !e->isGroup) e->SetCurrentValue(0.0);
}

}  // namespace

// Each page returns its model's tables, and the shared DevicePageBase code below reaches its model
// only through PanelTables().
const PagePanelTables& ViewController::PanelTables() const { return kKelmTables; }
const PagePanelTables& ViewControllerVorn::PanelTables() const { return kVornTables; }

// ----- highlights -----

void DevicePageBase::SetElementHighlight(std::string_view name, bool on) { PanelTables().SetHighlight(name, on); }

// ----- test mode and switch states -----

void ViewController::SetTestMode(bool on, bool fromUser, bool /*force*/) {
  // This version has no early return, so force goes unused and a repeated switch runs all its
  // steps again.
  Brix& device = *CurrentDevice;
  device.TestModeEnabled = on;
  BtnBackOverlay->setVisible(!on);
  // Switching on zeroes the rings, opens the application's MIDI output, and then sends
  // SendCommand0AB3 followed by the test-mode command with 0x01.
  if (on) {
    ResetEncoderRings();
    device.MidiAppOutputDisabled = false;
    device.SendCommand0AB3();
    device.SendCommand({kTestModeCommand, 0x01});
    return;
  }
  if (!fromUser) {
    // The output closes first, so the zeroed rings stay on the application's
    // side; the controller hears only the commands.
    device.MidiAppOutputDisabled = true;
    ChkTestMode->setChecked(false);
    device.TestModeEnabled = false;
    BtnBackOverlay->show();
  }
  // For both callers: rings zeroed, output closed, and every switch state and highlight cleared
  // before the controller is told to leave test mode.
  ResetEncoderRings();
  device.MidiAppOutputDisabled = true;
  ResetSwitchStates(false);
  device.SendCommand0AB3();
  device.SendCommand({kTestModeCommand, 0x00});
}

void ViewControllerVorn::SelectFaderUnit(int index) {
  // Without an extension display nothing is selected.
  if (ViewExtensionsDisp != nullptr) ViewExtensionsDisp->SelectExtension(index);
}

void ViewControllerVorn::SwitchTestModeOn() {
  // Checks the box, then switches on as if the user had done it.
  ChkTestMode->setChecked(true);
  SetTestMode(true, true, false);
}

void ViewControllerVorn::SetTestMode(bool on, bool fromUser, bool force) {
  Brix& device = *CurrentDevice;
  const bool wasOn = device.TestModeEnabled;
  // Setting the current state again does nothing unless force is set.
  if (wasOn == on && !force) return;
  device.TestModeEnabled = on;
  BtnBackOverlay->setVisible(!on);
  if (on) {
    // Here the controller is told first, then the rings are zeroed and the output opened, and the
    // preset controls are locked.
    device.SendCommand({kTestModeCommand, 0x01});
    ResetEncoderRings();
    device.MidiAppOutputDisabled = false;
    for (QWidget* w : TestModeLocked()) w->setEnabled(false);
    return;
  }
  if (!fromUser) {
    device.MidiAppOutputDisabled = true;
    ChkTestMode->setChecked(false);
    // When a switch-off that did not come from the user finds test mode already off, it stops
    // after closing the output and unchecking the box.
    if (!wasOn) return;
  }
  ResetEncoderRings();
  device.MidiAppOutputDisabled = true;
  ResetSwitchStates(false);
  device.SendCommand({kTestModeCommand, 0x00});
  // Unlocked as the connection and the preset left them: the preset list
  // always, the buttons only when a preset is there to edit.
  for (QWidget* w : TestModeLocked()) w->setEnabled(w == CoBPresets || buttonsEnabled_);
}

// The controls that edit the preset stay locked while the user tries keys.
std::array<QWidget*, 8> ViewControllerVorn::TestModeLocked() const {
  return {CoBPresets, BtnCodes, BtnEncoderLeds, BtnJog, BtnPedals, BtnEQ, BtnMisc, BtnHamburger};
}

// The checkbox drives test mode as a user action and never forces it.
void DevicePageBase::ChkTestModeChanged() { SetTestMode(ChkTestMode->isChecked(), true, false); }

// Clears all four state lists of every fader unit, whatever the model, and the page's switch
// states; the highlights that go off depend on keys1To8Only.
void DevicePageBase::ResetSwitchStates(bool keys1To8Only) {
  for (const auto& unit : CurrentDevice->Extensions) {
    if (!unit) continue;
    for (BrixF::KnobStates* list : {&unit->KnobsLeftsIsOn, &unit->KnobsRightsIsOn, &unit->KnobsLowerRightsIsOn,
                                    &unit->KnobsLowerLeftsIsOn})
      for (auto& state : *list) state.store(false);
  }
  switchState.fill(false);
  if (!keys1To8Only) {
    for (const StripRow& row : PanelTables().strips)
      for (const char* name : row.names) SetElementHighlight(name, false);
    for (const char* name : kResetTransportNames) SetElementHighlight(name, false);
  }
  for (const char* name : kResetNumberedKeyNames) SetElementHighlight(name, false);
}

void DevicePageBase::ResetEncoderRings() {
  if (PanelTables().resetsFaderUnitRings)
    for (const auto& unit : CurrentDevice->Extensions)
      if (unit) ZeroRings(*unit);
  if (CurrentDevice->Transport) ZeroRings(*CurrentDevice->Transport);
}

void DevicePageBase::ShowTestModeHint() {
  QWidget* over = window();
  // With no window to show it over, the hint is dropped.
  if (over == nullptr) return;
  AlertSpec alert;
  alert.style = AlertSpec::Style::Warning;
  alert.message = QStringLiteral("!");
  alert.informative = Text("sHintEnableTestMode");
  alert.buttons = {QStringLiteral("OK")};
  dialogs().ShowAlert(over, alert);
}

// ----- panel clicks -----

void DevicePageBase::ButtonClicked(const platform::UserInfo& info) {
  const auto* element = platform::infoValue<VectorElementPtr>(info, "Result");
  // A click that carries no element, or a null one, is ignored.
  if (element == nullptr || *element == nullptr) return;
  const std::uint8_t id = (*element)->ID;
  // While the numbered keys or the EQ shift key are disabled, clicks on their ids stop here,
  // before any state changes.
  if (Btn1To8Disabled && id >= 113 && id <= 120) return;
  if (BtnEQShiftDisabled && id == 121) return;
  ElementClicked(id, (*element)->StringID, true);
}

void DevicePageBase::BtnBackOverlayClick() {
  // Reading the flag also clears it, so a blocked press suppresses only this one hint.
  const bool pressBlocked = std::exchange(overlayPressBlocked, false);
  // With the more menu open, a click on the overlay only closes the menu.
  if (!ViewMenuMore->isHidden()) {
    ViewMenuMore->hide();
    return;
  }
  if (!blockHintEnableTestMode && !pressBlocked) ShowTestModeHint();
}

void DevicePageBase::ElementClicked(std::uint8_t id, const std::string& name, bool fromClick) {
  // Outside test mode, a click brings up the test-mode hint, while a key pressed on the controller
  // only flashes its element.
  if (!ChkTestMode->isChecked()) {
    if (fromClick)
      ShowTestModeHint();
    else
      FlashElement(name);
    return;
  }
  // Indexed by LED id; each call flips the state, so a second press turns it off again.
  bool& state = switchState[id];
  state = !state;
  const std::shared_ptr<BrixF> unit = CurrentDevice->ActiveExtension();
  // Only the user's own clicks are kept in the unit; a key pressed on the
  // controller is the unit's business.
  if (fromClick && unit) {
    const StripPlace place = FindStrip(PanelTables().strips, name);
    // Stores the new state in the shown unit's list for that strip, so it comes back when the unit
    // is shown again.
    if (place.row != nullptr) ((*unit).*(place.row->list))[place.index].store(state);
  }
  // For example, a strip key with id 170 on a shown unit whose ID is 2 goes out on cable 2; ids
  // below 160, and any id with no unit shown, use cable 0.
  const int cable = id < kFirstUnitElementId ? 0 : (unit ? unit->ID : 0);
  // The LED id is the note number, and velocity 1 lights the LED while 0 turns it off.
  CurrentDevice->SendMidiMessage(MidiMessageType::noteOn, id, state ? 1 : 0, 0, cable);
  SetElementHighlight(name, state);
}

void DevicePageBase::FlashElement(const std::string& name) {
  SetElementHighlight(name, true);
  ElementFlashes& flashes = flashes_[name];
  // Each flash keeps its own end time, queued in the order the flashes came in.
  flashes.ends.push_back(platform::mainLoop().now() + kFlashSeconds);
  // A flash of an element already flashing waits for the timer of the
  // earlier one, which then sets itself for the next end.
  if (flashes.ends.size() == 1) scheduleFlashEnd(name, kFlashSeconds);
}

void DevicePageBase::scheduleFlashEnd(const std::string& name, double interval) {
  // The QPointer lets a timer that fires after the page is gone do nothing.
  QPointer<DevicePageBase> self(this);
  // The stored timer replaces any timer held before for this name.
  flashes_[name].timer = platform::mainLoop().scheduleTimer(interval, false, platform::RunLoopMode::Default,
                                                            [self, name] {
                                                              if (self) self->flashEnded(name);
                                                            });
}

void DevicePageBase::flashEnded(const std::string& name) {
  const auto it = flashes_.find(name);
  // A firing for a name with no queued flash does nothing.
  if (it == flashes_.end() || it->second.ends.empty()) return;
  // Each firing ends one flash, as its own timer would have.
  it->second.ends.pop_front();
  if (it->second.ends.empty())
    flashes_.erase(it);
  else
    scheduleFlashEnd(name, std::max(0.0, it->second.ends.front() - platform::mainLoop().now()));
  // After the queue is updated, the element's highlight goes off.
  timerChangeColor_Tick(name);
}

void DevicePageBase::timerChangeColor_Tick(const std::string& name) { SetElementHighlight(name, false); }

// ----- the controller's MIDI on the panel -----

void DevicePageBase::currentDevice_MidiMessageReceived(const platform::UserInfo& info) {
  const auto* message = platform::infoValue<MidiMessage>(info, "Msg");
  // A message with no MidiMessage under "Msg" is ignored.
  if (message == nullptr) return;
  // Fader handling runs first, key handling runs only when that does not take the message, and the
  // panel redraws only when one of them reports it consumed.
  const bool consumed = ProcessFaderMidi(*message) || ProcessKeyMidi(*message);
  if (consumed) PanelTables().Redraw();
}

bool DevicePageBase::ProcessFaderMidi(const MidiMessage& m) {
  const std::shared_ptr<BrixF> unit = CurrentDevice->ActiveExtension();
  // Only messages on the shown unit's cable move the pictured faders.
  if (!unit || m.Cable != unit->ID) return false;
  if (m.Type == MidiMessageType::pitchBend) {
    // A 14-bit pitch bend built from two 7-bit bytes, scaled by /4 to 0..4095; Data2 64 and Data1
    // 0 give 8192, shown as 2048. The channel picks the fader, 0 to 7.
    const int value = m.Data2 * 128 + m.Data1;
    if (value >= 0 && value <= 16383 && m.Channel >= 0 && m.Channel <= 7)
      PanelTables().SetFaderPosition(m.Channel, value / 4);
    // Any pitch bend on this cable counts as consumed, even one outside the checked ranges.
    return true;
  }
  if (m.Type == MidiMessageType::noteOn && m.Data1 >= kFirstTouchNote && m.Data1 <= kLastTouchNote) {
    // Touch notes on the shown unit's cable go to the touch table whatever their velocity.
    PanelTables().ApplyTouchNote(m.Data1, m.Data2);
    return true;
  }
  return false;
}

bool DevicePageBase::ProcessKeyMidi(const MidiMessage& m) {
  const PagePanelTables& tables = PanelTables();
  switch (m.Type) {
    case MidiMessageType::noteOn: {
      // Keys below note 55 count only from the shown unit's cable; the other keys count from any
      // cable.
      if (m.Data1 < kFirstSharedNote) {
        const std::shared_ptr<BrixF> unit = CurrentDevice->ActiveExtension();
        if (!unit || m.Cable != unit->ID) return false;
      }
      if (m.Data2 != tables.pressedValue || m.Data1 < 0 || m.Data1 > 255) return false;
      // A direct lookup; -1 means the model has no entry for this note.
      const int at = tables.noteIndex[static_cast<std::size_t>(m.Data1)];
      if (at < 0) return false;
      const NoteEntry& entry = tables.notes[static_cast<std::size_t>(at)];
      if (entry.action == NoteAction::Mirror)
        ElementClicked(entry.led, entry.name, false);
      else
        FlashElement(entry.name);
      // The highlight operations have redrawn the panel themselves.
      return false;
    }
    // Controller changes go to the model's table, which reports whether the panel needs a redraw.
    case MidiMessageType::controller: return tables.ApplyController(m.Data1, m.Data2);
    default: return false;
  }
}

void DevicePageBase::CurrentDevice_FaderPositionChanged(const platform::UserInfo& info) {
  const auto* index = platform::infoValue<int>(info, "No");
  const auto* value = platform::infoValue<int>(info, "Val");
  // Both the index under "No" and the value under "Val" must be present.
  if (index == nullptr || value == nullptr) return;
  // The value is passed on as reported, without the pitch-bend scaling used for incoming MIDI.
  PanelTables().SetFaderPosition(*index, *value);
}

// ----- the change of the shown fader unit -----

void DevicePageBase::ActiveExtensionChanged() { ApplyExtensionSwitchStates(); }

// Loads the shown unit's stored key states into switchState by LED id, then sets every strip
// highlight from them; with no unit shown nothing changes.
void DevicePageBase::ApplyExtensionSwitchStates() {
  const std::shared_ptr<BrixF> unit = CurrentDevice->ActiveExtension();
  if (!unit) return;
  const auto strips = PanelTables().strips;
  for (const StripRow& row : strips)
    for (std::size_t i = 0; i < row.ids.size(); ++i) switchState[row.ids[i]] = ((*unit).*(row.list))[i].load();
  for (const StripRow& row : strips)
    for (std::size_t i = 0; i < row.ids.size(); ++i) SetElementHighlight(row.names[i], switchState[row.ids[i]]);
}

}  // namespace trimvane
