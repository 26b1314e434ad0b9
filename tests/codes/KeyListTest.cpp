// The code editors' rows below the UI, from the simulated controllers'
// factory banks: their order, group headers, names, marks and bank places.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codes/KeyLists.h"
#include "platform/Localisation.h"
#include "sim/SimController.h"
#include "vocabulary/KeyIndices.h"

namespace trimvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first model's preset bank as the simulator builds it. BuildKeyListKelm needs at least 960 of
// its bytes, as ImagesTooShortGiveNoRows shows.
Bytes kelmBank() { return sim::SimController::plausibleBank(5, 1024); }
// Bank 19 holds 256-byte HUI blocks. Only preset 5's block, bytes 256 to 511, reaches the builder,
// and the builder rejects anything shorter than 256 bytes.
Bytes kelmHuiBlock() {
  const Bytes bank = sim::SimController::plausibleBank(19, 1024);
  return Bytes(bank.begin() + 256, bank.begin() + 512);  // preset 5's block
}
// The second model has no separate HUI bank. Its HUI LED table sits inside this bank at bytes 1024
// to 1279, so 1280 bytes is the least the builder takes.
Bytes vornBank() { return sim::SimController::plausibleBank(5, 2048); }

// Expected titles and names go through the localised text lookup, so the tests hold whatever the
// active language is.
std::string t(const char* key) { return platform::text(key); }

template <typename Element>
std::vector<std::size_t> headerPositions(const std::vector<Element>& list) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].isGroup) out.push_back(i + 1);
  return out;
}

// Counts cover member rows only. The defaulted == lets one EXPECT_EQ compare all five counts and
// print both sides on failure.
struct Totals {
  int rows = 0, led = 0, dbl = 0, missing = 0, encoder = 0;
  friend bool operator==(const Totals&, const Totals&) = default;
};
// An encoder row keeps its options byte 64 after its code byte (the
// controller table) on both models.
template <typename Element>
Totals totals(const std::vector<Element>& list) {
  Totals out;
  for (const auto& e : list) {
    if (e.isGroup) continue;
    ++out.rows;
    out.led += e.HasLED;
    out.dbl += e.IsDoubleClick;
    out.missing += e.MaybeNotAvailable;
    // The offset between options byte and code byte tells the kinds of row apart. On the first
    // model, key rows sit at +320/+704 (a gap of 384), shuttle rows at +448/+464 (16), and
    // controller rows at +448/+512 (64). On the second model, keys sit at +320/+480 (160) and
    // controllers at +640/+704 (64).
    out.encoder += e.RawPosKnobOptions - e.RawPosKnob == 64;
  }
  return out;
}

// Every member row names its header's title as its group, and no row is
// both double-click and maybe missing, and no double-click row has an LED.
template <typename Element>
void expectGroupsConsistent(const std::vector<Element>& list) {
  // Holds the title of the last header seen. A member row is checked against whichever header
  // precedes it.
  std::string title;
  for (const auto& e : list) {
    if (e.isGroup) {
      title = e.groupTitle;
      // A header carries only its title: no name and no knob.
      EXPECT_TRUE(e.ReadableName.empty());
      EXPECT_FALSE(e.HasKnob);
      continue;
    }
    EXPECT_EQ(e.GroupeName, title) << e.ReadableName;
    EXPECT_TRUE(e.HasKnob) << e.ReadableName;
    EXPECT_FALSE(e.IsDoubleClick && e.MaybeNotAvailable) << e.ReadableName;
    EXPECT_FALSE(e.IsDoubleClick && e.HasLED) << e.ReadableName;
  }
}

template <typename Element>
std::vector<std::string> describe(const std::vector<Element>& list) {
  std::vector<std::string> out;
  for (const auto& e : list)
    out.push_back(e.groupTitle + "|" + e.ReadableName + "|" + e.GroupeName + "|" + std::to_string(e.RawPosKnob) +
                  "|" + std::to_string(e.RawPosKnobOptions) + "|" + std::to_string(e.RawPosLED) + "|" +
                  std::to_string(e.KnobValue()) + "|" + std::to_string(e.LEDValue()));
  return out;
}

// One row as the tables give it.
struct RowCase {
  std::size_t position;  // counted from 1
  const char* name;
  std::string group;
  int codeByte, optionsByte;
  int led;  // -1: no LED
  bool dbl, missing;
};

