#include <gtest/gtest.h>

#include <fstream>

#include "platform/Settings.h"

namespace trimvane::platform {
namespace {

std::filesystem::path writeFile(const std::string& name, const std::string& text) {
  auto p = std::filesystem::temp_directory_path() / name;
  std::ofstream(p) << text;
  return p;
}

TEST(Settings, ReadsSectionsNumbersAndByteLists) {
  Settings s;
  ASSERT_TRUE(s.load(writeFile("trimvane-settings-a.ini",
                               "; comment\n[usb]\nVendorId = 0x04D8\nCount=12\n\n[protocol]\nGuard=0x5A, 0x4C 7\n"
                               "Bad=0x100\nPrefix=Z\nText=12ab\n")));
  EXPECT_EQ(s.number("usb/VendorId"), 0x04D8);
  EXPECT_EQ(s.number("usb/Count"), 12);
  EXPECT_EQ(s.bytes("protocol/Guard"), (std::vector<std::uint8_t>{0x5A, 0x4C, 7}));
  EXPECT_FALSE(s.bytes("protocol/Bad"));
  EXPECT_FALSE(s.number("protocol/Text"));
  EXPECT_EQ(s.text("protocol/Prefix"), "Z");
  EXPECT_FALSE(s.value("usb/Missing"));
  EXPECT_EQ(s.text("usb/Missing", "fallback"), "fallback");
}

TEST(Settings, ALaterFileOverridesOnlyWhatItNames) {
  Settings s;
  ASSERT_TRUE(s.load(writeFile("trimvane-settings-b.ini", "[usb]\nA=1\nB=2\n")));
  ASSERT_TRUE(s.load(writeFile("trimvane-settings-c.ini", "[usb]\nB=3\n")));
  EXPECT_FALSE(s.load("/nonexistent/trimvane.ini"));
  EXPECT_EQ(s.number("usb/A"), 1);
  EXPECT_EQ(s.number("usb/B"), 3);
}

TEST(Settings, TheShippedFileIsFound) {
  EXPECT_TRUE(std::filesystem::exists(resourceDir() / "trimvane.ini"));
  EXPECT_TRUE(settings().number("usb/VendorId").has_value());
}

}  // namespace
}  // namespace trimvane::platform
