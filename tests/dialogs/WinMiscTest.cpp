// The miscellaneous options windows: their byte table, the name, Save, and
// the first model's preset file.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "SettingsFixture.h"
#include "dialogs/WinMisc.h"
#include "vocabulary/PresetFileText.h"

namespace trimvane::test {
namespace {

using sim::Frame;
namespace fs = std::filesystem;

class WinMiscTest : public SettingsFixture {
 protected:
  // Opens the model's window on preset 5 whose bank holds `bytes`.
  template <typename W>
  W* openWith(Model model, std::initializer_list<std::pair<int, std::uint8_t>> bytes = {}) {
    // The bank is patched in the controller's store before the window opens, so the window reads
    // the patched bytes the same way it reads any others. Only the listed offsets change, and
    // every other byte keeps the simulator's contents.
    auto& c = model == Model::Kelm ? kelmCtl : vornCtl;
    auto bank = c.bankCopy(5);
    for (auto [at, v] : bytes) bank[static_cast<std::size_t>(at)] = v;
    c.setBank(5, bank);
    auto* w = open<W>(model == Model::Kelm ? "WinMiscKelm" : "WinMiscVorn", model, 5);
    // Three seconds of settling lets the bank reads be answered before any check runs.
    settle(3.0);
    // Clearing here drops the traffic sent while opening, so a test sees only the commands its own
    // clicks cause. An empty frame list then means those clicks sent nothing.
    ctl().clearReceived();
    return w;
  }
  void typeName(WinMiscBase* w, const QString& name) {
    // Selecting first makes the typed text replace the old name instead of being appended to it.
    w->TxBName->selectAll();
    QTest::keyClicks(w->TxBName, name.isEmpty() ? QString() : name);
    // An empty string types no key at all, so the selected name is removed with Backspace and the
    // field ends up empty.
    if (name.isEmpty()) QTest::keyClick(w->TxBName, Qt::Key_Backspace);
  }
  // The current device's current preset; the Save and import tests set its name and read it back.
  std::shared_ptr<PresetElement> preset() const { return Shared::CurrentDevice->CurrentPreset(); }
};

// A page shows one model for the whole test: each table runs once per model.
struct MiscShowCase {
  Model model;
  // Offset into preset 5's bank, patched to `value` before the window opens.
  int byte;
  std::uint8_t value;
  const char* control;  // on (checked) after loading
  // Whether `control` must be checked; the false rows show a value that leaves it off, such as
  // byte 14 at 1 on Vorn.
  bool on;
};
// Some rows check one byte from several sides: 0xF1 at byte 31 turns the Pan box on but leaves the
// EQ box off, while 0x08 turns the FX box on.
const std::vector<MiscShowCase> kMiscShowCases = {
      {Model::Kelm, 14, 0, "ChkVolumeAsFader", true},         {Model::Kelm, 14, 2, "ChkVolumeAsFader", true},
      {Model::Vorn, 14, 1, "ChkVolumeAsFader", false},        {Model::Kelm, 16, 0, "RadBtnEncoderModeAccel", true},
      {Model::Vorn, 16, 3, "RadBtnEncoderModeAccel", true},   {Model::Kelm, 16, 1, "RadBtnEncoderModeNormal", true},
      {Model::Vorn, 16, 2, "RadBtnEncoderModeFast", true},    {Model::Kelm, 18, 0, "RadBtnAss1to8ModeKnobs", true},
      {Model::Kelm, 18, 5, "RadBtnAss1to8ModeNormal", true},  {Model::Kelm, 20, 7, "Chk1to8UpDownChanSwitch", true},
      {Model::Kelm, 20, 0, "Chk1to8UpDownChanSwitch", false}, {Model::Kelm, 24, 1, "ChkIgnoreNewFaderPosses", true},
      {Model::Vorn, 24, 2, "ChkIgnoreNewFaderPosses", false}, {Model::Vorn, 25, 1, "ChkFaderDisableMotors", true},
      {Model::Kelm, 30, 1, "ChkFaderAsCC", true},             {Model::Vorn, 30, 5, "ChkFaderAsCC", false},
      {Model::Vorn, 31, 0xF1, "ChkEncoderTactOffModeTrackPan", true},
      {Model::Vorn, 31, 0xF1, "ChkEncoderTactOffModeTrackEQ", false},
      {Model::Vorn, 31, 0x08, "ChkEncoderTactOffModeTrackFX", true},
};

// Each TEST_P runs once per model, as listed in the instantiation at the end; GetParam() picks
// which rows of a table apply.
class WinMiscModelTest : public WinMiscTest, public ::testing::WithParamInterface<Model> {};

TEST_P(WinMiscModelTest, EachControlShowsItsByte) {
  for (const auto& c : kMiscShowCases) {
    // Rows of the other model are skipped, so a table is read whole but applied only to its own
    // model.
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(std::string(c.control) + " byte " + std::to_string(c.byte) + " = " + std::to_string(c.value));
    if (c.model == Model::Kelm)
      openWith<WinMiscKelm>(c.model, {{c.byte, c.value}});
    else
      openWith<WinMiscVorn>(c.model, {{c.byte, c.value}});
    // The control is looked up by the name given in the row; a null stops this test with a failure
    // rather than crashing.
    auto* control = outlet<QAbstractButton>(c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->isChecked(), c.on);
    // Showing the bytes must send nothing to the controller.
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
    // Each row closes its window and settles, so the next row opens a fresh window on a freshly
    // patched bank.
    page()->CloseDialog();
    settle();
  }
  // The maximum fader position: 16383 - n, also beyond the buttons' range.
  for (auto [n, shown] : {std::pair<int, const char*>{0, "16383"}, {250, "16133"}, {255, "16128"}}) {
    // Both windows derive from WinMiscBase, so the cast gives one pointer type that reaches
    // TxBMaxFaderPos whichever model is open.
    auto* w = GetParam() == Model::Kelm
                  ? static_cast<WinMiscBase*>(openWith<WinMiscKelm>(Model::Kelm, {{26, static_cast<std::uint8_t>(n)}}))
                  : openWith<WinMiscVorn>(Model::Vorn, {{26, static_cast<std::uint8_t>(n)}});
    EXPECT_EQ(w->TxBMaxFaderPos->text(), QString::fromLatin1(shown));
    page()->CloseDialog();
    settle();
  }
}

// One click on `control`. The bank starts with `before` patched in. It must end as the stored bank
// with `after` patched over it, and exactly `preview` must reach the controller.
struct MiscEditCase {
  Model model;
  std::vector<std::pair<int, std::uint8_t>> before;
  const char* control;
  std::vector<std::pair<int, std::uint8_t>> after;
  Frame preview;
};
// The fader rows show that the preview carries more than the clicked byte. With bytes 24, 26 and
// 30 at 0, 9 and 1, setting byte 24 sends 1, 9, 1. Plus at n = 0 and Minus at 250 leave byte 26
// unchanged, while Plus at 255 lowers it to 254. The tactile edits keep only the low four bits:
// 0xF0 with Pan toggled becomes 0x01, and 0x0E with FX toggled becomes 0x06.
const std::vector<MiscEditCase> kMiscEditCases = {
      {Model::Kelm, {{14, 1}}, "ChkVolumeAsFader", {{14, 0}}, cmd({0x26, 0xC1, 0})},
      {Model::Vorn, {{14, 2}}, "ChkVolumeAsFader", {{14, 1}}, cmd({0x26, 0xC1, 1})},
      {Model::Kelm, {{16, 1}}, "RadBtnEncoderModeAccel", {{16, 0}}, cmd({0x26, 0xC2, 0})},
      {Model::Vorn, {{16, 0}}, "RadBtnEncoderModeFast", {{16, 2}}, cmd({0x26, 0xC2, 2})},
      {Model::Kelm, {{18, 5}}, "RadBtnAss1to8ModeKnobs", {{18, 0}}, cmd({0x26, 0xC3, 0})},
      {Model::Kelm, {{20, 7}}, "Chk1to8UpDownChanSwitch", {{20, 0}}, cmd({0x26, 0xC4, 0})},
      {Model::Kelm, {{24, 0}, {26, 9}, {30, 1}}, "ChkIgnoreNewFaderPosses", {{24, 1}}, cmd({0x26, 0xC5, 1, 9, 1})},
      {Model::Kelm, {{24, 3}, {26, 9}, {30, 0}}, "ChkFaderAsCC", {{24, 0}, {30, 1}}, cmd({0x26, 0xC5, 0, 9, 1})},
      {Model::Kelm, {{24, 1}, {26, 0}, {30, 0}}, "BtnMaxFaderPlus", {{26, 0}}, cmd({0x26, 0xC5, 1, 0, 0})},
      {Model::Vorn, {{24, 1}, {26, 250}, {30, 0}}, "BtnMaxFaderMinus", {{26, 250}}, cmd({0x26, 0xC5, 1, 250, 0})},
      {Model::Vorn, {{24, 0}, {26, 255}, {30, 0}}, "BtnMaxFaderPlus", {{26, 254}}, cmd({0x26, 0xC5, 0, 254, 0})},
      // The motors byte goes with the fader options into the copy, never out.
      {Model::Vorn, {{24, 0}, {25, 0}, {26, 4}, {30, 1}}, "ChkFaderDisableMotors", {{25, 1}},
       cmd({0x26, 0xC5, 0, 4, 1})},
      {Model::Vorn, {{31, 0xF0}}, "ChkEncoderTactOffModeTrackPan", {{31, 0x01}}, cmd({0x26, 0xC6, 0x01})},
      {Model::Vorn, {{31, 0x0E}}, "ChkEncoderTactOffModeTrackFX", {{31, 0x06}}, cmd({0x26, 0xC6, 0x06})},
};

TEST_P(WinMiscModelTest, EachEditWritesItsByteAndSendsItsPreview) {
  for (const auto& c : kMiscEditCases) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(c.control);
    WinMiscBase* w = nullptr;
    // The bank is patched by hand here because the window is opened by name at runtime, while
    // openWith needs the window type at compile time.
    auto& controller = c.model == Model::Kelm ? kelmCtl : vornCtl;
    auto stored = controller.bankCopy(5);
    for (auto [at, v] : c.before) stored[static_cast<std::size_t>(at)] = v;
    controller.setBank(5, stored);
    // dynamic_cast gives null if the opened window is not a WinMiscBase, and the ASSERT below then
    // stops the row.
    w = dynamic_cast<WinMiscBase*>(open(c.model == Model::Kelm ? "WinMiscKelm" : "WinMiscVorn", c.model, 5));
    settle(3.0);
    ASSERT_NE(w, nullptr);
    ctl().clearReceived();
    click(c.control);
    settle();
    // Exactly one frame, the preview, goes out per click, and it goes out before any Save.
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{c.preview});
    auto expected = stored;
    for (auto [at, v] : c.after) expected[static_cast<std::size_t>(at)] = v;
    // rawBankData is the window's working copy. It must equal the stored bank with only the
    // `after` bytes changed, so the edit touches no other byte.
    EXPECT_EQ(*w->rawBankData, expected);
    EXPECT_EQ(ctl().bankCopy(5), stored) << "nothing is stored before Save";
    page()->CloseDialog();
    settle();
  }
}

