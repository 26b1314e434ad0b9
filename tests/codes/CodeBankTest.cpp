// The code editors' rows written back into bank images: the exact bytes an
// edit in each protocol changes on each model, what an unedited Save
// normalises, short images, and the duplicate-LED check.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "codes/CodeBank.h"
#include "codes/KeyLists.h"
#include "sim/SimController.h"
#include "vocabulary/KeyIndices.h"
#include "vocabulary/KeyShared.h"

namespace trimvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Changes = std::map<int, int>;  // byte -> new value
using K = KelmConsts;
using V = VornConsts;

// Maps each differing byte index (plus `offset`) to its new value, so a case can state exactly
// which bytes an edit changes. For example, before {1, 2, 3} and after {1, 9, 3} give {1: 9}. A
// size mismatch records a failure, and then only the common prefix is compared.
Changes diff(const Bytes& before, const Bytes& after, int offset = 0) {
  Changes out;
  EXPECT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
    if (before[i] != after[i]) out[static_cast<int>(i) + offset] = after[i];
  return out;
}

// Rows are addressed 1-based, as the cases name them: row(l, 3) is list[2], which the Kelm test
// asserts is Play.
template <typename List>
auto& row(List& list, std::size_t position) { return list[position - 1]; }

// Indexes the HUI key table directly by code. The cases build codes as zone * 8 + port, and use
// 254 for "?" and 255 for "-".
const HUIKey& hui(int code) { return KeyShared::HUIKeys()[static_cast<std::size_t>(code)]; }
// Finds a Mackie key by display name. On no match it records a failure and still returns entry 1,
// so the test can go on with a valid reference.
const MackieKey& mackie(const char* name) {
  for (const auto& k : KeyShared::MackieKeys())
    if (k.DisplayName == name) return k;
  ADD_FAILURE() << name;
  return KeyShared::MackieKeys()[1];
}

// The first value whose entry in the LED table at `table` is free.
std::uint8_t freeEntry(const Bytes& bank, int table, int after = -1) {
  // An entry of 0xFF marks a free slot. Passing the previous result as `after` yields the next
  // free code. If none is free below 128, it fails and returns 0.
  for (int v = after + 1; v < 128; ++v)
    if (bank[static_cast<std::size_t>(table + v)] == 0xFF) return static_cast<std::uint8_t>(v);
  ADD_FAILURE() << "no free entry";
  return 0;
}

// The factory images of preset 5 once written back, so that an unedited
// list encodes to the same bytes.
struct KelmImages {
  // The HUI LED block is the 256 bytes from offset 256 of preset 19's bank. Both images go through
  // one encode, so any later encode of an unedited list starts from already-normalised bytes.
  Bytes bank, hui;
  KelmImages() {
    const Bytes factory = sim::SimController::plausibleBank(5, 1024);
    const Bytes huiBank = sim::SimController::plausibleBank(19, 1024);
    const Bytes block(huiBank.begin() + 256, huiBank.begin() + 512);
    auto images = EncodeKelmImages(factory, block, factory[ProtocolByte], BuildKeyListKelm(factory, block));
    bank = images->bank;
    hui = images->huiBlock;
  }
};

// A 2048-byte Vorn bank encoded once for the same reason; the Vorn HUI LED entries live inside
// this single image.
struct VornImage {
  Bytes bank;
  VornImage() {
    const Bytes factory = sim::SimController::plausibleBank(5, 2048);
    bank = *EncodePresetBank(factory, factory[ProtocolByte], BuildKeyListVorn(factory));
  }
};

// Rebuilding from the held images returns false (nothing changed) and must leave both byte vectors
// identical.
TEST(CodeBankKelm, AnUneditedListEncodesToItsNormalisedImagesAndCountsAsNoChange) {
  const KelmImages held;
  auto list = BuildKeyListKelm(held.bank, held.hui);
  Bytes bank = held.bank, hui = held.hui;
  EXPECT_FALSE(RebuildBankImages(bank, hui, held.bank[ProtocolByte], list));
  EXPECT_EQ(bank, held.bank);
  EXPECT_EQ(hui, held.hui);
}

// One edit per protocol, as the row cells make it, and the bytes it changes.
struct KelmEdit {
  const char* what;
  std::function<void(std::vector<KeyElementKelm>&)> edit;
  std::uint8_t protocol;
  Changes bank;  // exact bytes changed in the preset bank
  Changes hui;   // and in the HUI LED block
};

