#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "vocabulary/KelmPresetFile.h"
#include "vocabulary/PresetFile.h"

namespace trimvane::test {
namespace {

namespace fs = std::filesystem;
namespace pf = PresetFile;
using Bytes = std::vector<std::uint8_t>;

// A folder of its own under the system's temporary folder, removed with
// everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "trimvane-presetfile-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}
std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

Bytes patternBank() {
  Bytes b(pf::BankBytes);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37 + (i >> 8));
  return b;
}
std::string upperHex(const Bytes& bank) {
  std::string out;
  char pair[3];
  for (auto b : bank) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    out += pair;
  }
  return out;
}
// A file as the tool writes it, assembled by hand.
std::string fileText(const std::string& name, const std::string& digits) {
  return "Vorn Preset\r\n1.0\r\n" + name + "\r\n" + digits + "\r\n\r\n";
}

TEST(PresetFileTest, ExportWritesTheFiveLinesByteForByte) {
  TempDir dir;
  const fs::path file = dir.path() / "Mix.zPres";
  ASSERT_TRUE(pf::Export(file, Bytes(pf::BankBytes, 0x00), "Mix"));
  const std::string bytes = readAll(file);
  EXPECT_EQ(bytes.size(), 4123u);
  EXPECT_EQ(bytes, "Vorn Preset\r\n1.0\r\nMix\r\n" + std::string(4096, '0') + "\r\n\r\n");

  // Byte 0 first, two upper-case digits each; the name as UTF-8.
  const Bytes bank = patternBank();
  ASSERT_TRUE(pf::Export(file, bank, "Kick \u00e9"));
  EXPECT_EQ(readAll(file), fileText("Kick \u00e9", upperHex(bank)));
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"Mix.zPres"});  // replaced, nothing left beside it
}

TEST(PresetFileTest, WhatIsExportedImportsAgain) {
  struct Case {
    std::string name, imported;
  } cases[] = {
      {"Mix", "Mix"},
      {"", ""},  // the unnamed preset: line 3 is empty and must not shift line 4
      {"Thirty code units long, full!!", "Thirty code units long, full!!"},
      {"\u00dc \u6f22\u5b57 \U0001F3B9", "\u00dc \u6f22\u5b57 \U0001F3B9"},
      {"Two\r\nlines", "Two  lines"},  // a line break cannot split the name line
      {"Lone\rCR and\nLF", "Lone CR and LF"},
  };
  TempDir dir;
  const Bytes bank = patternBank();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.path() / "p.zPres";
    ASSERT_TRUE(pf::Export(file, bank, c.name));
    const auto back = pf::Parse(file);
    ASSERT_TRUE(back) << back.Detail;
    EXPECT_EQ(back.preset->bank, bank);
    EXPECT_EQ(back.preset->name, c.imported);
  }
  EXPECT_EQ(readAll(dir.path() / "p.zPres").find("\r\n1.0\r\nLone CR and LF\r\n"), 11u);
}

// The outcome of reading one file: valid with this name, or refused for the
// reason the fragment names.
struct FileCase {
  const char* label;
  std::string bytes;
  bool valid;
  std::string nameOrReason;
};

