/*
 * Tests for the shared key tables and the MIDI texts. The Mackie table has 142 rows and the HUI
 * table has 256. A key element looks up its button and LED rows from a code and a message type,
 * and choosing a row writes that row's code back. MidiFuncs supplies note names and the value
 * pop-up texts. Each case takes a fresh element from element(), so no lookup sees state left by an
 * earlier case.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "vocabulary/KeyElements.h"
#include "vocabulary/KeyShared.h"
#include "vocabulary/MidiFuncs.h"

namespace trimvane::test {
namespace {

constexpr auto kNote = MidiMessageTypeKnob::noteOn;
constexpr auto kOff = MidiMessageTypeKnob::noteOff;
constexpr auto kCc = MidiMessageTypeKnob::controller;

// A key element to run lookups on, from a bank of zeros.
KeyElementVorn element() {
  // Static, so every call builds from the same zeroed bank; the element is returned by value, so
  // each caller can change its copy freely.
  static const std::vector<std::uint8_t> bank(2048, 0);
  return *KeyElementVorn::KeyWithLed(bank, 0, 0);
}

// ----- Mackie Control -----

TEST(MackieKeys, RowsAsTheTableGivesThem) {
  const auto& rows = KeyShared::MackieKeys();
  ASSERT_EQ(rows.size(), 142u);
  // Each row's Index must equal its position, so a row found by lookup can be used to index the
  // table directly.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Index, static_cast<int>(i));

  const struct {
    int index;
    const char* name;
    int code;
    MidiMessageTypeKnob type;
  } spots[] = {
      {0, "-", 128, kNote},
      {1, "?", 129, kNote},
      {2, "FADER BANKS: BANK Left", 46, kNote},
      {7, "GLOBAL VIEW", 51, kNote},
      {8, "F1", 54, kNote},
      {15, "F8", 61, kNote},
      {16, "GLOBAL VIEW: MIDI TRACKS", 62, kNote},
      {48, "PLAY", 94, kNote},
      {57, "User Switch B", 103, kNote},
      {58, "ASSIGNMENT: TRACK", 40, kNote},
      {64, "External Controller", 46, kCc},
      {65, "Jog Wheel", 60, kCc},
      {66, "Solo 1", 8, kNote},
      {74, "Record 1", 0, kNote},
      {81, "Record 8", 7, kNote},
      {82, "Mute 1", 16, kNote},
      {97, "Select 8", 31, kNote},
      {98, "Touch 1", 104, kNote},
      {106, "V-Pot 1", 16, kCc},
      {114, "V-Pot 1 Leds", 48, kCc},
      {121, "V-Pot 8 Leds", 55, kCc},
      {129, "V-Select 8", 39, kNote},
      {130, "Time Display 1", 64, kCc},
      {139, "Time Display 10", 73, kCc},
      {140, "Display A", 74, kCc},
      {141, "Display B", 75, kCc},
  };
  // Spot checks only; the streamed index names the failing row.
  for (const auto& s : spots) {
    const auto& row = rows[static_cast<std::size_t>(s.index)];
    EXPECT_EQ(row.DisplayName, s.name) << s.index;
    EXPECT_EQ(row.CorrespondingMidiCode, s.code) << s.index;
    EXPECT_EQ(row.CorrespondingMidiMessageType, s.type) << s.index;
  }

  // Code and type together name one row; notes 52 and 53 have none.
  std::set<std::pair<int, MidiMessageTypeKnob>> seen;
  for (const auto& row : rows) {
    // emplace returns false in second when the pair is already present, so a repeated code and
    // type fails and names the row. Code 46 appears twice (index 2 as a note, index 64 as a
    // controller), but the types differ, so both rows pass.
    EXPECT_TRUE(seen.emplace(row.CorrespondingMidiCode, row.CorrespondingMidiMessageType).second) << row.DisplayName;
  }
  EXPECT_FALSE(seen.count({52, kNote}));
  EXPECT_FALSE(seen.count({53, kNote}));
}

TEST(MackieKeys, LookupByCodeAndTypeFallsBackToTheUnknownRow) {
  const struct {
    std::uint8_t code;
    MidiMessageTypeKnob type;
    const char* expected;
  } cases[] = {
      {94, kNote, "PLAY"},     {94, kCc, "?"},      {16, kNote, "Mute 1"}, {16, kCc, "V-Pot 1"},
      {52, kNote, "?"},        {53, kNote, "?"},    {128, kNote, "-"},     {128, kCc, "?"},
      {129, kNote, "?"},       {0, kNote, "Record 1"}, {94, kOff, "?"},    {200, kNote, "?"},
      {73, kCc, "Time Display 10"},
  };
  // Button and LED get the same code and type, so both lookups should land on one row. For
  // example, 16 as a note gives "Mute 1" and 16 as a controller gives "V-Pot 1", while 200, notes
  // 52 and 53, and any noteOff give "?".
  for (const auto& c : cases) {
    auto e = element();
    e.MessageType = c.type;
    e.setKnobValue(c.code);
    e.MessageTypeLED = c.type;
    e.setLEDValue(c.code);
    e.LookupMackieKeys();
    EXPECT_EQ(e.MackieKeyButton().DisplayName, c.expected) << int(c.code);
    // The LED's code is capped at 128 when written as a number.
    if (c.code <= 128) {
      EXPECT_EQ(e.MackieKeyLed().DisplayName, c.expected) << int(c.code);
    }
    EXPECT_EQ(e.KnobValue(), c.code);  // a lookup changes no code
    EXPECT_EQ(e.MessageType, c.type);
  }
}

TEST(MackieKeys, EveryRowChosenReadsBackAsItself) {
  for (const auto& row : KeyShared::MackieKeys()) {
    if (row.CorrespondingMidiCode == 129) continue;  // choosing "?" keeps the code it stands for
    auto e = element();
    // Setting a row and then looking it up again must return that row's Index, the reverse of the
    // lookup test above.
    e.setMackieKeyButton(row);
    e.setMackieKeyLed(row);
    e.LookupMackieKeys();
    EXPECT_EQ(e.MackieKeyButton().Index, row.Index) << row.DisplayName;
    EXPECT_EQ(e.MackieKeyLed().Index, row.Index) << row.DisplayName;
  }
}

// ----- HUI -----

TEST(HUIKeys, RowsAsTheTableGivesThem) {
  const auto& rows = KeyShared::HUIKeys();
  ASSERT_EQ(rows.size(), 256u);
  int unnamed = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Index, static_cast<int>(i));
    // The position is the code, split as zone i/8 and number i%8. For example, 226 gives zone 28
    // and number 2, which matches the "28\t0x02" prefix of its name.
    EXPECT_EQ(rows[i].Code(), i);
    EXPECT_EQ(rows[i].Zone, i / 8);
    EXPECT_EQ(rows[i].No, i % 8);
    // A row with no name ends right after the tab that follows its hex column.
    if (rows[i].DisplayName.back() == '\t') ++unnamed;
  }
  EXPECT_EQ(unnamed, 43);

  const struct {
    int code;
    const char* display;
  } spots[] = {
      {0, "0\t0x00\tTouch 1"},
      {1, "0\t0x01\tSelect 1"},
      {226, "28\t0x02\tSelect 1"},  // the same name at another code
      {55, "6\t0x07\tRecord  7"},
      {78, "9\t0x06\t"},
      {87, "10\t0x07\t"},
      {120, "15\t0x00\t|< RTZ"},
      {121, "15\t0x01\tEND >|"},
      {128, "16\t0x00\tAudition"},
      {155, "19\t0x03\t2"},
      {200, "25\t0x00\tPhase"},
      {223, "27\t0x07\tF8/Esc"},
      {253, "31\t0x05\tJog"},
      {254, "31\t0x06\t?"},
      {255, "31\t0x07\t-"},
  };
  for (const auto& s : spots) EXPECT_EQ(rows[static_cast<std::size_t>(s.code)].DisplayName, s.display) << s.code;
}

TEST(HUIKeys, EveryCodeFindsItsRowBothWays) {
  const auto& rows = KeyShared::HUIKeys();
  // All 256 codes are checked in both directions: a code finds its row, and choosing that row
  // gives back the code.
  for (int code = 0; code < 256; ++code) {
    auto e = element();
    e.setKnobValue(static_cast<std::uint8_t>(code));
    e.LookupHUIKeys();
    EXPECT_EQ(e.HUIKeyButton().Index, code);

    auto chosen = element();
    chosen.setHUIKeyButton(rows[static_cast<std::size_t>(code)]);
    EXPECT_EQ(chosen.KnobValue(), code);
  }
}

TEST(KeyShared, TablesAreBuiltOnce) {
  // The addresses are kept so that later calls can be shown to return the same object.
  const auto* mackie = &KeyShared::MackieKeys();
  const auto* hui = &KeyShared::HUIKeys();
  // Whichever editor opens second finds the same tables, not a second copy
  // appended to the first.
  EXPECT_EQ(&KeyShared::MackieKeys(), mackie);
  EXPECT_EQ(&KeyShared::HUIKeys(), hui);
  EXPECT_EQ(KeyShared::MackieKeys().size(), 142u);
  EXPECT_EQ(KeyShared::HUIKeys().size(), 256u);
  // A freshly built table must equal the stored one row for row.
  EXPECT_EQ(KeyShared::BuildMackieKeys(), *mackie);
  EXPECT_EQ(KeyShared::BuildHUIKeys(), *hui);
}

// ----- note names and value texts -----

TEST(MidiFuncs, NoteNames) {
  const struct {
    unsigned value;
    const char* name;
  } cases[] = {
      {0, "C -1"},  {1, "C#-1"},  {3, "Eb-1"},  {6, "F#-1"},  {10, "Bb-1"}, {11, "B -1"},
      {12, "C 0"},  {13, "C# 0"}, {23, "B 0"},  {60, "C 4"},  {61, "C# 4"}, {70, "Bb 4"},
      {119, "B 8"}, {120, "C 9"}, {127, "G 9"}, {128, "-"},   {129, "?"},   {200, "?"},
      {4294967295u, "?"},
  };
  // The octave is value/12 - 1 and the note is value%12. For example, 61 gives "C# 4". A value of
  // 128 gives "-", and anything above that gives "?".
  for (const auto& c : cases) EXPECT_EQ(MidiFuncs::NoteName(c.value), c.name) << c.value;

  std::set<std::string> names;
  for (unsigned v = 0; v < 128; ++v) names.insert(MidiFuncs::NoteName(v));
  // 128 distinct names means no two notes share a name.
  EXPECT_EQ(names.size(), 128u);
}

TEST(MidiFuncs, ValueTextsOnePerPopUpEntry) {
  const auto& texts = MidiFuncs::MidiValueStrings();
  // The 130 entries are values 0 to 127 plus "-" at 128 and "?" at 129.
  ASSERT_EQ(texts.size(), 130u);
  EXPECT_EQ(texts[0], "0\t  0x00 \tC -1");
  EXPECT_EQ(texts[13], "13\t  0x0D \tC# 0");
  EXPECT_EQ(texts[60], "60\t  0x3C \tC 4");
  EXPECT_EQ(texts[127], "127\t  0x7F \tG 9");
  EXPECT_EQ(texts[128], "-  \t  -   \t-");
  // The padding is checked by length, not only by content.
  EXPECT_EQ(texts[128].size(), 12u);
  EXPECT_EQ(texts[129], "?  \t  ?   \t?");
  // Returns the same object on every call, not a new list.
  EXPECT_EQ(&MidiFuncs::MidiValueStrings(), &texts);
}

}  // namespace
}  // namespace trimvane::test