TEST(CodeBankKelm, EachProtocolsEditChangesExactlyItsBytes) {
  const KelmImages held;
  const auto base = BuildKeyListKelm(held.bank, held.hui);
  const auto& play = base[2];
  ASSERT_EQ(play.ReadableName, "Play");
  const std::uint8_t p = held.bank[ProtocolByte];
  // Kelm key codes sit at key index + 320 and options bytes at key index + 704.
  const int playCode = K::KeyPlay + 320, playOptions = K::KeyPlay + 704;
  // Keeps the top three bits of Play's options byte and sets the low nibble. For example, 0xE3
  // with nibble 0x0B gives 0xEB.
  const auto opt = [&](int nibble) { return (held.bank[playOptions] & 0xE0) | nibble; };
  // Where the Play LED stands now (note-on table in the factory Mackie
  // preset, at the code that lights it).
  const int oldLed = 64 + play.LEDValue();
  ASSERT_EQ(play.MessageTypeLED, MidiMessageTypeKnob::noteOn);
  ASSERT_LT(play.LEDValue(), 128);
  // HUI LED block entries are indexed directly by the LED's code.
  const int oldHui = play.HUIKeyLed()->Code();

  // The first case picks a protocol other than the current one, so byte 28 is the only change.
  const std::vector<KelmEdit> cases = {
      {"protocol alone", [](auto&) {}, static_cast<std::uint8_t>(p == 2 ? 0 : 2), {{28, p == 2 ? 0 : 2}}, {}},
      {"MIDI: controller 5, LED note-off 7",
       [](auto& l) {
         // Message type index 2 writes low nibble 0x0B. LED type index 0 is note-off, whose table
         // starts at 192, so entry 199 takes Play's LED id.
         row(l, 3).setMessageTypeIndex(2);
         row(l, 3).setKnobValue(5);
         row(l, 3).setMessageTypeLEDIndex(0);
         row(l, 3).setLEDValue(7);
       },
       p,
       {{playCode, 5}, {playOptions, opt(0x0B)}, {oldLed, 0xFF}, {192 + 7, K::LedPlay}},
       {}},
      {"MIDI: LED none", [](auto& l) { row(l, 3).setLEDValue(128); }, p, {{oldLed, 0xFF}}, {}},
      {"Mackie Control: F1 sent",
       [](auto& l) { row(l, 3).setMackieKeyButton(mackie("F1")); },
       p,
       {{playCode, mackie("F1").CorrespondingMidiCode}},
       {}},
      {"HUI: zone 3 port 2 sent, LED at zone 4 port 5",
       [](auto& l) {
         // Zone 3 port 2 is code 26, sent as Play's code; zone 4 port 5 is code 37, the HUI block
         // entry that takes Play's LED.
         row(l, 3).setHUIKeyButton(hui(3 * 8 + 2));
         row(l, 3).setHUIKeyLed(hui(4 * 8 + 5));
       },
       p,
       {{playCode, 26}},
       {{oldHui, 0xFF}, {37, K::LedPlay}}},
      // "-" is written like any other code, but a later row without a HUI
      // LED keeps entry 255.
      {"HUI: LED \"-\"", [](auto& l) { row(l, 3).setHUIKeyLed(hui(255)); }, p, {}, {{oldHui, 0xFF}}},
      {"double click enabled on Play's double-click row",
       [](auto& l) { row(l, 25).IsDoubleClickEnabled = true; },
       p,
       {{K::KeyPlayDbl + 704, held.bank[K::KeyPlayDbl + 704] | 0x10}},
       {}},
  };
  // Every case starts from a fresh copy of the base list and the held images, so edits never
  // accumulate across cases.
  for (const KelmEdit& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = base;
    c.edit(list);
    Bytes bank = held.bank, hui = held.hui;
    ASSERT_TRUE(RebuildBankImages(bank, hui, c.protocol, list));
    EXPECT_EQ(diff(held.bank, bank), c.bank);
    EXPECT_EQ(diff(held.hui, hui), c.hui);
    // The written images read back to the edited rows.
    const auto back = BuildKeyListKelm(bank, hui);
    EXPECT_EQ(back[2].KnobValue(), list[2].KnobValue());
    EXPECT_EQ(back[2].LEDValue(), list[2].LEDValue());
    EXPECT_EQ(back[2].HUIKeyLed()->Code(), list[2].HUIKeyLed()->Code());
  }
}

