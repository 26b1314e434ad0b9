/*
 * Tests how key and controller elements of two controller models are read from a preset bank
 * image, edited through their setters and written back with WriteKeyElements. The index tests pin
 * where each key's code and options bytes sit in the bank. The reading tests start from emptyBank,
 * place single bytes and check the parsed message type, double-click flag, LED value and HUI row.
 * kModels runs the same cases on both models: the first keeps its HUI LED table in a separate
 * block, the second in bank bytes 1024 to 1279. The round-trip tests fill a whole bank with
 * fillKeyPart, build every element with buildAll, write them over scrambled tables and expect the
 * original bytes back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "vocabulary/KeyElements.h"
#include "vocabulary/KeyIndices.h"
#include "vocabulary/KeyShared.h"

namespace trimvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Short names for the three message types that the expected values in the cases below use.
constexpr auto kNote = MidiMessageTypeKnob::noteOn;
constexpr auto kOff = MidiMessageTypeKnob::noteOff;
constexpr auto kCc = MidiMessageTypeKnob::controller;

// A preset bank with empty LED tables (and, on the second model, an empty
// HUI LED table) and zeros elsewhere.
Bytes emptyBank(std::size_t size) {
  Bytes bank(size, 0);
  for (std::size_t i = 0; i < size; ++i) {
    // The note-on LED table runs from 64 and the note-off table from 192, so 64 to 319 holds both;
    // 832 to 959 is the controller table and 1024 to 1279 the second model's HUI table. A
    // 1024-byte bank gets only the first two ranges, and a 960-byte bank ends exactly after the
    // controller table.
    if ((i >= 64 && i < 320) || (i >= 832 && i < 960) || (i >= 1024 && i < 1280)) bank[i] = 0xFF;
  }
  return bank;
}
// The first model's separate HUI block with every one of its 256 entries empty, for elements whose
// HUI row does not matter.
const Bytes kEmptyHuiBlock(256, 0xFF);

// ----- index spaces -----

// Every code and options byte a model's keys and controllers use.
template <class Consts>
std::vector<int> usedBytes(const KeyBankLayout& layout) {
  // Duplicates are kept on purpose, so that the caller can find a shared byte by comparing the
  // count with that of a set.
  std::vector<int> used;
  auto add = [&](std::uint8_t index, bool isController) {
    // Both positions come from the layout, so this checks the layout's arithmetic and not numbers
    // copied into the test.
    used.push_back(layout.CodeByte(index, isController));
    used.push_back(layout.OptionsByte(index, isController));
  };
  for (const auto& k : Consts::KeysWithLed) add(k.Key, false);
  for (const auto k : Consts::OtherKeys) add(k, false);
  for (const auto c : Consts::Controllers) add(c, true);
  return used;
}

template <class Consts>
void expectDistinctIndices(int keyCount, int ledCount, int controllerCount, int highestKey) {
  std::set<int> keys, leds, controllers;
  for (const auto& k : Consts::KeysWithLed) {
    keys.insert(k.Key);
    leds.insert(k.Led);
  }
  for (const auto k : Consts::OtherKeys) keys.insert(k);
  for (const auto c : Consts::Controllers) controllers.insert(c);
  // The set can only be smaller than the two lists together if a number appears twice among keys
  // with and without an LED.
  EXPECT_EQ(keys.size(), Consts::KeysWithLed.size() + Consts::OtherKeys.size());
  EXPECT_EQ(static_cast<int>(keys.size()), keyCount);
  EXPECT_EQ(static_cast<int>(leds.size()), ledCount);
  EXPECT_EQ(static_cast<int>(controllers.size()), controllerCount);
  // With 140 distinct keys and a highest key of 143, the first model leaves four numbers from 0 to
  // 143 unused; the second leaves 30 of 0 to 159.
  EXPECT_EQ(*keys.rbegin(), highestKey);
}

TEST(KeyIndices, EachModelsNumbersAreDistinctWithinTheirSpace) {
  expectDistinctIndices<KelmConsts>(140, 45, 36, 143);
  expectDistinctIndices<VornConsts>(130, 58, 28, 159);
  // Zero is a real index, not "none".
  EXPECT_EQ(KelmConsts::KeyRec2, 0);
  // Index 0 is checked explicitly for keys and controllers of both models, so no code may treat a
  // zero index as an unset value.
  EXPECT_EQ(KelmConsts::CcIndex000, 0);
  EXPECT_EQ(VornConsts::KeySolo1, 0);
  EXPECT_EQ(VornConsts::CcIndex000, 0);
  EXPECT_EQ(KelmConsts::PressedValue, 2);
  EXPECT_EQ(VornConsts::PressedValue, 2);
}

TEST(KeyIndices, NoTwoFunctionsShareABankByteAndNoneTouchesTheLedTables) {
  // Every position must be distinct across code and options bytes of all keys and controllers, and
  // must stay inside 320 to 831 and inside the bank.
  const auto check = [](const std::vector<int>& used, int bankEnd) {
    const std::set<int> distinct(used.begin(), used.end());
    EXPECT_EQ(distinct.size(), used.size());
    for (const int pos : used) {
      EXPECT_GE(pos, 320);
      EXPECT_LT(pos, 832) << pos;  // between the note-off and the controller LED tables
      EXPECT_LT(pos, bankEnd);
    }
  };
  // The 832 bound is the tighter one here, so the bank size only matters if it were below 832.
  check(usedBytes<KelmConsts>(KelmKeyBank), 1024);
  check(usedBytes<VornConsts>(VornKeyBank), 2048);
}

TEST(KeyIndices, BankPositionsOfKeysAndControllers) {
  const struct {
    const KeyBankLayout* layout;
    std::uint8_t index;
    bool isController;
    int code, options;
  } cases[] = {
      {&KelmKeyBank, KelmConsts::KeyRec2, false, 320, 704},
      {&KelmKeyBank, KelmConsts::KeyEQ4ClickDbl, false, 447, 831},
      {&KelmKeyBank, 128, false, 576, 592},
      {&KelmKeyBank, KelmConsts::KeyShuttleMinus7, false, 577, 593},
      {&KelmKeyBank, KelmConsts::KeyShuttlePlus7, false, 591, 607},
      {&KelmKeyBank, KelmConsts::KeyPlay, false, 396, 780},
      {&KelmKeyBank, KelmConsts::KeyPlayDbl, false, 420, 804},
      {&KelmKeyBank, KelmConsts::CcFader1, true, 456, 520},
      {&KelmKeyBank, KelmConsts::CcEQ4Width, true, 507, 571},
      {&VornKeyBank, VornConsts::KeySolo1, false, 320, 480},
      {&VornKeyBank, VornConsts::KeyRec1Dbl, false, 448, 608},
      {&VornKeyBank, VornConsts::KeyPot8ClickDbl, false, 479, 639},
      {&VornKeyBank, VornConsts::CcIndex000, true, 640, 704},
      {&VornKeyBank, VornConsts::CcPot8Pressed, true, 679, 743},
  };
  // The cases give the rules: first-model keys below 128 use 320 + index for code and 704 + index
  // for options, so key 127 lands on 447 and 831. Keys from 128 use 576 and 592, so key 143 lands
  // on 591 and 607. Controllers keep their options 64 bytes after the code, as with 456 and 520.
  // Second-model keys use 320 + index and 480 + index; controllers use 640 + index, so controller
  // 39 lands on 679 and 743.
  for (const auto& c : cases) {
    EXPECT_EQ(c.layout->CodeByte(c.index, c.isController), c.code) << int(c.index);
    EXPECT_EQ(c.layout->OptionsByte(c.index, c.isController), c.options) << int(c.index);
  }
}

// ----- reading an element from a bank -----

// Builds an element with an LED of either model from a bank and, for the
// first model, a HUI LED table written into a separate block.
struct Model {
  // Shown in failure messages so that a failing case names its model.
  const char* name;
  std::size_t bankSize;
  // Both models take a HUI block here, so that the same LED cases can feed the HUI table whether
  // it lives apart or inside the bank.
  std::function<std::optional<KeyElementBase>(const Bytes& bank, const Bytes& hui, std::uint8_t index,
                                              std::uint8_t led, bool isController)>
      withLed;
  // Builds an element without an LED, so no HUI table is passed in.
  std::function<std::optional<KeyElementBase>(const Bytes& bank, std::uint8_t index, bool isController)> key;
  // Where the HUI LED table lives: in a block of its own or in the bank.
  bool huiInBank;
};

const Model kModels[] = {
    {"first", 1024,
     [](const Bytes& bank, const Bytes& hui, std::uint8_t index, std::uint8_t led, bool cc) {
       // The result is converted to an optional of the base type, so that both models fit one
       // std::function signature.
       return std::optional<KeyElementBase>(KeyElementKelm::KeyWithLed(bank, hui, index, led, cc));
     },
     [](const Bytes& bank, std::uint8_t index, bool cc) {
       // The empty HUI block fills the parameter; an element without an LED reads no HUI row.
       return std::optional<KeyElementBase>(KeyElementKelm::Key(bank, kEmptyHuiBlock, index, cc));
     },
     false},
    {"second", 2048,
     [](const Bytes& bank, const Bytes& hui, std::uint8_t index, std::uint8_t led, bool cc) {
       Bytes withHui = bank;
       // Works on a copy, so the caller's bank is not changed, and overwrites bytes 1024 to 1279
       // with the 256 HUI entries.
       std::copy(hui.begin(), hui.end(), withHui.begin() + 1024);
       return std::optional<KeyElementBase>(KeyElementVorn::KeyWithLed(withHui, index, led, cc));
     },
     [](const Bytes& bank, std::uint8_t index, bool cc) {
       return std::optional<KeyElementBase>(KeyElementVorn::Key(bank, index, cc));
     },
     true},
};

// The low nibble picks the type: 0x08 is note-off, 0x0B is controller and anything else reads as
// note-on, as 0x05, 0x09, 0x00 and 0xFF show. Bit 4 is the double-click flag, so 0x1B, 0x18 and
// 0xFF enable it while 0xEB, whose bit 4 is clear, does not.
TEST(KeyElement, ReadsCodeTypeAndDoubleClickFromTheOptionsByte) {
  const struct {
    std::uint8_t options;
    MidiMessageTypeKnob type;
    bool doubleClick;
  } cases[] = {
      {0x1B, kCc, true}, {0x05, kNote, false}, {0x09, kNote, false}, {0x08, kOff, false},
      {0x18, kOff, true}, {0xEB, kCc, false}, {0x00, kNote, false}, {0xFF, kNote, true},
  };
  for (const auto& model : kModels) {
    for (const auto& c : cases) {
      Bytes bank = emptyBank(model.bankSize);
      // Index 130 falls in the range from 128, which uses its own positions on the first model.
      const std::uint8_t index = 130;
      const bool cc = false;
      const auto pos = model.huiInBank ? VornKeyBank : KelmKeyBank;
      // Code 93 is an ordinary note or controller number, so KnobValue and the pop-up entry must
      // agree on it.
      bank[static_cast<std::size_t>(pos.CodeByte(index, cc))] = 93;
      bank[static_cast<std::size_t>(pos.OptionsByte(index, cc))] = c.options;
      const auto e = model.key(bank, index, cc);
      ASSERT_TRUE(e) << model.name;
      EXPECT_EQ(e->MessageType, c.type) << model.name << " " << int(c.options);
      EXPECT_EQ(e->IsDoubleClickEnabled, c.doubleClick) << model.name << " " << int(c.options);
      EXPECT_EQ(e->KnobValue(), 93);
      EXPECT_EQ(e->InternalID, index);
      EXPECT_TRUE(e->HasKnob);
      EXPECT_FALSE(e->HasLED);
      // An element without an LED reports LED value 128, the same value as an LED with no table
      // entry.
      EXPECT_EQ(e->LEDValue(), 128);
      EXPECT_FALSE(e->HUIKeyLed());
      // Both pop-up lists hold 130 entries, numbers 0 to 129, whatever the element's type.
      ASSERT_EQ(e->MidiValListKnob.size(), 130u);
      ASSERT_EQ(e->MidiValListLed.size(), 130u);
      EXPECT_EQ(e->KnobValueDmy()->No, 93);
    }
  }
}

// A table entry at offset v that holds the LED number means the LED lights on value v of that
// table's type. The lowest value wins over all tables, and on equal values note-on comes before
// note-off, which comes before controller. With no entry the value is 128 and the type note-on.
TEST(KeyElement, FindsTheLowestValueLightingItsLed) {
  constexpr std::uint8_t led = 170;
  const struct {
    const char* label;
    std::vector<int> entries;  // bank offsets that hold the LED number
    std::uint8_t value;
    MidiMessageTypeKnob type;
  } cases[] = {
      {"none", {}, 128, kNote},
      {"note-on", {64 + 42}, 42, kNote},
      {"lower value wins", {64 + 10, 192 + 3}, 3, kOff},
      {"note-on before note-off", {64 + 3, 192 + 3}, 3, kNote},
      {"note-off before controller", {832 + 5, 192 + 5}, 5, kOff},
      {"controller", {832 + 0}, 0, kCc},
      {"last controller value", {832 + 127}, 127, kCc},
  };
  for (const auto& model : kModels) {
    for (const auto& c : cases) {
      Bytes bank = emptyBank(model.bankSize);
      for (const int at : c.entries) bank[static_cast<std::size_t>(at)] = led;
      // Entry 114 is note-on value 50 with LED number 169; it must not match LED 170, or the
      // "none" case would give 50.
      bank[64 + 50] = led - 1;  // a neighbouring LED is not taken for this one
      const auto e = model.withLed(bank, kEmptyHuiBlock, 7, led, false);
      ASSERT_TRUE(e) << model.name;
      // In "lower value wins", note-on 10 and note-off 3 both hold the LED, so 3 and note-off are
      // expected.
      EXPECT_EQ(e->LEDValue(), c.value) << model.name << " " << c.label;
      EXPECT_EQ(e->MessageTypeLED, c.type) << model.name << " " << c.label;
      EXPECT_EQ(e->LEDValueDmy()->No, c.value);
      EXPECT_EQ(e->RawPosLED, led);
      EXPECT_TRUE(e->HasLED);
      EXPECT_FALSE(e->HasError());
    }
  }
}

// The HUI table is scanned from code 0 upwards, and the first entry that holds the LED number
// gives the row. An empty table gives row 255, which is shown as "-".
TEST(KeyElement, FindsTheHuiCodeLightingItsLed) {
  constexpr std::uint8_t led = 99;
  const struct {
    const char* label;
    std::vector<int> entries;  // HUI codes whose entry holds the LED number
    int code;
  } cases[] = {
      {"none gives the '-' row", {}, 255},
      {"first code wins", {200, 30}, 30},
      {"code 0", {0}, 0},
      {"the '?' row", {254}, 254},
      {"entry 255 is never searched", {255}, 255},
  };
  for (const auto& model : kModels) {
    for (const auto& c : cases) {
      Bytes hui(256, 0xFF);
      for (const int at : c.entries) hui[static_cast<std::size_t>(at)] = led;
      // Entry 100 holds a neighbouring LED number, to show that only an exact match counts.
      hui[100] = led + 1;
      // KelmConsts::KeyStop is used as a plain index on both models; only the LED number matters
      // for the HUI search.
      const auto e = model.withLed(emptyBank(model.bankSize), hui, KelmConsts::KeyStop, led, false);
      ASSERT_TRUE(e);
      ASSERT_TRUE(e->HUIKeyLed()) << model.name << " " << c.label;
      EXPECT_EQ(e->HUIKeyLed()->Code(), c.code) << model.name << " " << c.label;
      // The row must be the shared HUIKeys entry for that code, not a copy with another name.
      EXPECT_EQ(e->HUIKeyLed()->DisplayName, KeyShared::HUIKeys()[static_cast<std::size_t>(c.code)].DisplayName);
    }
  }
}

TEST(KeyElement, LedNumberFFMatchesNoEmptyTableEntry) {
  // 0xFF marks an empty LED table entry; an element with that LED number
  // must not read every empty entry as its assignment.
  for (const auto& model : kModels) {
    // Every empty LED and HUI entry holds 0xFF, so LED 0xFF would otherwise match the first one of
    // them.
    const auto e = model.withLed(emptyBank(model.bankSize), kEmptyHuiBlock, 3, 0xFF, false);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->LEDValue(), 128) << model.name;
    EXPECT_EQ(e->HUIKeyLed()->Code(), 255) << model.name;
  }
}

TEST(KeyElement, KeyAndLedNumbersAreSeparateSpaces) {
  // Key 100 of the first model is the double-click of Play; LED 100 is the
  // Play LED.
  Bytes bank = emptyBank(1024);
  // Keys below 128 keep their code byte at 320 + index on the first model.
  bank[320 + KelmConsts::KeyPlay] = 94;
  bank[320 + KelmConsts::KeyPlayDbl] = 17;
  // Note-on entry 7 holds the Play LED, so Play reads LED value 7; the double-click key built from
  // the same bank has no LED and reads 128.
  bank[64 + 7] = KelmConsts::LedPlay;
  const auto play = KeyElementKelm::KeyWithLed(bank, kEmptyHuiBlock, KelmConsts::KeyPlay, KelmConsts::LedPlay);
  const auto playDbl = KeyElementKelm::Key(bank, kEmptyHuiBlock, KelmConsts::KeyPlayDbl);
  ASSERT_TRUE(play && playDbl);
  EXPECT_EQ(play->KnobValue(), 94);
  EXPECT_EQ(play->LEDValue(), 7);
  EXPECT_EQ(playDbl->KnobValue(), 17);
  EXPECT_EQ(playDbl->LEDValue(), 128);
}

TEST(KeyElement, ShortBankOrHuiBlockYieldsNoElement) {
  const Bytes hui255(255, 0xFF), hui254(254, 0xFF);
  const std::uint8_t high = KelmConsts::KeyShuttlePlus7;  // code at 591, options at 607
  // Key 143 has its options byte at 607, so a 608-byte bank is just long enough and 607 bytes is
  // one short; the HUI block is not read and may be empty.
  EXPECT_TRUE(KeyElementKelm::Key(Bytes(608, 0), {}, high));
  EXPECT_FALSE(KeyElementKelm::Key(Bytes(607, 0), {}, high));
  EXPECT_FALSE(KeyElementKelm::Key({}, {}, 0));
  // A first-model element with an LED needs the bank up to the end of the controller table (960
  // bytes) and 255 HUI entries, since entry 255 is never searched.
  EXPECT_TRUE(KeyElementKelm::KeyWithLed(emptyBank(960), hui255, 0, 5));
  EXPECT_FALSE(KeyElementKelm::KeyWithLed(Bytes(959, 0xFF), kEmptyHuiBlock, 0, 5));
  EXPECT_FALSE(KeyElementKelm::KeyWithLed(emptyBank(1024), hui254, 0, 5));
  EXPECT_FALSE(KeyElementKelm::KeyWithLed(emptyBank(1024), {}, 0, 5));

  // Second-model keys need the bank through their options byte, 640 bytes for key 159 and 744 for
  // controller 39.
  EXPECT_TRUE(KeyElementVorn::Key(Bytes(640, 0), 159));  // options of key 159 at 639
  EXPECT_FALSE(KeyElementVorn::Key(Bytes(639, 0), 159));
  EXPECT_TRUE(KeyElementVorn::Key(Bytes(744, 0), 39, true));
  EXPECT_FALSE(KeyElementVorn::Key(Bytes(743, 0), 39, true));
  // With an LED the second model needs the whole HUI table in the bank, which ends at byte 1279.
  EXPECT_TRUE(KeyElementVorn::KeyWithLed(emptyBank(1280), 0, 5));
  EXPECT_FALSE(KeyElementVorn::KeyWithLed(Bytes(1279, 0xFF), 0, 5));
  EXPECT_FALSE(KeyElementVorn::KeyWithLed(emptyBank(1024), 0, 5));
}

TEST(KeyElement, GroupHeaderAndLabels) {
  // A group header is a title row: it has no knob, empty lists, no selected pop-up entries and the
  // default knob value 128.
  const auto group = KeyElementVorn::Group("Transport");
  EXPECT_TRUE(group.isGroup);
  EXPECT_EQ(group.groupTitle, "Transport");
  EXPECT_FALSE(group.HasKnob);
  EXPECT_TRUE(group.MidiValListKnob.empty());
  EXPECT_EQ(group.KnobValueDmy(), nullptr);
  EXPECT_EQ(group.LEDValueDmy(), nullptr);
  EXPECT_EQ(group.KnobValue(), 128);
  EXPECT_EQ(group.RawPosKnob, 0);

  // The label fields given here are the readable name, the group name, the may-be-unavailable flag
  // and the double-click flag, in that order.
  const auto row = KeyElementKelm::Key(emptyBank(1024), kEmptyHuiBlock, KelmConsts::KeyStopDbl, false,
                                       {"Stop", "Transport (double click)", false, true});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->ReadableName, "Stop");
  EXPECT_EQ(row->GroupeName, "Transport (double click)");
  EXPECT_TRUE(row->IsDoubleClick);
  EXPECT_FALSE(row->MaybeNotAvailable);
  const auto fader = KeyElementKelm::KeyWithLed(emptyBank(1024), kEmptyHuiBlock, KelmConsts::CcFader1,
                                                KelmConsts::CcFader1, true, {"Fader 1", "Fader as CC", true});
  ASSERT_TRUE(fader);
  EXPECT_TRUE(fader->MaybeNotAvailable);
  EXPECT_EQ(fader->RawPosKnob, 456);
  EXPECT_EQ(fader->RawPosKnobOptions, 520);
  // RawPosLED holds the LED number itself, not a bank position.
  EXPECT_EQ(fader->RawPosLED, KelmConsts::CcFader1);
}

// ----- the setters -----

KeyElementVorn freshElement() { return *KeyElementVorn::KeyWithLed(emptyBank(2048), 0, 160); }

// KnobValue keeps any written byte, because it goes back into the bank unchanged. The pop-up entry
// is capped at 129, so 200 and 255 both select entry 129. The LED value is capped at 128 instead,
// and setting it clears the error flag.
TEST(KeyElement, KnobValueKeepsRawBytesLedValueIsCapped) {
  auto e = freshElement();
  const struct {
    std::uint8_t written;
    int shown;
  } knob[] = {{0, 0}, {127, 127}, {128, 128}, {129, 129}, {200, 129}, {255, 129}};
  for (const auto& c : knob) {
    e.setKnobValue(c.written);
    EXPECT_EQ(e.KnobValue(), c.written);  // kept for the bank
    EXPECT_EQ(e.KnobValueDmy()->No, c.shown);
  }

  e.setHasError(true);
  e.setLEDValue(200);
  EXPECT_EQ(e.LEDValue(), 128);
  EXPECT_EQ(e.LEDValueDmy()->No, 128);
  EXPECT_FALSE(e.HasError());
  // Entry 129 of the LED list is accepted and sets the value to 129, unlike the raw setter, which
  // caps at 128.
  e.setLEDValueDmy(e.MidiValListLed[129]);
  EXPECT_EQ(e.LEDValue(), 129);

  // Choosing a pop-up entry makes its number the code.
  e.setKnobValueDmy(e.MidiValListKnob[61]);
  EXPECT_EQ(e.KnobValue(), 61);
  const auto other = freshElement();
  // Entries are matched by equality, not by address, and the element then points into its own
  // list, as the next check shows.
  e.setKnobValueDmy(other.MidiValListKnob[62]);  // an equal entry of another list
  EXPECT_EQ(e.KnobValue(), 62);
  EXPECT_EQ(e.KnobValueDmy(), &e.MidiValListKnob[62]);
  e.setKnobValueDmy(MidiListElement(140));  // no such entry: nothing changes
  EXPECT_EQ(e.KnobValue(), 62);
}

// Pop-up positions 0, 1 and 2 stand for note-off, note-on and controller; any other position,
// negative ones included, becomes note-on and reads back as 1.
TEST(KeyElement, MessageTypePopUpPositions) {
  const struct {
    int written;
    MidiMessageTypeKnob type;
    int read;
  } cases[] = {{0, kOff, 0}, {1, kNote, 1}, {2, kCc, 2}, {7, kNote, 1}, {-1, kNote, 1}};
  for (const auto& c : cases) {
    auto e = freshElement();
    e.setMessageTypeIndex(c.written);
    e.setMessageTypeLEDIndex(c.written);
    EXPECT_EQ(e.MessageType, c.type) << c.written;
    EXPECT_EQ(e.MessageTypeLED, c.type) << c.written;
    EXPECT_EQ(e.MessageTypeIndex(), c.read);
    EXPECT_EQ(e.MessageTypeLEDIndex(), c.read);
  }
}

TEST(KeyElement, ChoosingMackieAndHuiRows) {
  const auto& mackie = KeyShared::MackieKeys();
  const auto& hui = KeyShared::HUIKeys();

  // An element built from an empty bank has code and LED 128, which match no Mackie row, so both
  // read as blank rows.
  auto e = freshElement();
  // Unset rows read as blanks.
  EXPECT_EQ(e.MackieKeyButton(), MackieKey("", 0));
  EXPECT_EQ(e.MackieKeyLed().Index, 0);
  // The HUI button row is the one for code 0, whose display name has this tab-separated form.
  EXPECT_EQ(e.HUIKeyButton().DisplayName, "0\t0x00\t");

  // A note-off code that no Mackie row names is set up first, so that the "?" row can show it
  // keeps code and type.
  e.MessageType = kOff;
  e.setKnobValue(77);
  e.setHasError(true);
  e.setMackieKeyButton(mackie[1]);  // "?" keeps the code it cannot name
  EXPECT_EQ(e.KnobValue(), 77);
  EXPECT_EQ(e.MessageType, kOff);
  // Choosing any row, "?" included, clears the error flag.
  EXPECT_FALSE(e.HasError());
  EXPECT_EQ(e.MackieKeyButton().DisplayName, "?");

  e.setMackieKeyButton(mackie[65]);  // "Jog Wheel", controller 60
  EXPECT_EQ(e.KnobValue(), 60);
  EXPECT_EQ(e.MessageType, kCc);
  e.setMackieKeyButton(mackie[0]);  // "-" clears the code
  EXPECT_EQ(e.KnobValue(), 128);
  // The "-" row resets the code to 128 and the type to note-on.
  EXPECT_EQ(e.MessageType, kNote);

  e.setMackieKeyLed(mackie[48]);  // "PLAY"
  EXPECT_EQ(e.LEDValue(), 94);
  EXPECT_EQ(e.MessageTypeLED, kNote);
  // "?" on the LED side likewise leaves LED value 94 as it is.
  e.setMackieKeyLed(mackie[1]);
  EXPECT_EQ(e.LEDValue(), 94);

  // A lookup leaves the editor's error mark alone.
  e.setHasError(true);
  // The lookup finds the Mackie rows again from the current values, here LED value 94 gives
  // "PLAY".
  e.LookupMackieKeys();
  EXPECT_TRUE(e.HasError());
  EXPECT_EQ(e.MackieKeyLed().DisplayName, "PLAY");

  // A HUI button row sets the code to its row number and clears the error flag.
  e.setHUIKeyButton(hui[226]);
  EXPECT_EQ(e.KnobValue(), 226);
  EXPECT_FALSE(e.HasError());
  e.setHasError(true);
  // A HUI LED row changes only the HUI table assignment: code and LED value stay as they were.
  e.setHUIKeyLed(hui[3]);
  EXPECT_FALSE(e.HasError());
  EXPECT_EQ(e.KnobValue(), 226);
  EXPECT_EQ(e.LEDValue(), 94);
  e.setHUIKeyLed(std::nullopt);
  EXPECT_FALSE(e.HUIKeyLed());
}

// ----- writing back -----

std::vector<const KeyElementBase*> pointers(const std::vector<KeyElementBase>& elements) {
  // The pointers point into the caller's vector, so the vector must not change size or go away
  // while they are in use.
  std::vector<const KeyElementBase*> out;
  for (const auto& e : elements) out.push_back(&e);
  return out;
}

// Fills every byte of a bank with a value that depends on its position, then
// lays out a consistent key part: each LED once in one LED table and once in
// the HUI LED table, options bytes with all three types, the double-click bit
// and other settings in bits 5 to 7.
template <class Consts>
void fillKeyPart(Bytes& bank, std::span<std::uint8_t> hui, const KeyBankLayout& layout) {
  // Multiplying by 7 gives neighbouring bytes different values, so a stray write or a missed byte
  // changes the comparison.
  for (std::size_t i = 0; i < bank.size(); ++i) bank[i] = static_cast<std::uint8_t>(i * 7 + 3);
  std::fill(bank.begin() + 64, bank.begin() + 320, 0xFF);
  std::fill(bank.begin() + 832, bank.begin() + 960, 0xFF);
  // For the second model the HUI span aliases bank bytes 1024 to 1279, so it must be cleared after
  // the pattern is written.
  std::fill(hui.begin(), hui.end(), 0xFF);
  // Nibble 9 reads as note-on and must also come back as 9, next to the two named types 8 and 11.
  constexpr std::uint8_t nibbles[] = {8, 9, 11};
  int n = 0;
  auto key = [&](std::uint8_t index, bool cc) {
    // Multiples of 37 reach values above 129, which are not pop-up entries and must go back as
    // read.
    bank[static_cast<std::size_t>(layout.CodeByte(index, cc))] = static_cast<std::uint8_t>((n * 37) % 256);
    bank[static_cast<std::size_t>(layout.OptionsByte(index, cc))] =
        static_cast<std::uint8_t>(((n % 8) << 5) | ((n % 2) << 4) | nibbles[n % 3]);
    ++n;
  };
  int value = 0;
  auto led = [&](std::uint8_t number) {
    const int tables[] = {64, 192, 832};
    // Successive LEDs take note-on, note-off and controller entries in turn: value 0 writes entry
    // 64, value 1 entry 192, value 2 entry 832 and value 3 entry 65.
    bank[static_cast<std::size_t>(tables[value % 3] + value / 3)] = number;
    // As 5 and 254 share no factor, values 0 to 253 all land on different HUI entries below 254.
    hui[static_cast<std::size_t>((value * 5) % 254)] = number;  // never 254 or 255
    ++value;
  };
  for (const auto& k : Consts::KeysWithLed) {
    key(k.Key, false);
    led(k.Led);
  }
  for (const auto k : Consts::OtherKeys) key(k, false);
  for (const auto c : Consts::Controllers) {
    key(c, true);
    if (c != Consts::CcIndex000) led(c);  // controllers light their own number (0 is no LED row)
  }
}

template <class Consts, class Build>
std::vector<KeyElementBase> buildAll(Build build) {
  std::vector<KeyElementBase> out;
  out.push_back(KeyElementKelm::Group("group"));
  for (const auto& k : Consts::KeysWithLed) out.push_back(build(k.Key, std::optional<std::uint8_t>(k.Led), false).value());
  for (const auto k : Consts::OtherKeys) out.push_back(build(k, std::nullopt, false).value());
  for (const auto c : Consts::Controllers) {
    out.push_back(build(c, c == Consts::CcIndex000 ? std::nullopt : std::optional<std::uint8_t>(c), true).value());
  }
  return out;
}

TEST(KeyElementRoundTrip, FirstModelBankAndHuiBlockReadBackUnchanged) {
  Bytes bank(1024), hui(256);
  fillKeyPart<KelmConsts>(bank, hui, KelmKeyBank);
  const auto elements = buildAll<KelmConsts>([&](std::uint8_t index, std::optional<std::uint8_t> led, bool cc) {
    return led ? KeyElementKelm::KeyWithLed(bank, hui, index, *led, cc) : KeyElementKelm::Key(bank, hui, index, cc);
  });
  // Start from scrambled tables: everything must come from the elements.
  Bytes outBank = bank, outHui(256, 0x11);
  // The LED tables and the HUI block are overwritten with other bytes, so equality afterwards
  // shows they were rebuilt from the elements alone.
  std::fill(outBank.begin() + 64, outBank.begin() + 320, 0x22);
  std::fill(outBank.begin() + 832, outBank.begin() + 960, 0x33);
  ASSERT_TRUE(WriteKeyElements(outBank, outHui, pointers(elements)));
  // The group header is in the list too, and the equal bank shows it wrote nothing.
  EXPECT_EQ(outBank, bank);
  EXPECT_EQ(outHui, hui);
}

TEST(KeyElementRoundTrip, SecondModelBankReadsBackUnchanged) {
  Bytes bank(2048);
  // The HUI table here is the bank's own bytes 1024 to 1279, so reading and writing go through the
  // bank alone.
  fillKeyPart<VornConsts>(bank, std::span(bank).subspan(1024, 256), VornKeyBank);
  const auto elements = buildAll<VornConsts>([&](std::uint8_t index, std::optional<std::uint8_t> led, bool cc) {
    return led ? KeyElementVorn::KeyWithLed(bank, index, *led, cc) : KeyElementVorn::Key(bank, index, cc);
  });
  Bytes out = bank;
  std::fill(out.begin() + 64, out.begin() + 320, 0x22);
  std::fill(out.begin() + 1024, out.begin() + 1280, 0x44);
  // This overload takes the layout instead of a HUI block and writes the HUI table into the bank.
  ASSERT_TRUE(WriteKeyElements(out, VornKeyBank, pointers(elements)));
  EXPECT_EQ(out, bank);
}

TEST(KeyElementRoundTrip, EditsOfEachKindOfKeyReadBack) {
  const auto& mackie = KeyShared::MackieKeys();
  const auto& huiRows = KeyShared::HUIKeys();
  struct Edit {
    const char* label;
    std::uint8_t index;
    std::optional<std::uint8_t> led;
    bool cc;
  };
  // One element of each kind that uses its own code path: keys below and from 128, a controller,
  // and both with an LED.
  const Edit kinds[] = {
      {"key below 128", KelmConsts::KeyStopDbl, std::nullopt, false},
      {"key from 128", KelmConsts::KeyShuttle0, std::nullopt, false},
      {"controller", KelmConsts::CcJog, std::nullopt, true},
      {"key with LED", KelmConsts::KeyRec8, KelmConsts::LedRec8, false},
      {"controller with LED", KelmConsts::CcEQ2Gain, KelmConsts::CcEQ2Gain, true},
  };
  for (const auto& kind : kinds) {
    Bytes bank(1024), hui(256);
    fillKeyPart<KelmConsts>(bank, hui, KelmKeyBank);
    // Saved before the edit, so that bits 5 to 7 can be compared after the write.
    const std::uint8_t optionsBefore =
        bank[static_cast<std::size_t>(KelmKeyBank.OptionsByte(kind.index, kind.cc))];
    auto build = [&]() {
      return kind.led ? KeyElementKelm::KeyWithLed(bank, hui, kind.index, *kind.led, kind.cc)
                      : KeyElementKelm::Key(bank, hui, kind.index, kind.cc);
    };
    auto e = build();
    ASSERT_TRUE(e);
    e->setMackieKeyButton(mackie[121]);  // "V-Pot 8 Leds": controller 55
    // The flag is flipped rather than set, so the check fails whichever value the filled bank
    // started with.
    e->IsDoubleClickEnabled = !e->IsDoubleClickEnabled;
    const bool doubleClick = e->IsDoubleClickEnabled;
    if (kind.led) {
      e->setMackieKeyLed(mackie[59]);  // "ASSIGNMENT: SEND": note 41
      e->MessageTypeLED = kOff;
      e->setHUIKeyLed(huiRows[129]);
    }
    // Only this one element is written; the other keys keep the bytes fillKeyPart gave them.
    const std::vector<const KeyElementBase*> one{&*e};
    ASSERT_TRUE(WriteKeyElements(bank, hui, one));
    const auto back = build();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->KnobValue(), 55) << kind.label;
    // A Mackie controller row sets the type to controller whatever type the key had before.
    EXPECT_EQ(back->MessageType, kCc) << kind.label;
    EXPECT_EQ(back->IsDoubleClickEnabled, doubleClick) << kind.label;
    // Bits 5 to 7 belong to other settings.
    EXPECT_EQ(bank[static_cast<std::size_t>(back->RawPosKnobOptions)] & 0xE0, optionsBefore & 0xE0) << kind.label;
    if (kind.led) {
      EXPECT_EQ(back->LEDValue(), 41) << kind.label;
      EXPECT_EQ(back->MessageTypeLED, kOff) << kind.label;
      EXPECT_EQ(back->HUIKeyLed()->Code(), 129) << kind.label;
    }
  }
}

// Three LED elements share one empty bank, so their table entries can collide in the same write.
TEST(KeyElementWrite, RulesOfTheTables) {
  Bytes bank = emptyBank(2048);
  auto a = *KeyElementVorn::KeyWithLed(bank, VornConsts::KeyStop, VornConsts::LedStop);
  auto b = *KeyElementVorn::KeyWithLed(bank, VornConsts::KeyPlay, VornConsts::LedPlay);
  auto c = *KeyElementVorn::KeyWithLed(bank, VornConsts::KeyLoop, VornConsts::LedLoop);
  auto plain = *KeyElementVorn::Key(bank, VornConsts::KeyFaderTouch1);
  const auto& hui = KeyShared::HUIKeys();

  // An unknown code byte goes back as it was read; a nibble other than 8 and
  // 11 goes back as note-on.
  bank[static_cast<std::size_t>(a.RawPosKnob)] = 200;
  bank[static_cast<std::size_t>(a.RawPosKnobOptions)] = 0xE3;
  a = *KeyElementVorn::KeyWithLed(bank, VornConsts::KeyStop, VornConsts::LedStop);
  // Both elements still have note-on LEDs from the empty bank, so both claim note-on entry 10.
  a.setLEDValue(10);        // the same table entry as b: the later element wins
  b.setLEDValue(10);
  c.setLEDValueDmy(c.MidiValListLed[129]);  // "?" is no LED table entry
  a.setHUIKeyLed(hui[254]);                 // "?" is never written
  b.setHUIKeyLed(hui[255]);                 // "-" is written to the last entry
  c.setHUIKeyLed(hui[255]);
  plain.setLEDValue(20);  // an element without an LED lights nothing

  const std::vector<const KeyElementBase*> list{&a, &b, &c, &plain};
  ASSERT_TRUE(WriteKeyElements(bank, VornKeyBank, list));
  EXPECT_EQ(bank[static_cast<std::size_t>(a.RawPosKnob)], 200);
  // 0xE3 comes back as 0xE9: bits 5 to 7 are kept, bit 4 stays clear and the note-on nibble is
  // written as 9.
  EXPECT_EQ(bank[static_cast<std::size_t>(a.RawPosKnobOptions)], 0xE9);
  EXPECT_EQ(bank[64 + 10], VornConsts::LedPlay);
  // Only b's entry is in the note tables, and the controller table stays empty.
  EXPECT_EQ(std::count(bank.begin() + 64, bank.begin() + 320, 0xFF), 255);
  EXPECT_EQ(std::count(bank.begin() + 832, bank.begin() + 960, 0xFF), 128);
  EXPECT_EQ(bank[1024 + 254], 0xFF);
  // b and c both chose "-", and c, the later element, holds entry 255.
  EXPECT_EQ(bank[1024 + 255], VornConsts::LedLoop);
  EXPECT_EQ(std::count(bank.begin() + 1024, bank.begin() + 1280, 0xFF), 255);

  const auto aBack = *KeyElementVorn::KeyWithLed(bank, VornConsts::KeyStop, VornConsts::LedStop);
  EXPECT_EQ(aBack.LEDValue(), 128);  // lost to b
  // Stop's LED is in no HUI entry and entry 255 is not searched, so its HUI row reads as "-".
  EXPECT_EQ(aBack.HUIKeyLed()->Code(), 255);
  EXPECT_EQ(aBack.KnobValue(), 200);
}

TEST(KeyElementWrite, RefusesAnImageTooShortForItsElements) {
  // Controller 39 needs bytes up to 743, which a 960-byte bank holds.
  const auto e = *KeyElementVorn::Key(emptyBank(2048), VornConsts::CcPot8Pressed, true);  // bytes 679 and 743
  Bytes hui(256, 0x00);
  Bytes fits = emptyBank(960);
  // The write with a separate HUI block left all 256 entries at 0xFF, since the element has no
  // LED; the later checks rely on that state.
  EXPECT_TRUE(WriteKeyElements(fits, hui, std::vector<const KeyElementBase*>{&e}));

  // Refused before anything is touched: the LED tables keep their bytes.
  auto outside = e;
  // One element out of range makes the whole write fail, even though e on its own fits.
  outside.RawPosKnobOptions = 1500;
  Bytes bank(1024, 0x5A);
  EXPECT_FALSE(WriteKeyElements(bank, hui, std::vector<const KeyElementBase*>{&e, &outside}));
  EXPECT_EQ(bank, Bytes(1024, 0x5A));
  EXPECT_EQ(hui, Bytes(256, 0xFF));  // as the successful write above left it

  const std::vector<const KeyElementBase*> list{&e};
  Bytes noLedTables(959, 0x5A);
  // A bank shorter than the controller table's end is refused.
  EXPECT_FALSE(WriteKeyElements(noLedTables, hui, list));
  Bytes hui255(255, 0x00);
  // The writer needs all 256 HUI entries, unlike the reader, which accepts 255, and leaves a
  // refused block untouched.
  EXPECT_FALSE(WriteKeyElements(bank, hui255, list));
  EXPECT_EQ(hui255, Bytes(255, 0x00));
  Bytes noHuiTable = emptyBank(1279);
  // The second model's HUI table ends at byte 1279, so a 1279-byte bank is refused.
  EXPECT_FALSE(WriteKeyElements(noHuiTable, VornKeyBank, list));
  EXPECT_FALSE(WriteKeyElements(bank, KelmKeyBank, list));  // that model's table is not in the bank
}

}  // namespace
}  // namespace trimvane::test