std::vector<FileCase> fileCases() {
  const std::string digits = upperHex(patternBank());
  const std::string good = fileText("Mix", digits);
  auto withDigits = [&](std::string d) { return fileText("Mix", d); };
  auto replaced = [&](std::size_t at, const std::string& with) {
    std::string d = digits;
    d.replace(at, with.size(), with);
    return withDigits(d);
  };
  auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
    for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
  };
  std::string lower = digits;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string lastLine = "\r\n\r\n";
  // Padding after line 4 to bring a file to an exact size.
  auto sized = [&](std::size_t size) { return good + std::string(size - good.size(), 'x'); };

  return {
      {"the tool's own file", good, true, "Mix"},
      {"lower-case digits", withDigits(lower), true, "Mix"},
      {"unnamed preset", fileText("", digits), true, ""},
      {"lines after line 4", good + "more\r\n\r\nlines\nand junk \xc3\xa9\r\n", true, "Mix"},
      {"trailing empty lines", good + "\r\n\r\n\r\n", true, "Mix"},
      {"bank line ends the file", "Vorn Preset\r\n1.0\r\nMix\r\n" + digits, true, "Mix"},
      {"name with a lone LF", fileText("Mi\nx", digits), true, "Mi x"},
      {"exactly 64 KiB", sized(pf::MaxFileBytes), true, "Mix"},

      {"empty file", "", false, "line 1"},
      {"LF only", replaceAll(good, "\r\n", "\n"), false, "line 1"},
      {"CR only", replaceAll(good, "\r\n", "\r"), false, "line 1"},
      {"CR CR LF", replaceAll(good, "\r\n", "\r\r\n"), false, "line 1"},
      {"byte-order mark", "\xEF\xBB\xBF" + good, false, "line 1"},
      {"header in other case", "vorn preset" + good.substr(11), false, "line 1"},
      {"header of the first model", "Kelm Preset" + good.substr(11), false, "line 1"},
      {"header with a trailing space", "Vorn Preset \r\n1.0\r\nMix\r\n" + digits + lastLine, false, "line 1"},
      {"header only", "Vorn Preset\r\n", false, "line 2"},
      {"other version", "Vorn Preset\r\n1.1\r\nMix\r\n" + digits + lastLine, false, "line 2"},
      {"empty lines dropped before the version", "Vorn Preset\r\n\r\n1.0\r\nMix\r\n" + digits + lastLine, false,
       "line 2"},
      {"no bank line", "Vorn Preset\r\n1.0\r\nMix\r\n", false, "no bank line"},
      {"bank line one short", withDigits(digits.substr(1)), false, "4095 characters"},
      {"bank line one long", withDigits(digits + "0"), false, "4097 characters"},
      {"bank line of a 1024-byte bank", withDigits(digits.substr(0, 2048)), false, "2048 characters"},
      {"space in a pair", replaced(100, " 5"), false, "column 101"},
      {"plus sign", replaced(0, "+F"), false, "column 1"},
      {"minus sign", replaced(4094, "-1"), false, "column 4095"},
      {"0x prefix", replaced(0, "0x"), false, "column 2"},
      {"letter beyond F", replaced(2001, "G"), false, "column 2002"},
      {"non-ASCII digit of three bytes", replaced(10, "\xEF\xBC\x90"), false, "column 11"},
      {"invalid UTF-8 in the name", fileText("Mi\xC3(", digits), false, "UTF-8"},
      {"invalid UTF-8 after line 4", good + "\xFF", false, "UTF-8"},
      {"encoded surrogate", fileText("\xED\xA0\x80", digits), false, "UTF-8"},
      {"over-long encoding", fileText("\xC0\xAF", digits), false, "UTF-8"},
      {"one byte over 64 KiB", sized(pf::MaxFileBytes + 1), false, "larger than 65536"},
  };
}

void expectRefused(const pf::ParseResult& r, const std::string& reason) {
  EXPECT_FALSE(r.preset.has_value());
  EXPECT_EQ(r.error, pf::ArbitraryError::one);
  EXPECT_EQ(r.AlertTextKey, "sPresetFileInvalid");
  EXPECT_NE(r.Detail.find(reason), std::string::npos) << r.Detail;
}

TEST(PresetFileTest, EachFileIsReadOrRefusedAsAWhole) {
  TempDir dir;
  const Bytes bank = patternBank();
  for (const auto& c : fileCases()) {
    SCOPED_TRACE(c.label);
    const fs::path file = dir.path() / "case.zPres";
    writeAll(file, c.bytes);
    const auto r = pf::Parse(file);
    if (c.valid) {
      ASSERT_TRUE(r) << r.Detail;
      EXPECT_FALSE(r.error.has_value());
      EXPECT_EQ(r.preset->bank, bank);
      EXPECT_EQ(r.preset->name, c.nameOrReason);
    } else {
      expectRefused(r, c.nameOrReason);
      EXPECT_NE(r.Detail.find(file.string()), std::string::npos) << "the message names the file";
    }
  }
}

