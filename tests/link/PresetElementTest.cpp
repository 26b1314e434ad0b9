/*
 * Checks how a preset name is kept as a 60-byte slot of UTF-16LE code units: at most 30 units, a
 * 0xFFFF unit at an even offset ending a shorter name, and 0xFF filling the rest. Names are stored
 * with SetName, which refuses any name that can't be read back and then leaves the slot unchanged.
 * The same bytes arriving through setEncodedName decode to the same string. The tables pair each
 * name with its exact bytes, so the encoder and the decoder are checked against one layout.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/PresetElement.h"

namespace trimvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 60 stored bytes: `head`, then 0xFF up to the end.
PresetElement::EncodedBytes padded(const Bytes& head) {
  PresetElement::EncodedBytes out;
  out.fill(0xFF);
  // A head longer than 60 bytes would copy past the array; every head used here is at most 60
  // bytes.
  std::copy(head.begin(), head.end(), out.begin());
  return out;
}

// `units` ASCII letters, two bytes each.
std::string letters(int units) {
  std::string s;
  // i % 26 restarts at 'A' after 'Z', so 29 units run from A to Z and then ABC.
  for (int i = 0; i < units; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}
Bytes letterBytes(int units) {
  Bytes b;
  // Each ASCII letter becomes its low byte followed by a 0x00 high byte, which is its
  // little-endian UTF-16 unit.
  for (int i = 0; i < units; ++i) b.insert(b.end(), {static_cast<std::uint8_t>('A' + i % 26), 0x00});
  return b;
}
Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct NameCase {
  const char* label;
  std::string name;
  Bytes head;  // the stored bytes before the 0xFF padding
};

// Names that are stored and read back unchanged.
const std::vector<NameCase> kNames = {
    {"ascii", "Mix", {0x4D, 0x00, 0x69, 0x00, 0x78, 0x00}},
    {"with a digit", "Kick 2", {0x4B, 0x00, 0x69, 0x00, 0x63, 0x00, 0x6B, 0x00, 0x20, 0x00, 0x32, 0x00}},
    {"empty", "", {}},
    {"accented", "Caf\u00e9 \u00dcber", {0x43, 0x00, 0x61, 0x00, 0x66, 0x00, 0xE9, 0x00, 0x20, 0x00, 0xDC, 0x00,
                                          0x62, 0x00, 0x65, 0x00, 0x72, 0x00}},
    {"outside the BMP", "\U0001F3B9 Keys", {0x3C, 0xD8, 0xB9, 0xDF, 0x20, 0x00, 0x4B, 0x00, 0x65, 0x00, 0x79, 0x00,
                                             0x73, 0x00}},
    {"29 code units", letters(29), letterBytes(29)},
    {"30 code units, no terminator", letters(30), letterBytes(30)},
    {"30 code units ending in a pair", letters(28) + "\U0001F3B9", concat(letterBytes(28), {0x3C, 0xD8, 0xB9, 0xDF})},
    // 0xFF pairs at odd offsets lie across code units and end nothing.
    {"U+FF01 last", "\uFF01", {0x01, 0xFF}},
    {"U+FF01 then U+00FF", "\uFF01\u00FF", {0x01, 0xFF, 0xFF, 0x00}},
    {"U+FFFE", "a\uFFFE", {0x61, 0x00, 0xFE, 0xFF}},
};

TEST(PresetElementTest, NamesAreStoredAsPaddedUtf16AndReadBack) {
  for (const auto& c : kNames) {
    SCOPED_TRACE(c.label);
    PresetElement p;
    EXPECT_TRUE(PresetElement::NameFits(c.name));
    ASSERT_TRUE(p.SetName(c.name));
    EXPECT_EQ(p.EncodedName(), padded(c.head));
    EXPECT_EQ(p.Name(), std::optional<std::string>(c.name));
    // EncodeName gives the bare units without padding, so its result is compared with the head
    // only; the empty name is left out of this check.
    if (!c.name.empty()) {
      EXPECT_EQ(PresetElement::EncodeName(c.name), std::optional<Bytes>(c.head));
    }

    PresetElement stored;  // and the same bytes coming from the controller
    stored.setEncodedName(padded(c.head));
    EXPECT_EQ(stored.Name(), std::optional<std::string>(c.name));
  }
}

// Each refusal starts from a slot holding "Keep", so a partial write would show up as changed
// bytes.
TEST(PresetElementTest, NamesThatCannotBeStoredAreRefusedAndChangeNothing) {
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"31 code units", letters(31)},
      {"a pair that would end at byte 62", letters(29) + "\U0001F3B9"},
      {"cut UTF-8", "Mix\xC3"},
      {"over-long UTF-8", "\xC0\xAF"},
      {"UTF-8 of a surrogate", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"U+FFFF reads as the end", "a\uFFFF"},
      {"U+0000 reads as the end of a full slot", std::string("a\0b", 3)},
  };
  for (const auto& [label, name] : refused) {
    SCOPED_TRACE(label);
    PresetElement p;
    ASSERT_TRUE(p.SetName("Keep"));
    const auto before = p.EncodedName();
    EXPECT_FALSE(PresetElement::NameFits(name));
    EXPECT_FALSE(p.SetName(name));
    EXPECT_EQ(p.EncodedName(), before);
  }
  EXPECT_EQ(PresetElement::EncodeName("Mix\xC3"), std::nullopt);
  EXPECT_EQ(PresetElement::EncodeName(letters(31))->size(), 62u);  // encodes; only storing refuses
}

// Surrogates must pair high then low inside the name; any other arrangement makes Name() return
// nullopt rather than a partial string.
TEST(PresetElementTest, StoredBytesDecodeByCodeUnits) {
  struct Stored {
    const char* label;
    PresetElement::EncodedBytes bytes;
    std::optional<std::string> name;
  };
  PresetElement::EncodedBytes zeros{};
  // Two letters and then 56 zero bytes fill the slot to 60, so no 0xFF is left from padding.
  // Setting byte 58 makes the last unit 'A', so only the U+0000 at offset 4 can end the name,
  // giving "AB".
  PresetElement::EncodedBytes fullThenZero = padded(concat(letterBytes(2), Bytes(56, 0x00)));
  fullThenZero[58] = 0x41;  // no terminator anywhere: ends at the first U+0000
  const std::vector<Stored> cases = {
      {"never read", zeros, ""},
      {"full slot ending at U+0000", fullThenZero, "AB"},
      {"terminator first", padded({0xFF, 0xFF, 0x41, 0x00}), ""},
      {"U+0000 inside a terminated name", padded({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}), std::string("A\0B", 3)},
      {"lone high surrogate", padded({0x3C, 0xD8, 0x41, 0x00}), std::nullopt},
      {"high surrogate last", padded({0x41, 0x00, 0x3C, 0xD8}), std::nullopt},
      {"lone low surrogate", padded({0xB9, 0xDF}), std::nullopt},
      {"reversed pair", padded({0xB9, 0xDF, 0x3C, 0xD8}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PresetElement p;
    p.setEncodedName(c.bytes);
    EXPECT_EQ(p.Name(), c.name);
  }
}

// A new slot has ID -1 and all-zero bytes that read as the empty name. DisplayNo counts from 1, so
// ID 19 shows as 20.
TEST(PresetElementTest, AFreshSlotAndItsNumbers) {
  PresetElement p;
  EXPECT_EQ(p.ID, -1);
  EXPECT_FALSE(p.IsDefault());
  EXPECT_EQ(p.EncodedName(), PresetElement::EncodedBytes{});
  EXPECT_EQ(p.Name(), std::optional<std::string>(""));
  p.ID = 0;
  EXPECT_EQ(p.DisplayNo(), 1);
  p.ID = 19;
  EXPECT_EQ(p.DisplayNo(), 20);
}

// Storing the empty name rewrites all 60 bytes as 0xFF padding, so none of the earlier 30 units
// remain.
TEST(PresetElementTest, TheEmptyNameOverwritesALongOne) {
  PresetElement p;
  ASSERT_TRUE(p.SetName(letters(30)));
  ASSERT_TRUE(p.SetName(""));
  EXPECT_EQ(p.EncodedName(), padded({}));
  EXPECT_EQ(p.Name(), std::optional<std::string>(""));
}

}  // namespace
}  // namespace trimvane::test