// Options nibble 3 is not a known type and reads back as note-on. The rebuild then writes 0xE9:
// high bits 0xE0 kept, nibble 0x09.
TEST(CodeBankKelm, OptionsBytesKeepTheirHighBitsAndUnknownNibblesBecomeNoteOn) {
  KelmImages held;
  const int options = K::KeyStop + 704;
  held.bank[options] = 0xE3;  // nibble 3 reads as note-on
  auto list = BuildKeyListKelm(held.bank, held.hui);
  Bytes bank = held.bank, hui = held.hui;
  ASSERT_TRUE(RebuildBankImages(bank, hui, held.bank[ProtocolByte], list));
  EXPECT_EQ(diff(held.bank, bank), (Changes{{options, 0xE9}}));

  // Note-off is nibble 0x08 and double click adds 0x10, so 0xE0 | 0x10 | 0x08 = 0xF8.
  list[1].setMessageTypeIndex(0);  // note-off
  list[1].IsDoubleClickEnabled = true;
  ASSERT_TRUE(RebuildBankImages(bank, hui, held.bank[ProtocolByte], list));
  EXPECT_EQ(bank[options], 0xF8);
}

// LED type index 1 is note-on (table at 64). List indices 1 and 2 are Stop and Play.
TEST(CodeBankKelm, TwoRowsOnOneLedEntryKeepTheLaterOne) {
  const KelmImages held;
  auto list = BuildKeyListKelm(held.bank, held.hui);
  // Stop and Play both on one free note-on code: Play, later in the list,
  // wins; Stop reads back without a code.
  const std::uint8_t v = freeEntry(held.bank, 64);
  for (std::size_t i : {1u, 2u}) {
    list[i].setMessageTypeLEDIndex(1);
    list[i].setLEDValue(v);
  }
  Bytes bank = held.bank, hui = held.hui;
  ASSERT_TRUE(RebuildBankImages(bank, hui, held.bank[ProtocolByte], list));
  // Only one table entry exists per code, so the later row's LED id overwrites the earlier one's.
  EXPECT_EQ(bank[64 + v], K::LedPlay);
  const auto back = BuildKeyListKelm(bank, hui);
  EXPECT_EQ(back[1].LEDValue(), 128);
  EXPECT_EQ(back[2].LEDValue(), v);
}

// "?" (254) writes no entry and "-" (255) writes entry 255. With every other LED on "?", the whole
// block stays 0xFF except entry 255, where Play, written last, wins.
TEST(CodeBankKelm, HuiNoneIsWrittenToEntry255AndTheLastRowWins) {
  const KelmImages held;
  auto list = BuildKeyListKelm(held.bank, held.hui);
  // Every LED row on "?" (written nowhere) but Stop and Play on "-".
  for (auto& e : list)
    if (e.HasLED) e.setHUIKeyLed(hui(254));
  list[1].setHUIKeyLed(hui(255));
  list[2].setHUIKeyLed(hui(255));
  Bytes bank = held.bank, hui = held.hui;
  ASSERT_TRUE(RebuildBankImages(bank, hui, held.bank[ProtocolByte], list));
  EXPECT_EQ(hui, [] {
    Bytes b(256, 0xFF);
    b[255] = K::LedPlay;
    return b;
  }());
  const auto back = BuildKeyListKelm(bank, hui);
  EXPECT_EQ(back[1].HUIKeyLed()->Code(), 255);  // Stop reads "-" again, as every LED without an entry
  EXPECT_EQ(back[2].HUIKeyLed()->Code(), 255);
}

// A 959-byte bank or a 255-byte HUI block is too short. The rebuild returns false, and the second
// call shows the full bank is left untouched.
TEST(CodeBankKelm, ShortImagesAreNotEncoded) {
  const KelmImages held;
  const auto list = BuildKeyListKelm(held.bank, held.hui);
  Bytes shortBank(held.bank.begin(), held.bank.begin() + 959), hui = held.hui;
  EXPECT_FALSE(RebuildBankImages(shortBank, hui, 1, list));
  Bytes bank = held.bank, shortHui(held.hui.begin(), held.hui.begin() + 255);
  EXPECT_FALSE(RebuildBankImages(bank, shortHui, 1, list));
  EXPECT_EQ(bank, held.bank);
  // A 28-byte bank yields no images at all.
  EXPECT_FALSE(EncodeKelmImages(Bytes(28, 0), held.hui, 1, {}).has_value());
}