TEST(PresetFileTest, ABadCharacterAnywhereInTheBankLineRefusesTheFile) {
  const std::string digits = upperHex(patternBank());
  for (std::size_t column = 0; column < digits.size(); ++column) {
    for (char bad : {'g', ' ', '+'}) {
      std::string d = digits;
      d[column] = bad;
      const auto r = pf::ParseText(fileText("Mix", d));
      ASSERT_FALSE(r) << "column " << column + 1 << " '" << bad << "'";
      ASSERT_TRUE(r.Detail.ends_with("column " + std::to_string(column + 1))) << r.Detail;
    }
  }
}

TEST(PresetFileTest, WhatIsNotARegularReadableFileIsRefused) {
  TempDir dir;
  expectRefused(pf::Parse(dir.path()), "not a regular file");
  expectRefused(pf::Parse(dir.path() / "missing.zPres"), "cannot be opened");

  // A pipe must be refused at once, not wait for a writer.
  const fs::path fifo = dir.path() / "pipe.zPres";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  expectRefused(pf::Parse(fifo), "not a regular file");

  // A link to a good file is read like the file.
  writeAll(dir.path() / "real.zPres", fileText("Mix", upperHex(patternBank())));
  fs::create_symlink(dir.path() / "real.zPres", dir.path() / "link.zPres");
  EXPECT_TRUE(pf::Parse(dir.path() / "link.zPres"));

  if (::geteuid() != 0) {  // permissions do not stop the superuser
    fs::permissions(dir.path() / "real.zPres", fs::perms::none);
    expectRefused(pf::Parse(dir.path() / "real.zPres"), "cannot be opened");
  }
}

// Any name the folder takes is exported, up to the longest one allowed; the
// file written beside it on the way does not need room for the name twice.
TEST(PresetFileTest, EveryNameTheFolderTakesIsExportedByBothModels) {
  TempDir dir;
  for (std::size_t length : {7u, 120u, 244u, 245u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 6, 'p') + ".zPres";
    const fs::path file = dir.path() / name;
    ASSERT_TRUE(pf::Export(file, patternBank(), "Vorn")) << pf::Export(file, patternBank(), "Vorn").Detail;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{name});
    EXPECT_EQ(pf::Parse(file).preset->name, "Vorn");
    const auto kelm = KelmPresetFile::Export(file, Bytes(KelmPresetFile::BankBytes, 7), {}, "Kelm");
    EXPECT_TRUE(kelm) << kelm.Detail;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{name});
    EXPECT_EQ(KelmPresetFile::Parse(file).preset->name, "Kelm");
    fs::remove(file);
  }
}