TEST_F(WinMiscTest, SaveRenamesOnlyANameThatFitsAndWritesNothingForOneThatDoesNot) {
  auto* w = openWith<WinMiscKelm>(Model::Kelm);
  preset()->SetName("Mix");
  w->TxBName->setText(QStringLiteral("Mix"));
  // 31 units, one more than the 30 that the later step shows fitting.
  const QString tooLong(31, QChar('x'));
  typeName(w, tooLong);
  EXPECT_FALSE(w->LblErrorName->isHidden());
  EXPECT_TRUE(w->BtnSave->isEnabled());  // a bad name does not disable Save; Save refuses it
  w->BtnSave->click();
  settle();
  // The refused Save sends nothing. The window stays open, Save stays enabled, and the preset
  // keeps its name.
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
  EXPECT_EQ(page()->currentDialog.get(), w);
  EXPECT_TRUE(w->BtnSave->isEnabled());
  EXPECT_EQ(preset()->Name(), "Mix");

  // Back to the preset's name: Save off, even after an option change.
  click("ChkFaderAsCC");
  typeName(w, QStringLiteral("Mix"));
  EXPECT_TRUE(w->LblErrorName->isHidden());
  EXPECT_FALSE(w->BtnSave->isEnabled());

  // Thirty units fit: banks, names bank, then the follow-ups.
  typeName(w, QString(30, QChar('y')));
  EXPECT_TRUE(w->LblErrorName->isHidden());
  // Cleared only now, so the checked sequence holds just the Save and not the preview that the
  // ChkFaderAsCC click sent.
  ctl().clearReceived();
  w->BtnSave->click();
  settle();
  // The names bank number is taken from the simulated model, so the expected frames follow
  // whichever bank it uses.
  const auto names = ctl().model().presetNamesBank;
  EXPECT_EQ(summary(commandsTo(ctl())),
            (std::vector<Frame>{cmd({0x22, 0x44, 5}), cmd({0x22, 0x44, 19}), cmd({0x22, 0x44, names}),
                                cmd({0x22, 0x44, names}), cmd({0x22, 0x41, 0x00}), cmd({0x22, 0x11, 5}),
                                cmd({0x0A, 0xA3}), cmd({0x0A, 0xA1})}));
  // A successful Save also renames the preset in the app, to the full 30 units.
  EXPECT_EQ(preset()->Name(), std::string(30, 'y'));
  // After a successful Save no dialog is current any more.
  EXPECT_EQ(page()->currentDialog, nullptr);
}