template <typename Element>
void expectRows(const std::vector<Element>& list, const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) {
    // Failures report the 1-based position of the case being checked.
    SCOPED_TRACE(c.position);
    ASSERT_LE(c.position, list.size());
    const auto& e = list[c.position - 1];
    EXPECT_EQ(e.ReadableName, c.name);
    EXPECT_EQ(e.GroupeName, c.group);
    EXPECT_EQ(e.RawPosKnob, c.codeByte);
    EXPECT_EQ(e.RawPosKnobOptions, c.optionsByte);
    // The LED mark must match whether the case gives an LED. RawPosLED is compared only when it
    // does.
    EXPECT_EQ(e.HasLED, c.led >= 0);
    if (c.led >= 0) {
      EXPECT_EQ(e.RawPosLED, c.led);
    }
    EXPECT_EQ(e.IsDoubleClick, c.dbl);
    EXPECT_EQ(e.MaybeNotAvailable, c.missing);
  }
}

TEST(KeyListKelm, HoldsTheRowsInOrderUnderTheirHeaders) {
  const auto list = BuildKeyListKelm(kelmBank(), kelmHuiBlock());
  ASSERT_EQ(list.size(), KeyListSizeKelm);
  // Ten headers, so the 183 rows hold 173 member rows.
  EXPECT_EQ(headerPositions(list), (std::vector<std::size_t>{1, 23, 45, 78, 103, 110, 126, 135, 160, 175}));
  std::vector<std::string> titles;
  for (const auto& e : list)
    if (e.isGroup) titles.push_back(e.groupTitle);
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Transport", "Transport (" + t("sDoubleClick") + ")", "Fader",
                        "Fader (" + t("sDoubleClick") + ")", t("sMisc"),
                        "Shuttle (" + t("tJogShutDlgKnobFunc") + ")", "Fader as CC",
                        "Encoder (" + t("sRotate") + ")", "Encoder (Click)",
                        "Encoder (" + t("sDoubleClick") + ")"}));
  // 173 member rows plus the 10 headers give the 183 rows of KeyListSizeKelm. The encoder count of
  // 35 covers only the controller rows, whose gap is 64.
  EXPECT_EQ(totals(list), (Totals{173, 77, 53, 58, 35}));
  expectGroupsConsistent(list);

  using K = KelmConsts;
  const std::string dbl = "Transport (" + t("sDoubleClick") + ")";
  const std::string rotate = "Encoder (" + t("sRotate") + ")";
  // Key and double-click rows read their code at +320 and options at +704. Controller rows use
  // +448 and +512, with the controller number standing as its own LED.
  expectRows(list, {
      {2, "Stop", "Transport", K::KeyStop + 320, K::KeyStop + 704, K::LedStop, false, false},
      {14, "Shift", "Transport", K::KeyEQShift + 320, K::KeyEQShift + 704, K::LedEQShift, false, true},
      {22, "8", "Transport", K::KeyButton8 + 320, K::KeyButton8 + 704, K::LedButton8, false, true},
      {24, "Stop", dbl, K::KeyStopDbl + 320, K::KeyStopDbl + 704, -1, true, false},
      {70, "Fader Touch 1", "Fader", K::KeyFaderTouch1 + 320, K::KeyFaderTouch1 + 704, -1, false, false},
      {79, "Mute (Solo) 1", "Fader (" + t("sDoubleClick") + ")", K::KeyMute1Dbl + 320, K::KeyMute1Dbl + 704, -1,
       true, false},
      {104, "Pedal (Expression)", t("sMisc"), K::CcPedalExpression + 448, K::CcPedalExpression + 512, -1, false,
       false},
      {109, "Shuttle", t("sMisc"), K::CcShuttle + 448, K::CcShuttle + 512, -1, false, true},
      // Keys from 128 up live in a run of their own.
      {111, "Shuttle +7", "Shuttle (" + t("tJogShutDlgKnobFunc") + ")", K::KeyShuttlePlus7 + 448,
       K::KeyShuttlePlus7 + 464, -1, false, true},
      {118, "Shuttle 0", "Shuttle (" + t("tJogShutDlgKnobFunc") + ")", K::KeyShuttle0 + 448, K::KeyShuttle0 + 464,
       -1, false, true},
      {125, "Shuttle -7", "Shuttle (" + t("tJogShutDlgKnobFunc") + ")", K::KeyShuttleMinus7 + 448,
       K::KeyShuttleMinus7 + 464, -1, false, true},
      // A controller is its own LED.
      {127, "Fader 1", "Fader as CC", K::CcFader1 + 448, K::CcFader1 + 512, K::CcFader1, false, true},
      {138, "Pan", rotate, K::CcPan + 448, K::CcPan + 512, K::CcPan, false, false},
      {159, "EQ 4 Width", rotate, K::CcEQ4Width + 448, K::CcEQ4Width + 512, K::CcEQ4Width, false, true},
      {162, "Pan", "Encoder (Click)", K::KeyPanClick + 320, K::KeyPanClick + 704, -1, false, false},
      {183, "EQ 4", "Encoder (" + t("sDoubleClick") + ")", K::KeyEQ4ClickDbl + 320, K::KeyEQ4ClickDbl + 704, -1,
       true, false},
  });
}