// The proposed name is one the save panel can offer: no folder, not hidden,
// no blank at either end, nothing invisible or drawn out of order, at most
// 120 bytes before the type, whole characters only.
TEST(PresetFileTest, TheProposedNameIsSafeAndTrimmed) {
  struct Case {
    std::string preset, proposed;
  };
  const std::string a119(119, 'a');
  const std::string e = "\xC3\xA9";  // two bytes
  const std::string rlo = "\xE2\x80\xAE";  // U+202E, draws what follows reversed
  // Every direction control: U+061C, U+200E, U+200F, U+202A to U+202E,
  // U+2066 to U+2069.
  const std::string bidi =
      "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE"
      "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9";
  // Invisible: zero-width space, word joiner, byte-order mark, soft hyphen.
  const std::string invisible = "\xE2\x80\x8B\xE2\x81\xA0\xEF\xBB\xBF\xC2\xAD";
  // A family emoji: its parts are joined by U+200D, which stays.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";
  for (const Case& c : std::vector<Case>{
           {"Mix", "Mix.zPres"},
           {"  Drums 1  ", "Drums 1.zPres"},
           {"..hidden", "hidden.zPres"},
           {".hidden", "hidden.zPres"},
           {" .x", "x.zPres"},
           {"a\\b", "a_b.zPres"},
           {"a/b", "a_b.zPres"},
           {"../up", "_up.zPres"},
           // Tabs and line breaks become blanks; other controls (C0, DEL,
           // C1) go.
           {"a/b\\c\td", "a_b_c d.zPres"},
           {"Drums\r\nKit\x0B\x0C" "1", "Drums  Kit  1.zPres"},
           {"\x01M\x1Bi\x7Fx\xC2\x80\xC2\x9F", "Mix.zPres"},
           {"\nMix\t", "Mix.zPres"},
           // Direction controls and invisible characters go.
           {rlo + "evil.exe", "evil.exe.zPres"},
           {"Mix" + rlo + "exe.txt", "Mixexe.txt.zPres"},
           {"a" + bidi + "b", "ab.zPres"},
           {rlo + ".hidden", "hidden.zPres"},
           {"a" + invisible + "b", "ab.zPres"},
           {family, family + ".zPres"},
           // Bytes that are not UTF-8 go; the rest stays.
           {"Mix\xFF\xC3(", "Mix(.zPres"},
           {"a\xC0\xAF" "b", "ab.zPres"},     // an over-long "/"
           {"a\xED\xA0\x80" "b", "ab.zPres"},  // an encoded surrogate
           {"Mix\xE2\x80", "Mix.zPres"},       // cut off
           // Every Unicode space separator is a blank at either end, and
           // stays inside.
           {"\u00A0Mix\u00A0", "Mix.zPres"},
           {"\u3000x", "x.zPres"},
           {"\u1680\u2000\u2005\u200A\u202F\u205F.hidden\u3000\u00A0 ", "hidden.zPres"},
           {"Mix\u00A0Kit", "Mix\u00A0Kit.zPres"},
           {a119 + "\u3000b", a119 + ".zPres"},
           // Joiners and variation selectors stay beside what they join.
           {"\u2764\uFE0F Mix", "\u2764\uFE0F Mix.zPres"},
           {"e\u0301", "e\u0301.zPres"},
           {"\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD.zPres"},
           // Nothing left that draws: the fallback.
           {"\u200D", "Preset.zPres"},
           {"\uFE0F\u200D", "Preset.zPres"},
           {"\u200C\U000E0100", "Preset.zPres"},
           {"\u0301", "Preset.zPres"},
           {"\u3164", "Preset.zPres"},
           {"\u115F\u1160\uFFA0", "Preset.zPres"},
           {"\u00A0\u200D\u3000", "Preset.zPres"},
           {"\U000E0041\U000E0042", "Preset.zPres"},
           {"", "Preset.zPres"},
           {"   ", "Preset.zPres"},
           {"..", "Preset.zPres"},
           {rlo + bidi + invisible + "\t . \x01\xFF", "Preset.zPres"},
           {std::string(130, 'x'), std::string(120, 'x') + ".zPres"},
           // The cut leaves a blank at the end, which goes too.
           {a119 + " b", a119 + ".zPres"},
           {std::string(118, 'a') + "  b", std::string(118, 'a') + ".zPres"},
           // The cut does not split a character.
           {a119 + e, a119 + ".zPres"},
           {std::string(118, 'a') + e + "z", std::string(118, 'a') + e + ".zPres"},
           // A huge name is read once, whatever it holds.
           {std::string(1 << 20, 'x'), std::string(120, 'x') + ".zPres"},
           {std::string(1 << 20, '\xFF') + "Mix", "Mix.zPres"},
       }) {
    SCOPED_TRACE(c.preset.substr(0, 200));
    EXPECT_EQ(PresetFileText::ProposedFileName(c.preset, pf::FileType), c.proposed);
  }
}