TEST_P(WinMiscModelTest, ANameEditBeforeTheBankSavesOnlyTheName) {
  {
    const Model model = GetParam();
    auto& c = model == Model::Kelm ? kelmCtl : vornCtl;
    // With bank reads unanswered, the window never gets its bank. Its option controls and Save
    // stay disabled, but the name field can still be used.
    c.setAnswering(sim::SimController::Answer::BankRead, false);
    auto* w = dynamic_cast<WinMiscBase*>(open(model == Model::Kelm ? "WinMiscKelm" : "WinMiscVorn", model, 5));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->BtnSave->isEnabled());
    EXPECT_FALSE(w->ChkFaderAsCC->isEnabled());
    EXPECT_TRUE(w->TxBName->isEnabled());
    preset()->SetName("Mix");
    w->TxBName->setText(QStringLiteral("Mix"));
    typeName(w, QString());  // the empty name fits
    // The empty name differs from "Mix", and that alone enables Save while the bank is missing.
    EXPECT_TRUE(w->BtnSave->isEnabled());
    settle();
    ctl().clearReceived();
    w->BtnSave->click();
    settle();
    // The names were never read from this controller (its reads go
    // unanswered): the names write waits for them and goes out once they are.
    c.setAnswering(sim::SimController::Answer::BankRead, true);
    settle(3.0);
    const auto names = ctl().model().presetNamesBank;
    std::vector<Frame> expected;
    // Only Kelm sends these three frames ahead of the names writes; on Vorn the names writes are
    // all that is sent.
    if (model == Model::Kelm) expected = {cmd({0x22, 0x11, 5}), cmd({0x0A, 0xA3}), cmd({0x0A, 0xA1})};
    for (const Frame& f : {cmd({0x22, 0x44, names}), cmd({0x22, 0x44, names}), cmd({0x22, 0x41, 0x00})})
      expected.push_back(f);
    EXPECT_EQ(summary(commandsTo(ctl())), expected);  // no bank of the window written
    // The empty name is applied to the preset.
    EXPECT_EQ(preset()->Name(), "");
    EXPECT_EQ(page()->currentDialog, nullptr);
  }
}

