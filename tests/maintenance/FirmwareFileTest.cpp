// The firmware file reader: good files and hostile ones, made in the test
// under the tests' own key pair.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "FirmwareMaker.h"

namespace trimvane::test {
namespace {

constexpr int kKelmBank = 1024, kVornBank = 2048;
using Banks = std::vector<std::optional<std::vector<std::uint8_t>>>;

// Builds count slots, all absent except the listed numbers, which get FirmwareTestBank of that
// number; each listed number must be below count, e.g. kelmBanks({0, 2}, 3) gives bank 0, absent,
// bank 2.
Banks kelmBanks(std::initializer_list<int> present, int count) {
  Banks b(static_cast<std::size_t>(count));
  for (int n : present) b[static_cast<std::size_t>(n)] = FirmwareTestBank(n, kKelmBank);
  return b;
}

// Slots that a load must leave alone show this mark.
FirmwareSlots markedSlots() {
  // Every slot gets the single byte 0xEE, which equals no 1024- or 2048-byte bank and no empty
  // slot, so any write or clearing by the reader shows.
  FirmwareSlots s;
  for (auto& slot : s) slot = {0xEE};
  return s;
}

// True only while each slot still holds exactly the one-byte mark; an emptied slot fails it just
// as a written one does.
bool allMarked(const FirmwareSlots& s) {
  return std::all_of(s.begin(), s.end(), [](const auto& slot) { return slot == std::vector<std::uint8_t>{0xEE}; });
}

// One row of the parameterised test: the function makes the file only when the case runs;
// deviceName and bankSize are what the reader is told to expect, and message is the log key it
// must return.
struct Case {
  const char* name;
  std::function<std::string()> file;
  const char* deviceName;
  int bankSize;
  const char* message;  // the log key
  std::vector<int> present;  // on success: the banks the slots hold
};

// The text searched for must occur in s, and only its first occurrence is replaced; on a made file
// that is the CR LF between the Base64 line and the checksum, which becomes a lone LF.
std::string replaceFirst(std::string s, const std::string& what, const std::string& with) {
  s.replace(s.find(what), what.size(), with);
  return s;
}

// Four header lines, each ended by CR LF, the fourth empty; the defaults give a header the reader
// accepts for a Kelm, and each bad case changes one line.
std::u16string header(const char16_t* model = u"Kelm", const char16_t* version = u"1.0",
                      const char16_t* line3 = u"Firmware Version: 1.23") {
  return std::u16string(model) + u" Firmware\r\n" + version + u"\r\n" + line3 + u"\r\n\r\n";
}

// Grouped by where the file goes wrong: good files load, and the rest show where the reader stops,
// from the outer text and checksum through the header to the bank lines.
const Case kCases[] = {
    // ----- good files -----
    {"ThreeBanks", [] { return MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0, 1, 2}, 3))); },
     "Kelm", kKelmBank, "sFirmUpFirmFileLoaded", {0, 1, 2}},
    {"GapsAndLowerCaseDigits",
     [] {
       // Lines after the header are slots in order: slot 0 absent, slot 1 in lower-case digits,
       // slot 2 absent, slot 3 upper case, hence present {1, 3}.
       return MakeFirmwareFile(header() + u"-\r\n" + HexLine(FirmwareTestBank(1, kKelmBank), true) + u"\r\n-\r\n" +
                               HexLine(FirmwareTestBank(3, kKelmBank)) + u"\r\n");
     },
     "Kelm", kKelmBank, "sFirmUpFirmFileLoaded", {1, 3}},
    {"ChecksumLowerCaseInDashedPairs",
     [] {
       // The plaintext's MD5 as 32 upper-case digits is regrouped into 16 dash-joined pairs and
       // lowered, e.g. "AB12..." becomes "ab-12-...", so the reader must ignore dashes and case.
       const auto plain = Utf16LE(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
       std::string sum = Md5HexForTest(plain), dashed;
       for (std::size_t i = 0; i < sum.size(); i += 2) dashed += (i ? "-" : "") + sum.substr(i, 2);
       for (char& c : dashed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       return MakeFirmwareFileFromBytes(plain, dashed);
     },
     "Kelm", kKelmBank, "sFirmUpFirmFileLoaded", {0}},
    {"ChecksumWithBlanks",
     [] {
       // The same digest split after eight digits, with blanks before, between and after, which
       // the reader must skip.
       const auto plain = Utf16LE(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
       const std::string sum = Md5HexForTest(plain);
       return MakeFirmwareFileFromBytes(plain, " " + sum.substr(0, 8) + " " + sum.substr(8) + " ");
     },
     "Kelm", kKelmBank, "sFirmUpFirmFileLoaded", {0}},
    {"HeaderOnly", [] { return MakeFirmwareFile(header()); }, "Kelm", kKelmBank, "sFirmUpFirmFileLoaded", {}},
    {"LastBankLineWithoutLineEndIsIgnored",
     [] { return MakeFirmwareFile(header() + HexLine(FirmwareTestBank(0, kKelmBank)) + u"\r\n" + HexLine(FirmwareTestBank(1, kKelmBank))); },
     "Kelm", kKelmBank, "sFirmUpFirmFileLoaded", {0}},
    {"LeadingByteOrderMark",
     [] {
       auto plain = Utf16LE(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
       std::vector<std::uint8_t> withMark{0xFF, 0xFE};
       withMark.insert(withMark.end(), plain.begin(), plain.end());
       // The checksum is that of the text, without its mark.
       return MakeFirmwareFileFromBytes(withMark, Md5HexForTest(plain));
     },
     "Kelm", kKelmBank, "sFirmUpFirmFileLoaded", {0}},
    {"SecondModel",
     [] {
       // Slot 1 is absent and the banks are 2048 bytes, read as a Vorn, so slots 0 and 2 load.
       return MakeFirmwareFile(FirmwarePlaintext("Vorn", "1.10", {FirmwareTestBank(0, kVornBank), std::nullopt, FirmwareTestBank(2, kVornBank)}));
     },
     "Vorn", kVornBank, "sFirmUpFirmFileLoaded", {0, 2}},
    {"AllOf128Banks",
     [] {
       // Banks every ninth slot from 0 reach 126, which makes 15 banks; slot 127 adds one more,
       // giving the 16 numbers expected.
       Banks b(128);
       for (int n = 0; n < 128; n += 9) b[static_cast<std::size_t>(n)] = FirmwareTestBank(n, kKelmBank);
       b[127] = FirmwareTestBank(127, kKelmBank);
       return MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", b));
     },
     "Kelm", kKelmBank, "sFirmUpFirmFileLoaded",
     {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 127}},

    // ----- the file's text and checksum -----
    {"EmptyFile", [] { return std::string(); }, "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"OnlyLineEnds", [] { return std::string("\r\n\r\n"); }, "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"OneLineOnly", [] { return std::string("QUJD"); }, "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"LineEndAfterTheChecksum",
     [] { return MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1))) + "\r\n"; }, "Kelm",
     kKelmBank, "sFirmUpFileCorrupt", {}},
    {"LoneLineFeeds",
     [] { return replaceFirst(MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1))), "\r\n", "\n"); },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"NotUtf8",
     [] { return MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1))) + "\xC3"; }, "Kelm",
     kKelmBank, "sFirmUpOpenFailed", {}},
    {"LineBreakInTheBody",
     [] {
       // The Base64 body of one 1024-byte bank runs to thousands of characters, so offset 64 lies
       // inside it and the CR LF splits the body in two.
       std::string f = MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
       return f.insert(64, "\r\n");
     },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"BlankInTheBody",
     [] {
       // A blank at the same offset inside the body; blanks are skipped in the checksum but here
       // the file must be refused.
       std::string f = MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
       return f.insert(64, " ");
     },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"PaddingInsideTheBody",
     [] {
       std::string f = MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
       // Offset 6 lies within the first Base64 groups, so a padding character there is followed by
       // more data.
       f[6] = '=';
       return f;
     },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"BodyWithoutPadding",
     [] {
       // 1 + 16k bytes of ciphertext never fill whole Base64 groups.
       std::string f = MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
       // The search finds the last padding character before the line end; whether there were one
       // or two, removing one leaves a body whose length is not a multiple of four.
       return f.erase(f.find("=\r\n"), 1);
     },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"WrongKey",
     [] {
       // Only the low bit of the first key byte changes, so the file is encrypted under a pair
       // that differs from the one the reader is given.
       auto other = TestFirmwareKeys();
       other.key[0] ^= 0x01;
       return MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)), std::nullopt, other);
     },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"WrongChecksum",
     [] { return MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)), std::string(32, '0')); },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"OddPlaintextLength",
     [] {
       // The header's UTF-16 bytes plus one more byte give an odd count; the checksum is taken
       // over those same bytes, so only the broken code unit is at fault.
       auto plain = Utf16LE(header());
       plain.push_back(0x41);
       return MakeFirmwareFileFromBytes(plain);
     },
     "Kelm", kKelmBank, "sFirmUpFileCorrupt", {}},
    {"LoneSurrogate",
     [] { return MakeFirmwareFile(header(u"Kelm", u"1.0", u"Firmware Version: \xD800") + u"-\r\n"); }, "Kelm",
     kKelmBank, "sFirmUpFileCorrupt", {}},
    {"GarbageBodyWithABlankChecksum", [] { return std::string("!!!!\r\n- -"); }, "Kelm", kKelmBank,
     "sFirmUpFileNotValid", {}},

    // ----- the header -----
    {"OtherModel", [] { return MakeFirmwareFile(FirmwarePlaintext("Vorn", "1.10", {})); }, "Kelm", kKelmBank,
     "sFirmUpFileNotValid", {}},
    {"FormatVersion11", [] { return MakeFirmwareFile(header(u"Kelm", u"1.1")); }, "Kelm", kKelmBank,
     "sFirmUpFileNotValid", {}},
    {"LowerCaseVersionWord",
     [] { return MakeFirmwareFile(header(u"Kelm", u"1.0", u"Firmware version: 1.23")); }, "Kelm", kKelmBank,
     "sFirmUpFileNotValid", {}},
    {"FourthLineNotEmpty",
     [] { return MakeFirmwareFile(u"Kelm Firmware\r\n1.0\r\nFirmware Version: 1\r\nx\r\n"); }, "Kelm", kKelmBank,
     "sFirmUpFileNotValid", {}},
    {"FewerThanFourLines", [] { return MakeFirmwareFile(u"Kelm Firmware\r\n1.0"); }, "Kelm", kKelmBank,
     "sFirmUpFileNotValid", {}},
    {"EndsRightAfterLineThree",
     [] { return MakeFirmwareFile(u"Kelm Firmware\r\n1.0\r\nFirmware Version: 1.23\r\n"); }, "Kelm", kKelmBank,
     "sFirmUpFileNotValid", {}},

    // ----- bank lines -----
    {"EmptyLineAmongBanks",
     [] { return MakeFirmwareFile(header() + HexLine(FirmwareTestBank(0, kKelmBank)) + u"\r\n\r\n-\r\n"); }, "Kelm",
     kKelmBank, "sFirmUpOpenFailed", {}},
    {"BankLineOneShort",
     [] {
       // One hex digit short of the 2048 a Kelm bank needs, while the bank line before it is
       // whole.
       auto short1 = HexLine(FirmwareTestBank(1, kKelmBank));
       short1.pop_back();
       return MakeFirmwareFile(header() + HexLine(FirmwareTestBank(0, kKelmBank)) + u"\r\n" + short1 + u"\r\n");
     },
     "Kelm", kKelmBank, "sFirmUpOpenFailed", {}},
    {"SecondModelFileOnTheFirstModel",
     [] { return MakeFirmwareFile(header() + HexLine(FirmwareTestBank(0, kVornBank)) + u"\r\n"); }, "Kelm",
     kKelmBank, "sFirmUpOpenFailed", {}},
    {"MoreThan128BankLines", [] { return MakeFirmwareFile(header() + [] {
                                // 129 absent-bank lines, one more than the 128 slots.
                                std::u16string s;
                                for (int i = 0; i < 129; ++i) s += u"-\r\n";
                                return s;
                              }()); },
     "Kelm", kKelmBank, "sFirmUpFileNotValid", {}},
    {"NegativeDigitPair",
     [] {
       // Characters 10 and 11 are the sixth digit pair; "-1" is a pair that a C library's number
       // parse accepts as a negative value, and the file must be refused for it.
       auto line = HexLine(FirmwareTestBank(0, kKelmBank));
       line[10] = u'-';
       line[11] = u'1';
       return MakeFirmwareFile(header() + line + u"\r\n");
     },
     "Kelm", kKelmBank, "sFirmUpFileNotValid", {}},
};