TEST(PresetFileTest, AFailedExportReportsFailureAndLeavesNothingBehind) {
  TempDir dir;
  const Bytes bank = patternBank();
  auto expectFailed = [](const pf::WriteResult& r, const fs::path& file, const std::string& reason) {
    EXPECT_FALSE(r);
    EXPECT_EQ(r.AlertTextKey, "sPresetFileSaveFailed");
    EXPECT_NE(r.Detail.find(file.string()), std::string::npos) << r.Detail;
    EXPECT_NE(r.Detail.find(reason), std::string::npos) << r.Detail;
  };

  // A folder that does not exist.
  const fs::path inMissing = dir.path() / "missing" / "p.zPres";
  expectFailed(pf::Export(inMissing, bank, "Mix"), inMissing, "cannot create");
  EXPECT_TRUE(entries(dir.path()).empty());

  // A folder in place of the file: the text is written, the replacing fails.
  const fs::path folder = dir.path() / "taken.zPres";
  fs::create_directory(folder);
  expectFailed(pf::Export(folder, bank, "Mix"), folder, "cannot replace");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"taken.zPres"});
  EXPECT_TRUE(entries(folder).empty());

  // The disk refuses the bytes halfway (a file-size limit): the earlier
  // export at that place stays as it was.
  const fs::path file = dir.path() / "p.zPres";
  ASSERT_TRUE(pf::Export(file, bank, "Old"));
  const std::string before = readAll(file);
  {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto r = pf::Export(file, Bytes(pf::BankBytes, 0xAB), "New");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    expectFailed(r, file, "writing failed");
  }
  EXPECT_EQ(readAll(file), before);
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"p.zPres", "taken.zPres"}));

  // A folder the user may not write to.
  if (::geteuid() != 0) {
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    expectFailed(pf::Export(locked / "p.zPres", bank, "Mix"), locked / "p.zPres", "cannot create");
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(entries(locked).empty());
  }

  // Nothing that could not be imported again is written.
  expectFailed(pf::Export(file, Bytes(1024, 0x00), "Mix"), file, "1024 bytes");
  expectFailed(pf::Export(file, bank, "Mi\xC3("), file, "name");
  expectFailed(pf::Export(file, bank, std::string(pf::MaxFileBytes, 'n')), file, "name");
  EXPECT_EQ(readAll(file), before);
}

// Permission bits as `ls -l` counts them in octal ("644").
std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

// What a folder holds, down to its links' texts and its files' permission
// bits and bytes (`shortText` in short), without following a link.
std::map<std::string, std::string> snapshot(const fs::path& dir, const std::string& shortText) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) throw std::runtime_error("cannot examine " + e.path().string());
    if (S_ISLNK(st.st_mode))
      out[name] = "link to " + fs::read_symlink(e.path()).string();
    else if (S_ISDIR(st.st_mode))
      out[name] = "folder";
    else {
      const std::string bytes = readAll(e.path());
      out[name] = "file " + modeText(st.st_mode) + " " + (bytes == shortText ? "(the export)" : bytes);
    }
  }
  return out;
}