TEST_F(WinMiscTest, TheHuiTableCountsOnlyAfterThePresetBankAndSaveWritesItSpliced) {
  // Bank reads go unanswered, so the test alone decides, through postBank, which banks arrive and
  // in what order.
  kelmCtl.setAnswering(sim::SimController::Answer::BankRead, false);
  auto* w = open<WinMiscKelm>("WinMiscKelm", Model::Kelm, 5);
  ASSERT_NE(w, nullptr);
  const auto hui = kelmCtl.bankCopy(19);
  postBank(19, hui);  // before the preset's bank: ignored
  postBank(5, kelmCtl.bankCopy(5));
  // Bank 19 arrived before the preset's bank, so no HUI table is held yet, and Import and Export
  // stay disabled.
  EXPECT_FALSE(w->rawBankDataHUI.has_value());
  EXPECT_FALSE(w->BtnImport->isEnabled());
  EXPECT_FALSE(w->BtnExport->isEnabled());
  postBank(18, hui);  // another preset's HUI bank
  EXPECT_FALSE(w->rawBankDataHUI.has_value());
  postBank(19, hui);
  ASSERT_TRUE(w->rawBankDataHUI.has_value());
  // Only the 256 bytes from offset 256 of bank 19 are kept as the HUI table.
  EXPECT_EQ(*w->rawBankDataHUI, std::vector<std::uint8_t>(hui.begin() + 256, hui.begin() + 512));
  // Import and Export become usable only once this table is held.
  EXPECT_TRUE(w->BtnImport->isEnabled());
  EXPECT_TRUE(w->BtnExport->isEnabled());
}