// Runs LoadsOrRefusesWithItsMessage once for each row of kCases.
class FirmwareFileCases : public ::testing::TestWithParam<Case> {};

// Slots start marked, so after a successful load each slot must have been filled or emptied,
// including slots beyond the file's last line.
TEST_P(FirmwareFileCases, LoadsOrRefusesWithItsMessage) {
  const Case& c = GetParam();
  FirmwareSlots slots = markedSlots();
  const FirmwareLoadResult r = ReadFirmware(c.file(), c.deviceName, c.bankSize, TestFirmwareKeys(), slots);
  // A null key stops the case here, before the comparisons use it.
  ASSERT_NE(r.messageKey, nullptr);
  EXPECT_STREQ(r.messageKey, c.message);
  // Success is expected exactly for the loaded key; every other key must come with ok false, and
  // then the slots are not examined.
  EXPECT_EQ(r.ok, std::string(c.message) == "sFirmUpFirmFileLoaded");
  if (!r.ok) return;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const bool present = std::find(c.present.begin(), c.present.end(), static_cast<int>(k)) != c.present.end();
    if (present)
      EXPECT_EQ(slots[k], FirmwareTestBank(static_cast<int>(k), c.bankSize)) << "bank " << k;
    else
      EXPECT_TRUE(slots[k].empty()) << "bank " << k;
  }
}

