// Text from outside made safe to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace trimvane::platform {
namespace {

// Breaks show as blanks, other controls and malformed bytes as U+FFFD;
// direction controls and invisible characters are taken out; everything
// else, joiners for emoji and scripts included, stays.
TEST(Utf8Test, NeutralisedForDisplay) {
  struct Case {
    std::string text, shown;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // joined by U+200D
  for (const Case& c : std::vector<Case>{
           {"Mix", "Mix"},
           {"", ""},
           {"a\tb\nc\r\nd\x0B\x0C" "e", "a b c  d  e"},
           {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", "a b c d"},  // NEL, U+2028, U+2029
           {"\x01" "a\x1B\x7F\xC2\x80\xC2\x9F", fffd + "a" + fffd + fffd + fffd + fffd},
           {"\xE2\x80\xAE" "evil.exe", "evil.exe"},
           {"a\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA9" "b", "ab"},
           {"a\xE2\x80\x8B\xE2\x81\xA0\xEF\xBB\xBF\xC2\xAD\xEF\xBF\xB9" "b", "ab"},
           {family, family},
           {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
           {"a\xFF" "b\xC0\xAF" "c\xED\xA0\x80", "a" + fffd + "b" + fffd + fffd + "c" + fffd + fffd + fffd},
           {"cut\xE2\x80", "cut" + fffd + fffd},
       }) {
    SCOPED_TRACE(c.text);
    const std::string shown = NeutralisedForDisplay(c.text);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(IsValidUtf8(shown));
  }
  // A huge text is read once.
  EXPECT_EQ(NeutralisedForDisplay(std::string(1 << 20, '\t')), std::string(1 << 20, ' '));
}

}  // namespace
}  // namespace trimvane::platform