// The name generator gives each instantiated test a Kelm or Vorn suffix.
INSTANTIATE_TEST_SUITE_P(Models, WinMiscModelTest, ::testing::Values(Model::Kelm, Model::Vorn),
                         [](const auto& info) { return std::string(info.param == Model::Kelm ? "Kelm" : "Vorn"); });

// ----- the first model's preset file -----

class KelmPresetFileTest : public WinMiscTest {
 protected:
  // An invalid temporary folder fails the test at once, before any file step depends on it.
  KelmPresetFileTest() { EXPECT_TRUE(dir_.isValid()); }
  fs::path file(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }
  static void writeFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the window reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The file is read whole in binary mode, so CR LF line ends are compared byte for byte.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Answers the last file dialog.
  void choose(const std::optional<fs::path>& path) {
    ASSERT_FALSE(fakeDialogs.files.empty());
    // Hands `path` to the latest recorded file dialog's completion, then settles so the window's
    // reaction to that file finishes.
    auto call = fakeDialogs.files.back();
    call.done(path);
    settle();
  }
  static std::string goodText(const std::string& name, const std::string& bank, const std::string& hui) {
    // Five lines, each ending in CR LF: the signature, the version, the name, the bank's hex line
    // and the HUI table's hex line.
    return "Kelm Preset\r\n1.0\r\n" + name + "\r\n" + bank + "\r\n" + hui + "\r\n";
  }
  QTemporaryDir dir_;
};