// Vorn layout: key codes at + 320, options at + 480, note-on LED table at 64 and controller table
// at 832, HUI LED entries at 1024 + code, and pot controller codes at + 640.
TEST(CodeBankVorn, EachProtocolsEditChangesExactlyItsBytes) {
  const VornImage held;
  const auto base = BuildKeyListVorn(held.bank);
  const std::uint8_t p = held.bank[ProtocolByte];
  // An unedited list re-encodes to the held bank byte for byte.
  EXPECT_EQ(*EncodePresetBank(held.bank, p, base), held.bank);

  // List index 12 is row 13 in the cases, Magic *.
  auto& magic = base[12];
  ASSERT_EQ(magic.ReadableName, "Magic *");
  const int code = V::KeyMagic + 320, options = V::KeyMagic + 480;
  // The old LED entry is in whichever table its current type selects.
  const int oldLed = (magic.MessageTypeLED == MidiMessageTypeKnob::controller ? 832 : 64) + magic.LEDValue();
  ASSERT_LT(magic.LEDValue(), 128);
  const int oldHui = 1024 + magic.HUIKeyLed()->Code();
  const int pot1 = V::CcPot1 + 640;

  struct Case {
    const char* what;
    std::function<void(std::vector<KeyElementVorn>&)> edit;
    std::uint8_t protocol;
    Changes bank;
  };
  const std::vector<Case> cases = {
      {"connector mode alone", [](auto&) {}, 3, {{28, 3}}},
      {"MIDI: note-off 9, LED controller 100",
       [](auto& l) {
         // Note-off gives nibble 0x08; LED type index 2 moves Magic's LED into the controller
         // table, so byte 932 takes its id.
         row(l, 13).setMessageTypeIndex(0);
         row(l, 13).setKnobValue(9);
         row(l, 13).setMessageTypeLEDIndex(2);
         row(l, 13).setLEDValue(100);
       },
       p,
       {{code, 9}, {options, (held.bank[options] & 0xE0) | 0x08}, {oldLed, 0xFF}, {832 + 100, V::LedMagic}}},
      {"MIDI: an unknown code stays as it is", [](auto& l) { row(l, 116).setKnobValue(200); }, p, {{pot1, 200}}},
      {"Mackie Control: F2 sent",
       [](auto& l) { row(l, 13).setMackieKeyButton(mackie("F2")); },
       p,
       {{code, mackie("F2").CorrespondingMidiCode}}},
      {"HUI: zone 1 port 1 sent, LED at zone 2 port 0",
       [](auto& l) {
         // Zone 1 port 1 is code 9; zone 2 port 0 is code 16.
         row(l, 13).setHUIKeyButton(hui(9));
         row(l, 13).setHUIKeyLed(hui(16));
       },
       p,
       {{code, 9}, {oldHui, 0xFF}, {1024 + 16, V::LedMagic}}},
      {"HUI: LED \"?\" writes no entry", [](auto& l) { row(l, 13).setHUIKeyLed(hui(254)); }, p, {{oldHui, 0xFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = base;
    c.edit(list);
    const auto image = EncodePresetBank(held.bank, c.protocol, list);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(diff(held.bank, *image), c.bank);
  }
  // A 1279-byte bank is too short for the Vorn layout, so no image comes back.
  EXPECT_FALSE(EncodePresetBank(Bytes(held.bank.begin(), held.bank.begin() + 1279), p, base).has_value());
}

// ----- the duplicate-LED check -----

class LedCheck : public ::testing::Test {
 public:
  // The error flag is static, so both the constructor and the destructor reset it to keep tests
  // independent. `pointers` refer into `list`, so `list` must not reallocate after they are taken.
  LedCheck() {
    LedCodeCheck::LedCodeErrorShown = false;
    list = BuildKeyListKelm(held.bank, held.hui);
    for (auto& e : list) pointers.push_back(&e);
  }
  ~LedCheck() override { LedCodeCheck::LedCodeErrorShown = false; }
  // Free codes of the three LED tables (note-off, note-on, controller).
  std::uint8_t free(int type, int n = 0) const {
    // Type 0 is the note-off table at 192, type 1 note-on at 64, and type 2 controller at 832.
    const int table = type == 0 ? 192 : type == 1 ? 64 : 832;
    int v = -1;
    // n = 0 gives the first free code, n = 1 the second, and so on.
    for (int i = 0; i <= n; ++i) v = freeEntry(held.bank, table, v);
    return static_cast<std::uint8_t>(v);
  }
  void led(std::size_t position, int type, std::uint8_t value) {
    row(list, position).setMessageTypeLEDIndex(type);
    row(list, position).setLEDValue(value);
  }
  // Counts the rows the check marked with an error.
  int marked() const {
    int n = 0;
    for (const auto& e : list) n += e.HasError();
    return n;
  }
  KelmImages held;
  std::vector<KeyElementKelm> list;
  std::vector<KeyElementBase*> pointers;
};

TEST_F(LedCheck, AFactoryListHasNoConflict) {
  const auto r = CheckLedCodesUnique(pointers);
  EXPECT_FALSE(r.conflicts);
  EXPECT_FALSE(r.rowsChanged);
  EXPECT_EQ(marked(), 0);
}

// Rows 2 and 3 are Stop and Play.
TEST_F(LedCheck, EqualCodeAndTypeOnTwoLedsMarksBothUntilOneChanges) {
  led(2, 1, free(1));  // Stop and Play on one note-on code
  led(3, 1, free(1));
  auto r = CheckLedCodesUnique(pointers);
  EXPECT_TRUE(r.conflicts);
  EXPECT_TRUE(r.rowsChanged);
  EXPECT_TRUE(LedCodeCheck::LedCodeErrorShown);
  EXPECT_TRUE(row(list, 2).HasError());
  EXPECT_TRUE(row(list, 3).HasError());
  EXPECT_EQ(marked(), 2);

  // Moving Play to the second free code ends the clash. rowsChanged is still true because the
  // earlier marks are removed.
  led(3, 1, free(1, 1));
  r = CheckLedCodesUnique(pointers);
  EXPECT_FALSE(r.conflicts);
  EXPECT_TRUE(r.rowsChanged);  // the marks go: every row repaints
  EXPECT_FALSE(LedCodeCheck::LedCodeErrorShown);
  EXPECT_EQ(marked(), 0);
}

// "None" (128), HUI "-" and "?", and equal codes of different types never clash; only two
// different LEDs on one entry do.
TEST_F(LedCheck, OnlyDifferentLedsOnOneEntryConflict) {
  struct Case {
    const char* what;
    std::function<void(LedCheck&)> edit;
    bool conflicts;
  };
  const std::vector<Case> cases = {
      {"note-on and note-off",
       [](LedCheck& t) {
         // Row 2 takes note-on and row 3 note-off with the same number: different tables, so no
         // clash.
         const std::uint8_t v = std::max(t.free(1), t.free(0));
         t.led(2, 1, v), t.led(3, 0, v);
       },
       false},
      {"both none", [](LedCheck& t) { t.led(2, 1, 128), t.led(3, 1, 128); }, false},
      // Fader 1 (as CC) and the rotate row "Volume" are different LEDs.
      {"two controllers", [](LedCheck& t) { t.led(127, 2, t.free(2)), t.led(136, 2, t.free(2)); }, true},
      {"equal HUI LED codes",
       [](LedCheck& t) {
         row(t.list, 2).setHUIKeyLed(hui(37));
         row(t.list, 3).setHUIKeyLed(hui(37));
       },
       true},
      {"HUI \"-\" twice",
       [](LedCheck& t) {
         row(t.list, 2).setHUIKeyLed(hui(255));
         row(t.list, 3).setHUIKeyLed(hui(255));
       },
       false},
      {"HUI \"?\" twice",
       [](LedCheck& t) {
         row(t.list, 2).setHUIKeyLed(hui(254));
         row(t.list, 3).setHUIKeyLed(hui(254));
       },
       false},
  };
  // Each case resets the flag and rebuilds the list and its pointers, so marks from the previous
  // case cannot leak.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LedCodeCheck::LedCodeErrorShown = false;
    list = BuildKeyListKelm(held.bank, held.hui);
    pointers.clear();
    for (auto& e : list) pointers.push_back(&e);
    c.edit(*this);
    EXPECT_EQ(CheckLedCodesUnique(pointers).conflicts, c.conflicts);
    // A conflicting case marks exactly the two edited rows.
    EXPECT_EQ(marked(), c.conflicts ? 2 : 0);
  }
}

TEST_F(LedCheck, TheSameLedFromTwoRowsIsNoConflict) {
  // `twin` is a copy of row 3, so it stands for Play's LED; two rows of one LED may share a code.
  auto twin = row(list, 3);  // a second row for the Play LED
  led(3, 1, free(1));
  twin.setMessageTypeLEDIndex(1);
  twin.setLEDValue(free(1));
  pointers.push_back(&twin);
  EXPECT_FALSE(CheckLedCodesUnique(pointers).conflicts);
}

TEST_F(LedCheck, AWarningLeftByAnEarlierListIsClearedFirst) {
  // A window closed with the warning shown: its flag stays, and the next
  // list's stale marks are cleared before checking.
  LedCodeCheck::LedCodeErrorShown = true;
  // A stale mark and a stale flag, with no real clash, are both cleared, and rowsChanged reports
  // that repaint.
  row(list, 5).setHasError(true);
  const auto r = CheckLedCodesUnique(pointers);
  EXPECT_FALSE(r.conflicts);
  EXPECT_TRUE(r.rowsChanged);
  EXPECT_EQ(marked(), 0);
}

}  // namespace
}  // namespace trimvane::test