// Case names become test names, so each must be unique and made only of letters, digits and
// underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Files, FirmwareFileCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three files refused before any bank line: an empty one, a Vorn header read as a Kelm, and a body
// starting with a byte that is not UTF-8; each must leave every mark in place.
TEST(FirmwareFile, FailuresBeforeTheBankLinesLeaveTheSlotsAlone) {
  for (const std::string& file : {std::string(), MakeFirmwareFile(header(u"Vorn")), std::string("\xFF\r\n00")}) {
    FirmwareSlots slots = markedSlots();
    EXPECT_FALSE(ReadFirmware(file, "Kelm", kKelmBank, TestFirmwareKeys(), slots).ok);
    EXPECT_TRUE(allMarked(slots));
  }
}

// Slot 0 holds bank 0, slot 1 is absent, slot 2 is one digit short and slot 3 is whole; the reader
// keeps slot 0 and empties everything from slot 1 on, bank 3 included.
TEST(FirmwareFile, ABadBankLineKeepsTheBanksBeforeItAndTouchesNothingBeyond128) {
  FirmwareSlots slots = markedSlots();
  auto bad = HexLine(FirmwareTestBank(2, kKelmBank));
  bad.pop_back();
  const auto file = MakeFirmwareFile(header() + HexLine(FirmwareTestBank(0, kKelmBank)) + u"\r\n-\r\n" + bad + u"\r\n" +
                                     HexLine(FirmwareTestBank(3, kKelmBank)) + u"\r\n");
  EXPECT_FALSE(ReadFirmware(file, "Kelm", kKelmBank, TestFirmwareKeys(), slots).ok);
  EXPECT_EQ(slots[0], FirmwareTestBank(0, kKelmBank));
  for (std::size_t k = 1; k < slots.size(); ++k) EXPECT_TRUE(slots[k].empty()) << k;

  // 128 present banks and one more line: every slot filled, none beyond.
  Banks all(128);
  // All 128 slots filled plus a 129th line; slot 127 still gets bank 127 before the refusal.
  for (int n = 0; n < 128; ++n) all[static_cast<std::size_t>(n)] = FirmwareTestBank(n, kKelmBank);
  const auto tooMany = MakeFirmwareFile(FirmwarePlaintext("Kelm", "1", all) + HexLine(FirmwareTestBank(128, kKelmBank)) + u"\r\n");
  EXPECT_FALSE(ReadFirmware(tooMany, "Kelm", kKelmBank, TestFirmwareKeys(), slots).ok);
  EXPECT_EQ(slots[127], FirmwareTestBank(127, kKelmBank));
}