TEST_F(KelmPresetFileTest, ExportThenImportRoundTripsThePresetThroughTheController) {
  auto* w = openWith<WinMiscKelm>(Model::Kelm, {{30, 0}});
  preset()->SetName("abc");
  click("ChkFaderAsCC");  // previewed, not saved: the file still carries it
  // Copied after the preview click, so the expected file carries the toggled byte even though
  // nothing was saved.
  const auto bank = *w->rawBankData;
  const auto hui = *w->rawBankDataHUI;
  click("BtnExport");
  ASSERT_EQ(fakeDialogs.files.size(), 1u);
  EXPECT_TRUE(fakeDialogs.files[0].save);
  EXPECT_EQ(fakeDialogs.files[0].options.suggestedName, QStringLiteral("abc.zPres"));
  const fs::path path = file("abc.zPres");
  ctl().clearReceived();
  choose(path);
  const std::string text = readFile(path);
  // 13 + 5 + 5 + 2050 + 514 = 2587: the signature line, "1.0", "abc", 2048 hex digits for the
  // 1024-byte bank and 512 for the 256-byte HUI table, each line with its CR LF.
  EXPECT_EQ(text.size(), 2587u);
  EXPECT_EQ(text, goodText("abc", PresetFileText::HexLine(bank), PresetFileText::HexLine(hui)));
  // Export only writes the file: no command goes to the controller, and the window stays open.
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
  EXPECT_EQ(page()->currentDialog.get(), w);
  page()->CloseDialog();
  settle();

  // Import into the reverted preset, under another name.
  preset()->SetName("other");
  // The new window reads the stored bank again, which never received the unsaved toggle.
  auto* w2 = openWith<WinMiscKelm>(Model::Kelm);
  click("BtnImport");
  choose(path);
  const auto names = ctl().model().presetNamesBank;
  // Import writes just as Save does (the banks, the names bank twice, the follow-ups) and then
  // sends two more frames.
  EXPECT_EQ(summary(commandsTo(ctl())),
            (std::vector<Frame>{cmd({0x22, 0x44, 5}), cmd({0x22, 0x44, 19}), cmd({0x22, 0x44, names}),
                                cmd({0x22, 0x44, names}), cmd({0x22, 0x41, 0x00}), cmd({0x22, 0x11, 5}),
                                cmd({0x0A, 0xA3}), cmd({0x0A, 0xA1}), cmd({0x22, 0x11, 5}), cmd({0x22, 0x13})}));
  (void)w2;
  // The controller now holds the exported bank, toggle included, and the name "abc" from the file
  // has replaced "other".
  EXPECT_EQ(ctl().bankCopy(5), bank);
  const auto storedHui = ctl().bankCopy(19);
  EXPECT_EQ(std::vector<std::uint8_t>(storedHui.begin() + 256, storedHui.begin() + 512), hui);
  EXPECT_EQ(preset()->Name(), "abc");
  EXPECT_EQ(page()->currentDialog, nullptr);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(KelmPresetFileTest, AHostileOrDamagedFileIsRefusedWithTheAlertAndNothingSent) {
  // These lines have the lengths the file format needs, 2048 and 512 characters; each case below
  // changes one thing about the text built from them.
  const std::string bank(2048, 'A');
  const std::string hui(512, 'b');
  const std::string good = goodText("Mix", bank, hui);
  auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
    // Advancing by to.size() skips past the replacement, so a `to` that contains `from` is never
    // scanned again.
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
  };
  struct Case {
    const char* label;
    std::string bytes;
  };
  // Each row breaks one thing: the line ends, a line's length, the fixed first two lines, a hex
  // pair, the name's encoding, the file's size or a leading byte-order mark.
  const std::vector<Case> cases = {
      {"LF line ends", replaceAll(good, "\r\n", "\n")},
      {"CR line ends", replaceAll(good, "\r\n", "\r")},
      {"bank line one short", goodText("Mix", bank.substr(1), hui)},
      {"bank line one long", goodText("Mix", bank + "A", hui)},
      {"HUI line of 510", goodText("Mix", bank, hui.substr(2))},
      {"HUI line one long", goodText("Mix", bank, hui + "0")},
      {"no bank line", "Kelm Preset\r\n1.0\r\nMix\r\n"},
      {"two lines", "Kelm Preset\r\n1.0"},
      {"signature case", replaceAll(good, "Kelm Preset", "Kelm preset")},
      {"version 1.00", replaceAll(good, "\r\n1.0\r\n", "\r\n1.00\r\n")},
      {"a pair 1G", goodText("Mix", "1G" + bank.substr(2), hui)},
      {"a plus sign", goodText("Mix", "+A" + bank.substr(2), hui)},
      {"a minus sign", goodText("Mix", bank.substr(2) + "-1", hui)},
      {"a blank in a pair", goodText("Mix", bank, " A" + hui.substr(2))},
      {"not UTF-8", goodText("Mi\xC3(", bank, hui)},
      {"oversized", good + std::string(64 * 1024, '\n')},
      {"a byte-order mark", "\xEF\xBB\xBF" + good},
  };
  auto* w = openWith<WinMiscKelm>(Model::Kelm);
  const auto before = *w->rawBankData;
  const auto beforeHui = *w->rawBankDataHUI;
  // Each refusal must add exactly one alert, so the count is carried across all cases.
  std::size_t alertsSeen = 0;
  auto expectRefused = [&](const fs::path& path) {
    click("BtnImport");
    choose(path);
    ASSERT_EQ(alerts().size(), ++alertsSeen);
    EXPECT_EQ(alerts().back().alert.message, QStringLiteral("Error"));
    // The fixed text, then why this file was refused.
    EXPECT_TRUE(alerts().back().alert.informative.startsWith(
        QStringLiteral("Error importing file. This file isn't a valid preset file.\n\n")));
    EXPECT_TRUE(alerts().back().alert.informative.contains(QString::fromStdString(path.string())));
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
    // A refused file leaves the window's copies of both tables exactly as they were loaded.
    EXPECT_EQ(*w->rawBankData, before);
    EXPECT_EQ(*w->rawBankDataHUI, beforeHui);
    EXPECT_EQ(page()->currentDialog.get(), w);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case reuses the same file name and overwrites it.
    const fs::path path = file("case.zPres");
    writeFile(path, c.bytes);
    expectRefused(path);
  }
  {
    SCOPED_TRACE("a folder");
    // The temporary folder itself is offered as the file to import.
    expectRefused(fs::path(dir_.path().toStdString()));
  }
  {
    SCOPED_TRACE("a pipe");
    const fs::path fifo = file("pipe.zPres");
    // mkfifo creates a named pipe; the ASSERT stops the test if the pipe cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    expectRefused(fifo);
  }
}

