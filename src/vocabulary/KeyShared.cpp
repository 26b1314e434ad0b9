/*
 * Builds the two process-wide key tables from compact constexpr data. The Mackie Control table
 * comes from kMackieLines, where counted lines expand into numbered rows, and the HUI table comes
 * from kHuiNames, taken zone by zone and port by port. Static asserts tie each data set's size to
 * the row counts declared in KeyShared. The accessors build each table once and then hand out
 * references to it.
 */
#include "vocabulary/KeyShared.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace trimvane {

namespace {

constexpr auto kNote = MidiMessageTypeKnob::noteOn;
constexpr auto kCc = MidiMessageTypeKnob::controller;

// One line of the Mackie Control table. A line with a count stands for that
// many rows numbered 1 to count ("F1" ... "F8"), the number placed between
// prefix and suffix, with consecutive codes from `code`.
struct MackieLine {
  std::string_view prefix;
  std::uint8_t code;
  MidiMessageTypeKnob type = kNote;
  // A count of 0 makes a single row named by prefix alone, and the suffix is then ignored; a
  // positive count expands into rows 1 to count.
  int count = 0;
  std::string_view suffix = "";
};

// Row order is significant, because each row's Index is its position here, so "-" and "?" come
// first to become rows 0 and 1. A code can appear under both types, such as 46 as a note and as a
// controller, so the code alone does not pick out a row. For example, {"V-Pot ", 48, kCc, 8, "
// Leds"} yields "V-Pot 1 Leds" with code 48 through "V-Pot 8 Leds" with code 55.
constexpr MackieLine kMackieLines[] = {
    {"-", 128},
    {"?", 129},
    {"FADER BANKS: BANK Left", 46},
    {"FADER BANKS: BANK Right", 47},
    {"FADER BANKS: CHANNEL Left", 48},
    {"FADER BANKS: CHANNEL Right", 49},
    {"FLIP", 50},
    {"GLOBAL VIEW", 51},
    {"F", 54, kNote, 8},
    {"GLOBAL VIEW: MIDI TRACKS", 62},
    {"GLOBAL VIEW: INPUTS", 63},
    {"GLOBAL VIEW: AUDIO TRACKS", 64},
    {"GLOBAL VIEW: AUDIO INSTRUMENT", 65},
    {"GLOBAL VIEW: AUX", 66},
    {"GLOBAL VIEW: BUSSES", 67},
    {"GLOBAL VIEW: OUTPUTS", 68},
    {"GLOBAL VIEW: USER", 69},
    {"SHIFT", 70},
    {"OPTION", 71},
    {"CONTROL", 72},
    {"CMD/ALT", 73},
    {"AUTOMATION: READ/OFF", 74},
    {"AUTOMATION: WRITE", 75},
    {"AUTOMATION: TRIM", 76},
    {"AUTOMATION: TOUCH", 77},
    {"AUTOMATION: LATCH", 78},
    {"GROUP", 79},
    {"UTILITIES: SAVE", 80},
    {"UTILITIES: UNDO", 81},
    {"UTILITIES: CANCEL", 82},
    {"UTILITIES: ENTER", 83},
    {"MARKER", 84},
    {"NUDGE", 85},
    {"CYCLE", 86},
    {"DROP", 87},
    {"REPLACE", 88},
    {"CLICK", 89},
    {"SOLO", 90},
    {"REWIND", 91},
    {"FAST FWD", 92},
    {"STOP", 93},
    {"PLAY", 94},
    {"RECORD", 95},
    {"Cursor Up", 96},
    {"Cursor Down", 97},
    {"Cursor Left", 98},
    {"Cursor Right", 99},
    {"Zoom", 100},
    {"Scrub", 101},
    {"User Switch A", 102},
    {"User Switch B", 103},
    {"ASSIGNMENT: TRACK", 40},
    {"ASSIGNMENT: SEND", 41},
    {"ASSIGNMENT: PAN/SURROUND", 42},
    {"ASSIGNMENT: PLUG-IN", 43},
    {"ASSIGNMENT: EQ", 44},
    {"ASSIGNMENT: INSTRUMENT", 45},
    {"External Controller", 46, kCc},
    {"Jog Wheel", 60, kCc},
    {"Solo ", 8, kNote, 8},
    {"Record ", 0, kNote, 8},
    {"Mute ", 16, kNote, 8},
    {"Select ", 24, kNote, 8},
    {"Touch ", 104, kNote, 8},
    {"V-Pot ", 16, kCc, 8},
    {"V-Pot ", 48, kCc, 8, " Leds"},
    {"V-Select ", 32, kNote, 8},
    {"Time Display ", 64, kCc, 10},
    {"Display A", 74, kCc},
    {"Display B", 75, kCc},
};

// Counts rows exactly as BuildMackieKeys expands them, at compile time. Here 60 single lines plus
// 82 expanded rows (F, eight sets of eight, and Time Display's ten) give 142.
constexpr std::size_t mackieRowCount() {
  std::size_t n = 0;
  for (const auto& line : kMackieLines) n += line.count == 0 ? 1 : static_cast<std::size_t>(line.count);
  return n;
}
// Adding or resizing a line without updating MackieRowCount stops the build rather than leaving
// the reserve and the header's count wrong.
static_assert(mackieRowCount() == KeyShared::MackieRowCount);

// HUI function names by zone and port; an empty name is a port without a
// function.
constexpr std::array<std::array<std::string_view, 8>, 32> kHuiNames = {{
    {"Touch 1", "Select 1", "Mute 1", "Solo 1", "Auto 1", "V-Select 1", "Insert 1", "Record 1"},
    {"Touch 2", "Select 2", "Mute 2", "Solo 2", "Auto 2", "V-Select 2", "Insert 2", "Record 2"},
    {"Touch 3", "Select 3", "Mute 3", "Solo 3", "Auto 3", "V-Select 3", "Insert 3", "Record 3"},
    {"Touch 4", "Select 4", "Mute 4", "Solo 4", "Auto 4", "V-Select 4", "Insert 4", "Record 4"},
    {"Touch 5", "Select 5", "Mute 5", "Solo 5", "Auto 5", "V-Select 5", "Insert 5", "Record 5"},
    {"Touch 6", "Select 6", "Mute 6", "Solo 6", "Auto 6", "V-Select 6", "Insert 6", "Record 6"},
    // The controller's own name of this port, two spaces and all.
    {"Touch 7", "Select 7", "Mute 7", "Solo 7", "Auto 7", "V-Select 7", "Insert 7", "Record  7"},
    {"Touch 8", "Select 8", "Mute 8", "Solo 8", "Auto 8", "V-Select 8", "Insert 8", "Record 8"},
    {"Ctrl/Clutch", "Shift/Add", "Edit Mode", "Undo", "Alt/Fine", "Option/All", "Edit Tool", "Save"},
    {"Mix", "Edit", "Transport", "Mem Loc", "Status", "Alt", "", ""},
    {"<- Channel", "<- Bank", "Channel ->", "Bank ->", "", "", "", ""},
    {"Output", "Input", "Pan", "Send e", "Send d", "Send c", "Send b", "Send a"},
    {"Assign", "Default", "Suspend", "Shift", "Mute", "Bypass", "Rec/Ready All", ""},
    {"Down", "Left", "Mode", "Right", "Up", "Scrub", "Shuttle", ""},
    {"Talkback", "Rewind", "Fast Fwd", "Stop", "Play", "Record", "", ""},
    {"|< RTZ", "END >|", "On Line", "Loop", "Quick punch", "", "", ""},
    {"Audition", "Pre", "In", "Out", "Post", "", "", ""},
    {"Input 3", "Input 2", "Input 1", "Mute", "Discrete", "", "", ""},
    {"Output 3", "Output 2", "Output 1", "Dim", "Mono", "", "", ""},
    {"0", "1", "4", "2", "5", ".", "3", "6"},
    {"Enter", "+", "", "", "", "", "", ""},
    {"7", "8", "9", "-", "clr", "=", "/", "*"},
    {"Timecode", "Feet", "Beat", "Rudesolo", "", "", "", ""},
    {"Plug", "In", "Pan", "Fader", "Send Mute", "Send", "Mute", ""},
    {"Trim", "Latch", "Read", "Off", "Write", "Touch", "", ""},
    {"Phase", "Monitor", "Auto", "Suspend", "Create", "Group", "", ""},
    {"Paste", "Cut", "Capture", "Delete", "Copy", "Separate", "", ""},
    {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8/Esc"},
    {"Insert/Param", "Assign", "Select 1", "Select 2", "Select 3", "Select 4", "Bypass", "Compare"},
    {"Fs/Relay1", "Fs/Relay2", "Click", "Beep", "", "", "", ""},
    {"Pot 1", "Pot 2", "Pot 3", "Pot 4", "Pot 5", "Pot 6", "Pot 7", "Pot 8"},
    // Codes 254 and 255 stand for "no match" and "none".
    {"Pot DSP 1", "Pot DSP 2", "Pot DSP 3", "Pot DSP 4", "Pot Scroll", "Jog", "?", "-"},
}};
// 32 zones of 8 ports give the 256 HUI rows.
static_assert(kHuiNames.size() * 8 == KeyShared::HUIRowCount);

}  // namespace

// The display name is zone, hex port and name, separated by tabs. For example, zone 3, port 5
// gives "3\t0x05\tV-Select 4". An empty name leaves a trailing tab.
HUIKey::HUIKey(std::uint8_t zone, std::uint8_t port, std::string_view name) : Zone(zone), No(port) {
  char hex[8];
  // Eight characters hold the two hex digits of any 8-bit port plus the terminator.
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(port));
  DisplayName = std::to_string(zone) + "\t0x" + hex + "\t" + std::string(name);
}

