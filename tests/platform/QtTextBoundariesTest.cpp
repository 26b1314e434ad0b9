// The text-boundary finder the application installs, on its own and behind
// the core's character counting.
#include "platform/qt/QtTextBoundaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/Funcs.h"

namespace trimvane::platform {
namespace {

class QtTextBoundariesTest : public ::testing::Test {
 protected:
  void SetUp() override { setTextBoundaries(&finder); }
  void TearDown() override { setTextBoundaries(nullptr); }
  QtTextBoundaries finder;
};

TEST_F(QtTextBoundariesTest, StringInsertCountsUserPerceivedCharacters) {
  const struct {
    const char* text;
    int offset;
    const char* target;
    const char* expected;
  } cases[] = {
      {"-", 3, "abcdef", "abc-def"},
      {"x", 0, "", "x"},
      {"!", 6, "abcdef", "abcdef!"},
      {"-", 1, "\u1100\u1161\u11A8x", "\u1100\u1161\u11A8-x"},  // a Hangul syllable typed as three jamo
      {"-", 1, "\uAC00\u11A8x", "\uAC00\u11A8-x"},              // a syllable with a trailing jamo added
      {"-", 2, "\u1100\u1161\u1100\u1161", "\u1100\u1161\u1100\u1161-"},  // two syllables of two jamo
      {".", 1, "\U0001F44D\U0001F3FDx", "\U0001F44D\U0001F3FD.x"},        // emoji with a skin tone
      {".", 1, "\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466y",
       "\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466.y"},  // a family joined by ZWJ
      {".", 1, "\U0001F3F3\uFE0F\u200D\U0001F308z", "\U0001F3F3\uFE0F\u200D\U0001F308.z"},  // flag, selector, ZWJ
      {".", 1, "\U0001F469\U0001F3FD\u200D\U0001F4BBz", "\U0001F469\U0001F3FD\u200D\U0001F4BB.z"},  // tone and ZWJ
      {".", 1, "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA.\U0001F1EB\U0001F1F7"},  // two flags
      {".", 1, "e\u0301a", "e\u0301.a"},  // letter with a combining accent
      {"-", 2, "a\r\nb", "a\r\n-b"},      // CR LF is one character
  };
  for (const auto& c : cases) EXPECT_EQ(StringInsert(c.text, c.offset, c.target), c.expected) << c.target;
  EXPECT_EQ(CharacterCount("\u1100\u1161\u11A8\U0001F44D\U0001F3FD"), 2);
  EXPECT_EQ(Characters("a\u1100\u1161\u11A8"), (std::vector<std::string>{"a", "\u1100\u1161\u11A8"}));
}

TEST_F(QtTextBoundariesTest, StartsAreByteOffsetsAndMalformedBytesStandAlone) {
  EXPECT_EQ(finder.characterStarts(""), std::vector<std::size_t>{0});
  // "a", U+1F44D with a tone (8 bytes), "\u00E9" (2 bytes).
  EXPECT_EQ(finder.characterStarts("a\U0001F44D\U0001F3FD\u00E9"), (std::vector<std::size_t>{0, 1, 9, 11}));
  // A stray byte, a cut sequence and an over-long one: each byte on its own.
  EXPECT_EQ(finder.characterStarts("a\xFF" "b\xE2\x82"), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(finder.characterStarts("\xC0\xAF" "x"), (std::vector<std::size_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace trimvane::platform