TEST(KeyListKelm, ReadsTheCodesFromTheBankAndTheHuiBlockAndRebuildsAlike) {
  Bytes bank = kelmBank();
  Bytes hui = kelmHuiBlock();
  using K = KelmConsts;
  // Puts a known code on Play's code byte, so KnobValue must come from the bank and not from a
  // default.
  bank[K::KeyPlay + 320] = 42;
  // With every byte but one set to 0xFF, only byte 37 holds Play's LED number. The HUI LED code is
  // therefore the index where that number is found.
  std::fill(hui.begin(), hui.end(), 0xFF);
  hui[37] = K::LedPlay;
  const auto list = BuildKeyListKelm(bank, hui);
  ASSERT_EQ(list.size(), KeyListSizeKelm);
  // Index 0 is the Transport header, 1 is Stop and 2 is Play.
  const auto& play = list[2];
  ASSERT_EQ(play.ReadableName, "Play");
  EXPECT_EQ(play.KnobValue(), 42);
  ASSERT_TRUE(play.HUIKeyLed());
  EXPECT_EQ(play.HUIKeyLed()->Code(), 37);
  EXPECT_EQ(list[1].HUIKeyLed()->Code(), HUIKey::NoneCode);  // "Stop" has none in this block

  // A second build from the same bytes is the same list, not a longer one.
  EXPECT_EQ(describe(BuildKeyListKelm(bank, hui)), describe(list));
}

TEST(KeyListKelm, ImagesTooShortGiveNoRows) {
  const Bytes bank = kelmBank();
  const Bytes hui = kelmHuiBlock();
  // One byte short of 960 in the bank, or of 256 in the HUI block, gives an empty list rather than
  // a partial one.
  EXPECT_TRUE(BuildKeyListKelm(Bytes(bank.begin(), bank.begin() + 959), hui).empty());
  EXPECT_TRUE(BuildKeyListKelm(bank, Bytes(hui.begin(), hui.begin() + 255)).empty());
  // Exactly 960 bank bytes already give the full list.
  EXPECT_EQ(BuildKeyListKelm(Bytes(bank.begin(), bank.begin() + 960), hui).size(), KeyListSizeKelm);
}