TEST_F(KelmPresetFileTest, AFileWithoutItsHuiLineKeepsTheControllersTableAndLinesAfterItAreIgnored) {
  // 1024 bytes of 0x5A give a bank line of 2048 hex digits.
  const std::string bank = PresetFileText::HexLine(std::vector<std::uint8_t>(1024, 0x5A));
  for (const std::string& text :
       {"Kelm Preset\r\n1.0\r\n\r\n" + bank + "\r\n", goodText("", bank, std::string(512, 'c')) + "junk\r\nmore"}) {
    auto* w = openWith<WinMiscKelm>(Model::Kelm);
    preset()->SetName("");
    const auto controllerHui = *w->rawBankDataHUI;
    // Only the second text contains "junk", so this tells which case is running.
    const bool withHui = text.find("junk") != std::string::npos;
    writeFile(file("p.zPres"), text);
    click("BtnImport");
    choose(file("p.zPres"));
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(ctl().bankCopy(5), std::vector<std::uint8_t>(1024, 0x5A));
    const auto storedHui = ctl().bankCopy(19);
    EXPECT_EQ(std::vector<std::uint8_t>(storedHui.begin() + 256, storedHui.begin() + 512),
              withHui ? std::vector<std::uint8_t>(256, 0xCC) : controllerHui);
    // A full import sends 10 frames; without the 3 names frames that leaves 7.
    EXPECT_EQ(summary(commandsTo(ctl())).size(), 7u) << "no names write for an unchanged (empty) name";
  }
}

TEST_F(KelmPresetFileTest, AFailedExportIsReportedAndAnUnsafeNameIsNotProposed) {
  auto* w = openWith<WinMiscKelm>(Model::Kelm);
  // One name combining path separators, a leading dot and a line break.
  preset()->SetName("../up/.hidden\nname");
  click("BtnExport");
  // "../" becomes "_", the next "/" becomes "_", and the line break becomes a space.
  EXPECT_EQ(fakeDialogs.files.back().options.suggestedName, QStringLiteral("_up_.hidden name.zPres"));
  // The chosen path lies inside a folder that does not exist.
  choose(file("missing-folder") / "p.zPres");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_TRUE(
      alerts()[0].alert.informative.startsWith(QStringLiteral("Error while saving. Please choose another location!")));
  EXPECT_TRUE(alerts()[0].alert.informative.contains(QStringLiteral("missing-folder")));
  // The failed export does not create the missing folder.
  EXPECT_FALSE(fs::exists(file("missing-folder")));
  // The window stays open after a failed export, so the user can choose again.
  EXPECT_EQ(page()->currentDialog.get(), w);

  // A name with line breaks goes into its line with spaces.
  click("BtnExport");
  choose(file("ok.zPres"));
  EXPECT_NE(readFile(file("ok.zPres")).find("\r\n../up/.hidden name\r\n"), std::string::npos);
}

TEST_F(WinMiscTest, ScreenshotKelm) {
  // These bytes give the capture options that differ from the defaults.
  auto* k = openWith<WinMiscKelm>(Model::Kelm, {{16, 2}, {18, 1}, {20, 1}, {24, 1}, {26, 12}});
  ASSERT_NE(k, nullptr);
  screenshot("WinMiscKelm");
  EXPECT_TRUE(k->BtnExport->isEnabled());
}

TEST_F(WinMiscTest, ScreenshotVorn) {
  auto* v = openWith<WinMiscVorn>(Model::Vorn, {{31, 0x05}, {25, 1}});
  ASSERT_NE(v, nullptr);
  // 31 units is one more than fits, which showed the name error in the Save test.
  typeName(v, QString(31, QChar('n')));
  screenshot("WinMiscVorn");
}

}  // namespace
}  // namespace trimvane::test