TEST(FirmwareFile, ALaterShorterFileEmptiesTheSlotsBeyondIt) {
  // Slot n of the short file holds bank n + 1, so after the second load slot 87 holds bank 88, and
  // slots 88 to 123, filled by the first load, must be empty.
  Banks long_(124), short_(88);
  for (int n = 0; n < 124; ++n) long_[static_cast<std::size_t>(n)] = FirmwareTestBank(n, kKelmBank);
  for (int n = 0; n < 88; ++n) short_[static_cast<std::size_t>(n)] = FirmwareTestBank(n + 1, kKelmBank);
  FirmwareSlots slots;
  ASSERT_TRUE(ReadFirmware(MakeFirmwareFile(FirmwarePlaintext("Kelm", "1", long_)), "Kelm", kKelmBank, TestFirmwareKeys(), slots).ok);
  EXPECT_FALSE(slots[123].empty());
  ASSERT_TRUE(ReadFirmware(MakeFirmwareFile(FirmwarePlaintext("Kelm", "1", short_)), "Kelm", kKelmBank, TestFirmwareKeys(), slots).ok);
  EXPECT_EQ(slots[87], FirmwareTestBank(88, kKelmBank));
  for (std::size_t k = 88; k < slots.size(); ++k) EXPECT_TRUE(slots[k].empty()) << k;
}