TEST(KeyListVorn, HoldsTheRowsInOrderUnderTheirHeaders) {
  const auto list = BuildKeyListVorn(vornBank());
  ASSERT_EQ(list.size(), KeyListSizeVorn);
  // Ten headers again. With 143 member rows, this matches the 153 rows the editor shows for this
  // model.
  EXPECT_EQ(headerPositions(list), (std::vector<std::size_t>{1, 14, 27, 68, 101, 105, 114, 124, 134, 144}));
  std::vector<std::string> titles;
  for (const auto& e : list)
    if (e.isGroup) titles.push_back(e.groupTitle);
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Transport", "Transport (" + t("sDoubleClick") + ")", "Extension",
                        "Extension (" + t("sDoubleClick") + ")", t("sMisc"), t("tOptionsPdDlgFaderAsCC"),
                        "Encoder (" + t("sRotate") + ")",
                        "Encoder (" + t("sRotate") + " " + t("tEncoderPressed") + ")", "Encoder (Click / LED)",
                        "Encoder (" + t("sDoubleClick") + ")"}));
  // 23 rows are marked maybe missing here, against 58 on the first model. The encoder count of 27
  // again counts only the 64-gap controller rows (+640/+704).
  EXPECT_EQ(totals(list), (Totals{143, 79, 53, 23, 27}));
  expectGroupsConsistent(list);

  using V = VornConsts;
  // Pot names are built from the localised word, so the expected name is computed, not written
  // out.
  const std::string pot1 = "Pot " + t("sChannel") + " 1";
  const std::string rotate = "Encoder (" + t("sRotate") + ")";
  const std::string pressed = "Encoder (" + t("sRotate") + " " + t("tEncoderPressed") + ")";
  const std::string dbl = "Encoder (" + t("sDoubleClick") + ")";
  expectRows(list, {
      {9, "Mode: Pan", "Transport", V::KeyModePan + 320, V::KeyModePan + 480, V::LedModePan, false, true},
      // The asterisk belongs to the name; the row is not marked.
      {13, "Magic *", "Transport", V::KeyMagic + 320, V::KeyMagic + 480, V::LedMagic, false, false},
      {26, "Magic *", "Transport (" + t("sDoubleClick") + ")", V::KeyMagicDbl + 320, V::KeyMagicDbl + 480, -1, true,
       false},
      {52, "Solo 1", "Extension", V::KeySolo1 + 320, V::KeySolo1 + 480, V::LedSolo1, false, false},
      {60, "Fader Touch 1", "Extension", V::KeyFaderTouch1 + 320, V::KeyFaderTouch1 + 480, -1, false, false},
      // Keys from 128 up stay in the one run.
      {77, "Rec 1", "Extension (" + t("sDoubleClick") + ")", V::KeyRec1Dbl + 320, V::KeyRec1Dbl + 480, -1, true,
       false},
      {102, "Pedal (Expression)", t("sMisc"), V::CcPedalExpression + 640, V::CcPedalExpression + 704, -1, false,
       false},
      {104, "Virtual Track View", t("sMisc"), V::KeyVirtualTrackView + 320, V::KeyVirtualTrackView + 480, -1, false,
       true},
      {106, "Fader 1", t("tOptionsPdDlgFaderAsCC"), V::CcFader1 + 640, V::CcFader1 + 704, V::CcFader1, false, true},
      {115, "Volume", rotate, V::CcVolume + 640, V::CcVolume + 704, V::CcVolume, false, true},
      {116, pot1.c_str(), rotate, V::CcPot1 + 640, V::CcPot1 + 704, V::CcPot1, false, false},
      {125, "Volume", pressed, V::CcVolumePressed + 640, V::CcVolumePressed + 704, V::CcVolumePressed, false, true},
      {126, pot1.c_str(), pressed, V::CcPot1Pressed + 640, V::CcPot1Pressed + 704, V::CcPot1Pressed, false, true},
      {135, "Vol", "Encoder (Click / LED)", V::KeyVolClick + 320, V::KeyVolClick + 480, V::LedVol, false, false},
      {143, ("Pot " + t("sChannel") + " 8").c_str(), "Encoder (Click / LED)", V::KeyPot8Click + 320,
       V::KeyPot8Click + 480, V::LedPot8, false, false},
      {153, ("Pot " + t("sChannel") + " 8").c_str(), dbl, V::KeyPot8ClickDbl + 320, V::KeyPot8ClickDbl + 480, -1,
       true, false},
  });
  // Each pot name stands in four groups.
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.ReadableName == pot1; }), 4);
}

TEST(KeyListVorn, ReadsTheHuiLedTableFromTheBankAndRebuildsAlike) {
  Bytes bank = vornBank();
  using V = VornConsts;
  // Blanks the whole HUI LED table at bank bytes 1024 to 1279. Only the byte set next can then
  // match an LED number.
  std::fill(bank.begin() + 1024, bank.begin() + 1280, 0xFF);
  // Offset 200 in the table holds Pot 1's LED, so 200 becomes that row's HUI LED code.
  bank[1024 + 200] = V::LedPot1;
  const auto list = BuildKeyListVorn(bank);
  ASSERT_EQ(list.size(), KeyListSizeVorn);
  // Index 135 is position 136. The Click / LED header stands at 134 and Vol at 135, so 136 is Pot
  // 1's click row.
  ASSERT_TRUE(list[135].HUIKeyLed());  // Pot 1's click row
  EXPECT_EQ(list[135].HUIKeyLed()->Code(), 200);
  // Rebuilding from the same bytes must give an identical list.
  EXPECT_EQ(describe(BuildKeyListVorn(bank)), describe(list));
  // The bank must reach the end of the LED table. 1279 bytes give no rows, and 1280 give the full
  // list.
  EXPECT_TRUE(BuildKeyListVorn(Bytes(bank.begin(), bank.begin() + 1279)).empty());
  EXPECT_EQ(BuildKeyListVorn(Bytes(bank.begin(), bank.begin() + 1280)).size(), KeyListSizeVorn);
}

}  // namespace
}  // namespace trimvane::test