// An export writes through a link to the file at its end, keeps an existing
// file's permission bits and gives a new file those of the user's umask; a
// link that leads to no file fails, and everything else in the folders
// stays as it was, with nothing left behind.
TEST(PresetFileTest, AnExportWritesThroughLinksAndKeepsPermissions) {
  struct Case {
    const char* name;
    mode_t umask;
    // Builds what the export meets in the folders "a" and "b"; returns where
    // the export goes, relative to the temporary folder.
    std::function<std::string(const fs::path&)> setUp;
    const char* written;  // the file that gets the new text; none: a failure
    mode_t mode;
  };
  const auto oldFile = [](const fs::path& p, fs::perms mode) {
    writeAll(p, "old");
    fs::permissions(p, mode);
  };
  const Case cases[] = {
      {"new file under umask 022", 022, [](const fs::path&) { return "a/new.zPres"; }, "a/new.zPres", 0644},
      {"new file under umask 077", 077, [](const fs::path&) { return "a/new.zPres"; }, "a/new.zPres", 0600},
      {"existing 0600 file under umask 022", 022,
       [&](const fs::path& d) {
         oldFile(d / "a/old.zPres", fs::perms::owner_read | fs::perms::owner_write);
         return "a/old.zPres";
       },
       "a/old.zPres", 0600},
      {"existing 0664 file under umask 077", 077,
       [&](const fs::path& d) {
         oldFile(d / "a/old.zPres", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read);
         return "a/old.zPres";
       },
       "a/old.zPres", 0664},
      {"link to a file in another folder", 022,
       [&](const fs::path& d) {
         oldFile(d / "b/target.zPres", fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink("../b/target.zPres", d / "a/link.zPres");
         return "a/link.zPres";
       },
       "b/target.zPres", 0600},
      {"chain of links", 022,
       [&](const fs::path& d) {
         oldFile(d / "b/target.zPres", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         fs::create_symlink(d / "b/target.zPres", d / "b/second.zPres");
         fs::create_symlink("../b/second.zPres", d / "a/first.zPres");
         return "a/first.zPres";
       },
       "b/target.zPres", 0640},
      {"dangling link", 022,
       [](const fs::path& d) {
         fs::create_symlink("../b/none.zPres", d / "a/dangling.zPres");
         return "a/dangling.zPres";
       },
       nullptr, 0},
      {"link to a folder", 022,
       [](const fs::path& d) {
         fs::create_directory(d / "b/sub");
         fs::create_symlink(d / "b/sub", d / "a/folder.zPres");
         return "a/folder.zPres";
       },
       nullptr, 0},
      {"link to itself", 022,
       [](const fs::path& d) {
         fs::create_symlink("loop.zPres", d / "a/loop.zPres");
         return "a/loop.zPres";
       },
       nullptr, 0},
  };
  const std::string text = fileText("New", upperHex(patternBank()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.path() / "a");
    fs::create_directory(dir.path() / "b");
    const fs::path target = dir.path() / c.setUp(dir.path());
    auto expected = snapshot(dir.path(), text);
    if (c.written) expected[c.written] = "file " + modeText(c.mode) + " (the export)";

    const mode_t saved = ::umask(c.umask);
    const auto r = pf::Export(target, patternBank(), "New");
    ::umask(saved);

    EXPECT_EQ(static_cast<bool>(r), c.written != nullptr) << r.Detail;
    if (!r) {
      EXPECT_EQ(r.AlertTextKey, "sPresetFileSaveFailed");
      EXPECT_NE(r.Detail.find(target.string()), std::string::npos) << r.Detail;
    }
    EXPECT_EQ(snapshot(dir.path(), text), expected);
  }
}

// A link is followed as the kernel follows one: in a folder that is sticky
// and writable by others, only the user's own link or the folder owner's.
TEST(PresetFileTest, ALinkInASharedFolderIsFollowedOnlyWhenTheUserOrTheFolderOwnerMadeIt) {
  struct Case {
    mode_t folderMode;
    uid_t folderOwner, linkOwner, user;
    bool followed;
  };
  constexpr uid_t root = 0, alice = 1000, mallory = 1001;
  for (const Case& c : {
           Case{01777, root, mallory, alice, false},  // /tmp: someone else's link
           Case{01777, root, alice, alice, true},     // the user's own
           Case{01777, root, root, alice, true},      // the folder owner's
           Case{01777, mallory, mallory, alice, true},
           Case{01777, root, mallory, root, false},   // root is not spared
           Case{01733, root, mallory, alice, false},  // writable without being readable
           Case{01775, root, mallory, alice, true},   // sticky, not writable by others
           Case{00777, root, mallory, alice, true},   // writable, not sticky
           Case{00755, alice, mallory, alice, true},
       }) {
    SCOPED_TRACE(testing::Message() << std::oct << c.folderMode << std::dec << " folder of " << c.folderOwner
                                    << ", link of " << c.linkOwner << ", user " << c.user);
    EXPECT_EQ(platform::MayFollowLink(c.folderMode, c.folderOwner, c.linkOwner, c.user), c.followed);
  }
}

// End to end for both models: another user plants a link in a shared folder
// that leads to one of the user's files; the export refuses it and changes
// nothing. Making another user's link takes root.
TEST(PresetFileTest, AnExportRefusesAnotherUsersLinkInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link takes root";
  constexpr uid_t other = 65534;
  struct Exporter {
    const char* model;
    std::function<bool(const fs::path&, std::string&)> run;
  };
  const Exporter exporters[] = {
      {"Vorn",
       [](const fs::path& p, std::string& detail) {
         const auto r = pf::Export(p, patternBank(), "Mix");
         if (!r) {
           EXPECT_EQ(r.AlertTextKey, "sPresetFileSaveFailed");
         }
         detail = r.Detail;
         return static_cast<bool>(r);
       }},
      {"Kelm",
       [](const fs::path& p, std::string& detail) {
         const auto r = KelmPresetFile::Export(p, Bytes(KelmPresetFile::BankBytes, 7), {}, "Mix");
         detail = r.Detail;
         return static_cast<bool>(r);
       }},
  };
  // A link at `at` to `to`, both relative to the temporary folder, owned by
  // the user or by another user.
  struct Link {
    const char* at;
    const char* to;
    bool othersLink;
  };
  // The folders are "home", "shared" (1777, the user's) and "open" (0777).
  struct Case {
    const char* name;
    std::vector<Link> links;
    const char* target;  // where the export goes
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a sticky folder", {{"shared/Mix.zPres", "home/.bashrc", true}}, "shared/Mix.zPres",
       false},
      {"the user's own link there", {{"shared/Mix.zPres", "home/.bashrc", false}}, "shared/Mix.zPres", true},
      {"another user's link in a folder that is not sticky", {{"open/Mix.zPres", "home/.bashrc", true}},
       "open/Mix.zPres", true},
      {"the user's link to another user's link in a sticky folder",
       {{"shared/planted", "home/.bashrc", true}, {"home/Mix.zPres", "shared/planted", false}}, "home/Mix.zPres",
       false},
  };
  for (const Exporter& e : exporters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.model) + ": " + c.name);
      TempDir dir;
      const fs::path& d = dir.path();
      for (const char* sub : {"home", "shared", "open"}) fs::create_directory(d / sub);
      fs::permissions(d / "shared", fs::perms::all | fs::perms::sticky_bit);
      fs::permissions(d / "open", fs::perms::all);
      writeAll(d / "home/.bashrc", "the user's own file");
      for (const Link& l : c.links) {
        fs::create_symlink(d / l.to, d / l.at);
        const uid_t owner = l.othersLink ? other : ::geteuid();
        ASSERT_EQ(::lchown((d / l.at).c_str(), owner, owner), 0) << std::strerror(errno);
      }
      const fs::path target = d / c.target;
      const auto before = snapshot(d, "");

      std::string detail;
      EXPECT_EQ(e.run(target, detail), c.followed) << detail;
      auto after = snapshot(d, "");
      if (c.followed) {
        EXPECT_NE(readAll(d / "home/.bashrc"), "the user's own file");
        after.erase("home/.bashrc");
        auto expected = before;
        expected.erase("home/.bashrc");
        EXPECT_EQ(after, expected);
      } else {
        EXPECT_NE(detail.find(target.string()), std::string::npos) << detail;
        EXPECT_NE(detail.find("belongs to another user"), std::string::npos) << detail;
        EXPECT_EQ(after, before);
      }
    }
  }
}

}  // namespace
}  // namespace trimvane::test