TEST(FirmwareFile, DigitPairsReadAsACLibraryReadsThem) {
  // 1024 bytes of 0x11 whose first seven pairs are then overwritten; byte 7 keeps 0x11, showing
  // that the overwrite reached no further.
  std::u16string line = HexLine(std::vector<std::uint8_t>(kKelmBank, 0x11));
  const std::u16string pairs[] = {u"0g", u"f?", u"ff", u"FF", u" f", u"0x", u"??"};
  const std::uint8_t values[] = {0x00, 0x0F, 0xFF, 0xFF, 0x0F, 0x00, 0x00};
  // Replacing two characters with two at offset 2i keeps the line at 2048 digits.
  for (std::size_t i = 0; i < std::size(pairs); ++i) line.replace(2 * i, 2, pairs[i]);
  FirmwareSlots slots;
  ASSERT_TRUE(ReadFirmware(MakeFirmwareFile(header() + line + u"\r\n"), "Kelm", kKelmBank, TestFirmwareKeys(), slots).ok);
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(slots[0][i], values[i]) << i;
  EXPECT_EQ(slots[0][std::size(values)], 0x11);
}

// The version text is line 3 with every "Firmware Version: " taken out, in
// one pass from the left, made fit for one line of the page's log; a line
// too long to be a version is no firmware header.
TEST(FirmwareFile, TheVersionTextIsLineThreeWithoutItsWordsAndShort) {
  const std::u16string words = u"Firmware Version: ";
  struct VersionCase {
    const char* name;
    std::u16string line3;
    const char* message;
    std::string version;
  };
  // In "words made by a removal stay", the first removal leaves "Firmware Vers", the second takes
  // out the inner words, and the joined "Firmware Version: 1" is not searched again; the control
  // case turns the line feed and U+2028 into blanks, drops U+202E and U+2066, and turns U+0001
  // into U+FFFD.
  const VersionCase cases[] = {
      {"plain", words + u"1.23", "sFirmUpFirmFileLoaded", "1.23"},
      {"words twice", words + u"2.04 " + words + u"beta", "sFirmUpFirmFileLoaded", "2.04 beta"},
      {"words at the end", words + u"2.04 " + words, "sFirmUpFirmFileLoaded", "2.04 "},
      {"words made by a removal stay", words + u"Firmware Vers" + words + u"ion: 1", "sFirmUpFirmFileLoaded",
       "Firmware Version: 1"},
      {"breaks and controls neutralised", words + u"1.2\n\x202E\x2066x\x2028y\x01", "sFirmUpFirmFileLoaded",
       "1.2 x y\xEF\xBF\xBD"},
      {"non-ASCII kept", words + u"1.0 \x00E9t\x00E9", "sFirmUpFirmFileLoaded", "1.0 \xC3\xA9t\xC3\xA9"},
      {"text at the limit", words + std::u16string(kFirmwareVersionLimit, u'9'), "sFirmUpFirmFileLoaded",
       std::string(kFirmwareVersionLimit, '9')},
      {"text one over the limit", words + std::u16string(kFirmwareVersionLimit + 1, u'9'), "sFirmUpFileNotValid", ""},
      {"words repeated past the limit",
       [&] {
         // Ten copies of the words before "1": removal would leave only "1", yet the file is
         // expected to be refused.
         std::u16string line;
         for (int i = 0; i < 10; ++i) line += words;
         return line + u"1";
       }(),
       "sFirmUpFileNotValid", ""},
  };
  // Each line goes through a whole made file; on refusal the version text must be empty.
  for (const auto& c : cases) {
    FirmwareSlots slots;
    const auto r = ReadFirmware(MakeFirmwareFile(header(u"Kelm", u"1.0", c.line3.c_str())), "Kelm", kKelmBank,
                                TestFirmwareKeys(), slots);
    EXPECT_STREQ(r.messageKey, c.message) << c.name;
    EXPECT_EQ(r.versionText, c.version) << c.name;
  }
}