std::vector<MackieKey> KeyShared::BuildMackieKeys() {
  std::vector<MackieKey> rows;
  rows.reserve(MackieRowCount);
  for (const auto& line : kMackieLines) {
    if (line.count == 0) {
      rows.emplace_back(std::string(line.prefix), line.code, line.type);
      continue;
    }
    for (int n = 1; n <= line.count; ++n) {
      // Codes run consecutively from the line's code. The largest in this table is 104 + 8 - 1 =
      // 111, so the narrowing cast keeps every value.
      rows.emplace_back(std::string(line.prefix) + std::to_string(n) + std::string(line.suffix),
                        static_cast<std::uint8_t>(line.code + n - 1), line.type);
    }
  }
  // Numbering runs after expansion, so each Index matches the row's final position, including rows
  // made from counted lines.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Index = static_cast<int>(i);
  return rows;
}

std::vector<HUIKey> KeyShared::BuildHUIKeys() {
  std::vector<HUIKey> rows;
  rows.reserve(HUIRowCount);
  for (std::size_t zone = 0; zone < kHuiNames.size(); ++zone) {
    for (std::size_t port = 0; port < 8; ++port) {
      // Zone-major order puts each row at position zone * 8 + port. For example, zone 31, port 7
      // is row 255, the "-" entry.
      rows.emplace_back(static_cast<std::uint8_t>(zone), static_cast<std::uint8_t>(port), kHuiNames[zone][port]);
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Index = static_cast<int>(i);
  return rows;
}

const std::vector<MackieKey>& KeyShared::MackieKeys() {
  // A function-local static is initialised once, even when the first calls race on several
  // threads. The returned reference then stays valid for the rest of the program.
  static const std::vector<MackieKey> rows = BuildMackieKeys();
  return rows;
}

const std::vector<HUIKey>& KeyShared::HUIKeys() {
  static const std::vector<HUIKey> rows = BuildHUIKeys();
  return rows;
}

}  // namespace trimvane
