/*
 * Tests Settings, which reads INI-style files into values keyed as "section/key" and reads a value
 * as text, as a number or as a list of bytes. Each load adds to what earlier loads set, replacing
 * only the keys it names. The tests also check the shipped file under resourceDir and how
 * loadSettingsFiles treats a user file found through XDG_CONFIG_HOME: one that is not a small
 * regular file is reported on stderr and skipped, and the shipped values stay. Test files go to
 * the system temp directory under fixed names.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/Settings.h"

namespace trimvane::platform {
namespace {

std::filesystem::path writeFile(const std::string& name, const std::string& text) {
  auto p = std::filesystem::temp_directory_path() / name;
  // The temporary ofstream flushes and closes at the end of this statement, so load sees the whole
  // text.
  std::ofstream(p) << text;
  return p;
}

TEST(Settings, ReadsSectionsNumbersAndByteLists) {
  Settings s;
  ASSERT_TRUE(s.load(writeFile("trimvane-settings-a.ini",
                               "; comment\n[usb]\nVendorId = 0x04D8\nCount=12\n\n[protocol]\nGuard=0x5A, 0x4C 7\n"
                               "Bad=0x100\nPrefix=Z\nText=12ab\n")));
  // Spaces around "=" are trimmed, and the "0x" prefix reads the value as hexadecimal.
  EXPECT_EQ(s.number("usb/VendorId"), 0x04D8);
  EXPECT_EQ(s.number("usb/Count"), 12);
  // Bytes may be separated by commas, spaces or both.
  EXPECT_EQ(s.bytes("protocol/Guard"), (std::vector<std::uint8_t>{0x5A, 0x4C, 7}));
  // 0x100 is 256, too large for a byte, so the whole list is rejected rather than cut short.
  EXPECT_FALSE(s.bytes("protocol/Bad"));
  EXPECT_FALSE(s.number("protocol/Text"));
  EXPECT_EQ(s.text("protocol/Prefix"), "Z");
  // A missing key gives an empty optional, and text returns the given fallback for it.
  EXPECT_FALSE(s.value("usb/Missing"));
  EXPECT_EQ(s.text("usb/Missing", "fallback"), "fallback");
}

TEST(Settings, ALaterFileOverridesOnlyWhatItNames) {
  Settings s;
  ASSERT_TRUE(s.load(writeFile("trimvane-settings-b.ini", "[usb]\nA=1\nB=2\n")));
  ASSERT_TRUE(s.load(writeFile("trimvane-settings-c.ini", "[usb]\nB=3\n")));
  // A failed load returns false and keeps the values loaded before it.
  EXPECT_FALSE(s.load("/nonexistent/trimvane.ini"));
  EXPECT_EQ(s.number("usb/A"), 1);
  EXPECT_EQ(s.number("usb/B"), 3);
}

TEST(Settings, TheShippedFileIsFound) {
  EXPECT_TRUE(std::filesystem::exists(resourceDir() / "trimvane.ini"));
  EXPECT_TRUE(settings().number("usb/VendorId").has_value());
}

// Numbers are decimal, leading zeros and all, or hexadecimal after "0x";
// anything else is no number.
TEST(Settings, NumbersAreDecimalOrHexadecimal) {
  struct Case {
    const char* text;
    std::optional<long> number;
    std::optional<std::vector<std::uint8_t>> bytes;
  };
  using B = std::vector<std::uint8_t>;
  // Each row gives the text, the expected number and the expected byte list: "-0012" is the number
  // -12 but no byte; "010 0x5A, 008" is a byte list but not one number; 256 and any twenty-digit
  // value overflow; "" is an empty byte list but no number.
  const Case cases[] = {
      {"100", 100, B{100}},
      {"0100", 100, B{100}},
      {"010", 10, B{10}},
      {"00", 0, B{0}},
      {"09", 9, B{9}},
      {"0x10", 16, B{16}},
      {"0X0a", 10, B{10}},
      {"-0012", -12, std::nullopt},
      {"+7", 7, B{7}},
      {"010 0x5A, 008", std::nullopt, B{10, 0x5A, 8}},
      {"0255 0256", std::nullopt, std::nullopt},
      {"0x", std::nullopt, std::nullopt},
      {"0x-1", std::nullopt, std::nullopt},
      {"0b101", std::nullopt, std::nullopt},
      {"12ab", std::nullopt, std::nullopt},
      {"- 1", std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, B{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings s;
    // set stores the raw text, so each case is parsed only when number and bytes read it back.
    s.set("k", c.text);
    EXPECT_EQ(s.number("k"), c.number);
    EXPECT_EQ(s.bytes("k"), c.bytes);
  }
}

// A user file that is no small regular file is skipped with a line that
// names it, at once and without reading it, and the shipped values stay.
TEST(Settings, AUserFileThatIsNoSmallPlainFileIsSkipped) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "trimvane-settings-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why pattern must be a writable buffer.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path home = pattern;
  const fs::path user = home / "trimvane" / "trimvane.ini";
  fs::create_directories(user.parent_path());
  // The old XDG_CONFIG_HOME is saved so the end of the test can put it back or unset it.
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = savedXdg ? savedXdg : "";
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  // With XDG_CONFIG_HOME pointing at the temp directory, the user file is
  // home/trimvane/trimvane.ini.
  ASSERT_EQ(userSettingsFile(), user);

  const auto shipped = settings().number("usb/VendorId");
  ASSERT_TRUE(shipped.has_value());

  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  };
  const std::string override = "[usb]\nVendorId=1\n";
  const Case cases[] = {
      {"pipe", [&] { ASSERT_EQ(::mkfifo(user.c_str(), 0600), 0); }, "not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", user); }, "not a regular file"},
      {"folder", [&] { fs::create_directory(user); }, "not a regular file"},
      {"large file",
       [&] {
         // The file starts with a valid override of 1 and is padded past kMaxSettingsFileBytes, so
         // a shipped value here shows the file was skipped, not merely read in part.
         std::ofstream(user) << override << "; " << std::string(kMaxSettingsFileBytes, 'x') << "\n";
       },
       "larger than"},
      {"dangling link", [&] { fs::create_symlink(home / "none.ini", user); }, "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    ::testing::internal::CaptureStderr();
    const auto number = loadSettingsFiles().number("usb/VendorId");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(number, shipped);
    EXPECT_NE(err.find(user.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    // Each case's file, link, pipe or folder is removed so the next case starts from a missing
    // file.
    fs::remove(user);
  }

  // A small plain file is read, and a missing one is no news.
  std::ofstream(user) << override;
  ::testing::internal::CaptureStderr();
  // A small plain file overrides the shipped value with 1.
  EXPECT_EQ(loadSettingsFiles().number("usb/VendorId"), 1);
  fs::remove(user);
  // With the user file removed the shipped value returns, and neither load may write to stderr.
  EXPECT_EQ(loadSettingsFiles().number("usb/VendorId"), shipped);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  if (savedXdg)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(home);
}

}  // namespace
}  // namespace trimvane::platform