// Files up to the size limit whose version line fills them: refused as
// quickly as a file of the same size whose fourth line is wrong, whatever
// the version line holds.
TEST(FirmwareFile, AVersionLineAsLongAsTheFileIsRefusedQuickly) {
  const std::u16string words = u"Firmware Version: ";
  // The plaintext's UTF-16 bytes grow by a third in Base64.
  const std::size_t units = kFirmwareFileLimit / 4 * 3 / 2 - 64;
  // Units is the plaintext length in UTF-16 units that fits the limit, less room for the header;
  // e.g. a limit of 4000 bytes gives 4000 / 4 * 3 / 2 - 64 = 1436, and 79 copies of the 18-unit
  // words (1422 units) fit in it.
  std::u16string repeated;
  while (repeated.size() + words.size() < units) repeated += words;
  // One directory per run seed, so runs with different seeds do not share the file.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("trimvane-fw-long-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "long.zFirm";
  const auto readTimed = [&](const std::u16string& line3, const std::u16string& line4) {
    const std::string file = MakeFirmwareFile(u"Kelm Firmware\r\n1.0\r\n" + line3 + u"\r\n" + line4 + u"\r\n");
    EXPECT_LE(file.size(), kFirmwareFileLimit);
    EXPECT_GT(file.size(), kFirmwareFileLimit / 10 * 9);
    // The temporary stream is flushed and closed at the end of the statement, before the read, and
    // trunc replaces the previous file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    FirmwareSlots slots = markedSlots();
    const auto start = std::chrono::steady_clock::now();
    const auto r = ReadFirmwareFile(path, "Kelm", kKelmBank, TestFirmwareKeys(), slots);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_STREQ(r.messageKey, "sFirmUpFileNotValid");
    EXPECT_TRUE(r.versionText.empty());
    EXPECT_TRUE(allMarked(slots));
    return took;
  };
  // The baseline has a short valid version line and a fourth line of x's, refused at the fourth
  // line; the two long version lines are one of repeated words and one of words followed by
  // sevens, each with an empty fourth line.
  const auto sameSize = readTimed(words + u"1", std::u16string(units - words.size(), u'x'));
  // Under the sanitizers each read takes a few seconds, the same for all
  // three; a reader quadratic in the line takes minutes for the first.
  for (const auto& line3 : {repeated + u"1", words + std::u16string(units - words.size(), u'7')})
    EXPECT_LT(readTimed(line3, u""), 3 * sameSize + std::chrono::seconds(2));
  std::filesystem::remove_all(dir);
}

// Without a key pair, both a valid file and the garbage body that otherwise gives
// sFirmUpFileNotValid come back as sFirmUpFileCorrupt.
TEST(FirmwareFile, WithoutAKeyPairEveryFileIsCorrupt) {
  FirmwareSlots slots;
  for (const std::string& file : {MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1))),
                                  std::string("!!!!\r\n- -")}) {
    const auto r = ReadFirmware(file, "Kelm", kKelmBank, std::nullopt, slots);
    EXPECT_FALSE(r.ok);
    EXPECT_STREQ(r.messageKey, "sFirmUpFileCorrupt");
  }
}

