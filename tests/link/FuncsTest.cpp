/*
 * Checks the small helpers in Funcs: setting and reading single bits of a settings byte, and
 * inserting text at an offset counted in user-perceived characters rather than bytes. It also
 * checks that the text-boundary finder can be swapped through platform::setTextBoundaries, and
 * that a null finder brings back the built-in one. Zeugs::OpenAudioMidiSetup is run against a
 * workspace that records launches and fails on demand. Each global hook these tests install is
 * reset to null before its test ends.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string_view>

#include "link/Funcs.h"
#include "platform/Settings.h"
#include "platform/TextBoundaries.h"
#include "platform/Workspace.h"

namespace trimvane::test {
namespace {

// Bit numbers 9 and 255 lie outside the byte and leave it unchanged; clearing bit 3 of 0xFF gives
// 0xF7, or 11110111.
TEST(Funcs, BitsOfASettingsByte) {
  const struct {
    std::uint8_t byte;
    int bit;
    bool on;
    std::uint8_t expected;
  } cases[] = {{0xFF, 3, false, 0xF7}, {0x00, 7, true, 0x80}, {0x5A, 9, true, 0x5A},
               {0x5A, 0, true, 0x5B},  {0x01, 0, false, 0x00}, {0xFF, 255, false, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(Funcs::SetBit(c.byte, c.bit, c.on), c.expected) << c.bit;
  EXPECT_TRUE(Funcs::IsBitSet(0x80, 7));
  // Bit 8 lies outside the byte, so it reads as unset even though 0x80 is non-zero.
  EXPECT_FALSE(Funcs::IsBitSet(0x80, 8));
  EXPECT_FALSE(Funcs::IsBitSet(0x80, 6));
  EXPECT_TRUE(Funcs::GetBit(0x01, 0));
}

TEST(Funcs, StringInsertCountsUserPerceivedCharacters) {
  const struct {
    const char* text;
    int offset;
    const char* target;
    const char* expected;
  } cases[] = {
      {"-", 3, "abcdef", "abc-def"},
      {"x", 0, "", "x"},
      {"!", 6, "abcdef", "abcdef!"},
      {".", 1, "e\u0301a", "e\u0301.a"},                    // letter with a combining accent
      {".", 1, "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA.\U0001F1EB\U0001F1F7"},  // two flags
      {".", 1, "\U0001F44D\U0001F3FDx", "\U0001F44D\U0001F3FD.x"},  // emoji with a skin tone
      {".", 1, "\U0001F469\u200D\U0001F467y", "\U0001F469\u200D\U0001F467.y"},  // joined emoji
      {".", 2, "\u00FC\u00DF", "\u00FC\u00DF."},
      {"-", 2, "a\r\nb", "a\r\n-b"},  // CR LF is one character
      {"-", 2, "a\xE2\x82", "a\xE2-\x82"},  // the bytes of a cut sequence stand alone
  };
  for (const auto& c : cases) EXPECT_EQ(StringInsert(c.text, c.offset, c.target), c.expected) << c.target;
  // The letter with its accent counts as one character and the two regional indicators form one
  // flag, so the total is 2.
  EXPECT_EQ(CharacterCount("e\u0301\U0001F1E9\U0001F1EA"), 2);
}

TEST(Funcs, CharactersAreWhatThePlatformsFinderSays) {
  // A finder that takes every byte for a character.
  struct EveryByte final : platform::TextBoundaries {
    // For n bytes this returns n+1 starts, 0 through n, with the end as the last boundary, so each
    // byte is its own character.
    std::vector<std::size_t> characterStarts(std::string_view text) const override {
      std::vector<std::size_t> starts(text.size() + 1);
      std::iota(starts.begin(), starts.end(), std::size_t{0});
      return starts;
    }
  } everyByte;
  platform::setTextBoundaries(&everyByte);
  // "ü" is the two bytes C3 BC, so offset 1 falls between them.
  EXPECT_EQ(StringInsert("-", 1, "\u00FC"), "\xC3-\xBC");
  EXPECT_EQ(CharacterCount("\u00FC"), 2);
  // Resetting here keeps later tests on the built-in finder.
  platform::setTextBoundaries(nullptr);
  EXPECT_EQ(CharacterCount("\u00FC"), 1);  // the built-in finder again
}

// Only launchProgram records anything, and its result follows starts.
class RecordingWorkspace : public platform::Workspace {
 public:
  bool openUrl(const std::string&) override { return false; }
  bool openFolder(const std::filesystem::path&) override { return false; }
  bool launchProgram(const std::string& program, const std::vector<std::string>& args) override {
    launched.push_back(program);
    // Each call replaces the arguments, so only the last launch's arguments remain.
    arguments = args;
    return starts;
  }
  std::vector<std::string> launched;
  std::vector<std::string> arguments;
  bool starts = true;
};

TEST(Zeugs, StartsTheConfiguredMidiSetupProgramOnly) {
  RecordingWorkspace ws;
  // ws is a local, so the workspace is set back to null before the test returns.
  platform::setWorkspace(&ws);
  platform::Settings s;
  platform::setSettings(s);
  EXPECT_EQ(Zeugs::OpenAudioMidiSetup(), Zeugs::MidiSetup::NotConfigured);  // nothing started
  EXPECT_TRUE(ws.launched.empty());
  // The value holds spaces and a shell separator on purpose.
  s.set("workspace/MidiSetupProgram", "/usr/bin/midi setup; rm -rf ~");
  platform::setSettings(s);
  EXPECT_EQ(Zeugs::OpenAudioMidiSetup(), Zeugs::MidiSetup::Started);
  // The whole value names one program; no shell ever reads it.
  EXPECT_EQ(ws.launched, std::vector<std::string>{"/usr/bin/midi setup; rm -rf ~"});
  EXPECT_TRUE(ws.arguments.empty());
  ws.starts = false;  // the program is missing or cannot run
  EXPECT_EQ(Zeugs::OpenAudioMidiSetup(), Zeugs::MidiSetup::Failed);
  platform::setWorkspace(nullptr);
}

}  // namespace
}  // namespace trimvane::test