TEST(FirmwareFile, TheKeyPairComesFromTheSettingsOnlyWhenWhole) {
  {
    // Puts the test pair into the settings until the end of the block, when the previous settings
    // return; fromSettings must then give the same key and IV as fromHex.
    TestFirmwareKeysInSettings keys;
    const auto pair = FirmwareKeyPair::fromSettings();
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->key, TestFirmwareKeys().key);
    EXPECT_EQ(pair->iv, TestFirmwareKeys().iv);
  }
  // The shipped settings hold no pair.
  EXPECT_FALSE(FirmwareKeyPair::fromSettings().has_value());
  const std::string key = kTestFirmwareKeyHex, iv = kTestFirmwareIvHex;
  // Each refused pair differs in one way: a key one byte short, a key one byte long, an IV of the
  // right length ending in a non-hex digit, and an IV whose first digit is a blank.
  EXPECT_FALSE(FirmwareKeyPair::fromHex(key.substr(2), iv));
  EXPECT_FALSE(FirmwareKeyPair::fromHex(key + "00", iv));
  EXPECT_FALSE(FirmwareKeyPair::fromHex(key, iv.substr(0, 31) + "g"));
  EXPECT_FALSE(FirmwareKeyPair::fromHex(key, " " + iv.substr(1)));
}

// The good file loads from disk; a file over the size limit, a directory and a missing path each
// give sFirmUpOpenFailed.
TEST(FirmwareFile, FilesOnDiskAreReadOnlyWhenPlainAndSmallEnough) {
  const auto dir = std::filesystem::temp_directory_path() / ("trimvane-fw-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.zFirm", big = dir / "big.zFirm";
  std::ofstream(good, std::ios::binary) << MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
  {
    std::ofstream out(big, std::ios::binary);
    out << MakeFirmwareFile(FirmwarePlaintext("Kelm", "1.23", kelmBanks({0}, 1)));
    // The filler follows a whole valid file, so the size alone is what the reader refuses.
    out << std::string(kFirmwareFileLimit, 'A');
  }
  FirmwareSlots slots;
  EXPECT_TRUE(ReadFirmwareFile(good, "Kelm", kKelmBank, TestFirmwareKeys(), slots).ok);
  for (const auto& path : {big, dir, dir / "missing.zFirm"}) {
    const auto r = ReadFirmwareFile(path, "Kelm", kKelmBank, TestFirmwareKeys(), slots);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_STREQ(r.messageKey, "sFirmUpOpenFailed") << path;
  }
  std::filesystem::remove_all(dir);
}

// Bytes are read as UTF-16 little-endian pairs, and a leading FF FE mark is dropped; U+00E9
// becomes E9 00. The digest is upper-case hex and empty text gives an empty string; HexMatches
// ignores dashes, blanks and case; an empty Base64 decrypts to empty text.
TEST(Crypto, TextConversionsDigestAndChecksumComparison) {
  EXPECT_EQ(Crypto::BytesToText({0x41, 0x00, 0x42, 0x00}), u"AB");
  EXPECT_EQ(Crypto::BytesToText({0xFF, 0xFE, 0x41, 0x00}), u"A");
  EXPECT_EQ(Crypto::BytesToText({0x41, 0x00, 0x42}), u"");  // no whole code units
  EXPECT_EQ(Crypto::TextToBytes(u"A\u00E9"), (std::vector<std::uint8_t>{0x41, 0x00, 0xE9, 0x00}));
  EXPECT_EQ(Crypto::MD5Hex(u"abc"), "CE1473CF80C6B3FDA8E3DFC006ADC315");
  EXPECT_EQ(Crypto::MD5Hex(u""), "");
  EXPECT_TRUE(Crypto::HexMatches("AB-cd 12", "abcd12"));
  EXPECT_FALSE(Crypto::HexMatches("abcd13", "abcd12"));
  EXPECT_EQ(Crypto::DecryptBase64("", TestFirmwareKeys()), u"");
}

}  // namespace
}  // namespace trimvane::test
