// The preset list, the layer display and the second model's preset file
// menu against the simulated controllers.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "PageFixture.h"
#include "link/PresetElement.h"
#include "sim/SimCommands.h"
#include "ui/Texts.h"
#include "vocabulary/PresetFile.h"
#include "vocabulary/PresetImport.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;

// A settings window that does nothing but open and close.
class IdleWindow final : public WindowBase {
 public:
  // Drives the preset list of both device pages and the second model's preset file menu against
  // simulated controllers. The fixture changes presets on the controller side, by writing names
  // into its names bank or by sending status reports with active and default preset and layer,
  // then runs the clock so the page catches up. The tests check list texts, selection, enabled
  // buttons, open settings windows, alerts and the frames sent. IdleWindow is registered under
  // four window kinds so a preset report can be seen to close them. File tests build the expected
  // bytes with fileText and pattern, answer the file dialogs through fakeDialogs, and read back
  // what the export wrote.
  explicit IdleWindow(const char* kind) : WindowBase(kind, QString::fromLatin1(kind)) {}
};

class DevicePagePresetsTest : public PageFixture {
 public:
  // Public, unlike the other helpers, because the test parameters built outside the class use it.
  static Frame shortFrame(std::initializer_list<std::uint8_t> payload) { return sim::command(payload); }

 protected:
  // The text of every list entry, in order.
  static std::vector<QString> items(const DevicePageBase* page) {
    std::vector<QString> out;
    for (int i = 0; i < page->CoBPresets->count(); ++i) out.push_back(page->CoBPresets->itemText(i));
    return out;
  }

  // The controller renames a preset; the page learns it by reading the
  // names again, as it does after a connect.
  void renameOnController(SimController& ctl, DevicePageBase* page, int preset, const std::string& name) {
    // SetName must accept the name; its encoded bytes are then copied to start + preset * stride
    // in the names bank, e.g. preset 2 at presetNameStart + 2 * presetNameStride.
    PresetElement slot;
    ASSERT_TRUE(slot.SetName(name));
    const auto& m = ctl.model();
    auto names = ctl.bankCopy(m.presetNamesBank);
    std::copy(slot.EncodedName().begin(), slot.EncodedName().end(),
              names.begin() + m.presetNameStart + preset * m.presetNameStride);
    ctl.setBank(m.presetNamesBank, names);
    // The device reads the names back from the controller; 3 s lets that finish.
    page->CurrentDevice->ReadPresetNames();
    settle(3.0);
  }

  // The controller reports a status on its own (active and default preset,
  // layer).
  void report(SimController& ctl, std::uint8_t active, std::uint8_t def, bool defaultChanged = false) {
    ctl.activePreset = active;
    ctl.defaultPreset = def;
    ctl.defaultChanged = defaultChanged;
    ctl.sendStatus();
    settle(0.1);
    // Reset after the report, so later status reports do not claim a changed default.
    ctl.defaultChanged = false;
  }

  // Runs the clock in small steps until `done` holds (at most `seconds`).
  template <typename Pred>
  void settleUntil(Pred done, double seconds = 30.0) {
    // Stops at the first 0.1 s step after done holds, or once seconds have passed; callers check
    // the outcome themselves.
    for (double t = 0; t < seconds && !done(); t += 0.1) settle(0.1);
  }

  static void registerWindows() {
    // Every window kind the close tests open gets a factory that builds an IdleWindow of that
    // kind.
    for (const char* kind : {"WinOptionsKelm", "WinMiscKelm", "WinOptionsVorn", "WinMiscVorn"})
      WindowRegistry::Register(kind, [kind](DevicePageBase&) { return std::make_unique<IdleWindow>(kind); });
  }

  static std::string fileText(const std::string& name, const std::vector<std::uint8_t>& bank) {
    // Two header lines, the name, then every bank byte as two upper-case hex digits on one line,
    // closed by an empty line, all with CR LF; for "Mix" that is 13 + 5 + 5 header bytes, 4096
    // digits and 4 closing bytes, the 4123 the export test expects.
    std::string text = "Vorn Preset\r\n1.0\r\n" + name + "\r\n";
    char hex[3];
    for (std::uint8_t b : bank) {
      std::snprintf(hex, sizeof hex, "%02X", b);
      text += hex;
    }
    return text + "\r\n\r\n";
  }

  static std::vector<std::uint8_t> pattern(int seed) {
    std::vector<std::uint8_t> bank(PresetFile::BankBytes);
    // Byte i is i * 7 + seed, cut to 8 bits: seed 5 starts 5, 12, 19, and banks from seeds 5 and 9
    // differ at every byte.
    for (std::size_t i = 0; i < bank.size(); ++i) bank[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed));
    return bank;
  }

  static std::string readAll(const std::filesystem::path& path) {
    // Binary, so the CR LF pairs come back as written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary and truncating, so the file holds exactly these bytes.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The begin-write commands that reached the controller, by bank.
  static std::vector<std::uint8_t> banksWritten(const SimController& ctl) {
    std::vector<std::uint8_t> out;
    // Takes the byte after the four-byte prefix of each matching frame; frames too short for it
    // are skipped.
    for (const auto& f : ctl.receivedStartingWith({0x08, 0x2A, 0x22, 0x44}))
      if (f.size() >= 5) out.push_back(f[4]);
    return out;
  }

  // A temporary folder for export and import files, removed with the fixture.
  QTemporaryDir dir;
};

TEST_F(DevicePagePresetsTest, FirstPageListsNamesNumbersAndTheDefaultMarker) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  const QString marker = QStringLiteral(" (") + Text("sDefault") + QStringLiteral(")");
  auto list = items(page);
  ASSERT_EQ(list.size(), 15u);
  EXPECT_EQ(list[0], QStringLiteral("1. Preset 1") + marker);
  EXPECT_EQ(list[14], QStringLiteral("15. Preset 15"));
  EXPECT_EQ(page->CoBPresets->currentIndex(), 0);

  // Preset 2 renamed, preset 4 emptied, then a report with active 4 and default 2 that marks the
  // default as changed.
  renameOnController(kelmCtl, page, 2, "Mix");
  renameOnController(kelmCtl, page, 4, "");
  report(kelmCtl, 4, 2, true);
  list = items(page);
  EXPECT_EQ(list[0], QStringLiteral("1. Preset 1"));  // the marker moved
  EXPECT_EQ(list[2], QStringLiteral("3. Mix") + marker);
  EXPECT_EQ(list[4], QStringLiteral("5. "));  // no name: number, full stop, blank
  // The active preset becomes the current entry.
  EXPECT_EQ(page->CoBPresets->currentIndex(), 4);
}

TEST_F(DevicePagePresetsTest, SecondPageListHasNoDefaultMarkerAndFollowsTheActivePreset) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  auto list = items(page);
  // Twenty entries, against fifteen on the first model.
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list[0], QStringLiteral("1. Preset 1"));

  renameOnController(vornCtl, page, 6, "Mix");
  report(vornCtl, 6, 6, true);
  EXPECT_EQ(items(page)[6], QStringLiteral("7. Mix"));
  EXPECT_EQ(page->CoBPresets->currentIndex(), 6);
  // The options button is enabled once a preset is reported.
  EXPECT_TRUE(page->BtnOptions->isEnabled());
}

// Each item of the open list as drawn: where its name starts (the leftmost
// pixel in the name's colour) and whether its number is drawn in a colour
// that stands out from the ground.
struct DrawnItem {
  // Stays -1 when no pixel of the name's colour is found.
  int nameX = -1;
  bool numberVisible = false;
};

// The palette gives plain and selected text pure colours that no ground matches, the popup is
// opened so the view lays out its rows, and only the row's rectangle is grabbed and then examined
// column by column.
DrawnItem drawItem(QComboBox* combo, int row, bool selected) {
  QAbstractItemView* view = combo->view();
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, QColor(255, 0, 0));
  palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
  palette.setColor(QPalette::HighlightedText, QColor(0, 255, 0));
  view->setPalette(palette);
  combo->showPopup();
  const QModelIndex index = combo->model()->index(row, 0);
  if (selected)
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  else
    view->selectionModel()->clearSelection();
  view->scrollTo(index);
  const QImage image = view->viewport()->grab(view->visualRect(index)).toImage();
  combo->hidePopup();
  DrawnItem drawn;
  // The name: pure text colour (the number is drawn lighter).
  for (int x = 0; x < image.width() && drawn.nameX < 0; ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      // Only near-pure green on the selection, or near-pure red on white, counts as the name.
      const bool name = selected ? (c.green() > 230 && c.red() < 30) : (c.red() > 230 && c.green() < 30);
      if (name) {
        drawn.nameX = x;
        break;
      }
    }
  // The number, left of the name: some pixel far from the ground behind it.
  const QColor ground = selected ? QColor(48, 140, 198) : QColor(Qt::white);
  // Away from the item's edges, where the style may draw frames.
  for (int x = 4; x < drawn.nameX - 2; ++x)
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
      const QColor c = image.pixelColor(x, y);
      // The channel differences add up: red text on white gives 0 + 255 + 255 = 510, well over the
      // 200 needed to count as visible.
      if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) >
          200)
        drawn.numberVisible = true;
    }
  return drawn;
}

// Names start at one place whether the number has one digit or two, and the
// number shows on the ground and on the selection.
TEST_F(DevicePagePresetsTest, NamesLineUpAndNumbersShowOnTheSelection) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  QComboBox* combo = page->CoBPresets;
  ASSERT_EQ(combo->count(), 15);
  std::set<int> nameX;
  // Every row is drawn twice, plain and selected, and all must give the same name start.
  for (int row = 0; row < combo->count(); ++row)
    for (const bool selected : {false, true}) {
      SCOPED_TRACE(testing::Message() << "row " << row << (selected ? " selected" : ""));
      const DrawnItem drawn = drawItem(combo, row, selected);
      EXPECT_GT(drawn.nameX, 0);
      EXPECT_TRUE(drawn.numberVisible);
      nameX.insert(drawn.nameX);
    }
  EXPECT_EQ(nameX.size(), 1u);  // every name begins with "P"
}

// A name from the controller is shown as it stands: markup is not read.
TEST_F(DevicePagePresetsTest, NamesAreShownAsPlainText) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  renameOnController(vornCtl, page, 0, "<b>Bold</b>");
  EXPECT_EQ(items(page)[0], QStringLiteral("1. <b>Bold</b>"));
  // The grab paints the box, which must not fail on markup in a name.
  page->CoBPresets->grab();  // the painted runs draw without trouble
}

// Tabs and line breaks are shown as blanks, other controls as U+FFFD and
// direction controls not at all, so that a name cannot break its line or
// turn "evil.exe" round; the name itself stays as the controller holds it.
class ListDisplayTest : public DevicePagePresetsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ListDisplayTest, NamesAreShownWithoutControlCharactersButKeptAsTheyAre) {
  const bool kelm = GetParam();
  DevicePageBase* page = kelm ? static_cast<DevicePageBase*>(openKelm()) : openVorn();
  ASSERT_NE(page, nullptr);
  const std::string raw = "A\nB\tC\x01\xE2\x80\xAE" "evil.exe";  // U+202E before "evil"
  // The newline and tab become blanks, the 0x01 byte becomes U+FFFD and the direction control is
  // dropped.
  const QString shown = QStringLiteral("A B C\uFFFDevil.exe");
  renameOnController(kelm ? kelmCtl : vornCtl, page, 1, raw);
  EXPECT_EQ(items(page)[1], QStringLiteral("2. ") + shown);
  // The painted runs and the closed box show the same.
  EXPECT_EQ(page->CoBPresets->itemData(1, Qt::UserRole + 2).toString(), shown);
  page->CoBPresets->setCurrentIndex(1);
  EXPECT_EQ(page->CoBPresets->currentText(), QStringLiteral("2. ") + shown);
  page->CoBPresets->grab();
  page->CoBPresets->view()->grab();
  // The device keeps the raw name, control characters included.
  EXPECT_EQ(page->CurrentDevice->lsPresets[1]->Name(), raw);
}

INSTANTIATE_TEST_SUITE_P(BothModels, ListDisplayTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Kelm" : "Vorn"); });

TEST_F(DevicePagePresetsTest, AfterTheConnectionWasLostTheFirstPageRefreshesWithoutSelection) {
  auto* page = openKelm();
  ASSERT_NE(page, nullptr);
  backend.detach(kelmCtl);
  settle(0.5);
  EXPECT_EQ(page->CoBPresets->currentIndex(), 0);  // kept until the next refresh

  // The refresh is expected to print exactly one line to stdout.
  testing::internal::CaptureStdout();
  platform::NotificationCenter::defaultCenter().post(EventKeys::RefreshPresetCombo);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "refreshed\n");
  // No entry is current afterwards, but all 15 entries are still there.
  EXPECT_EQ(page->CoBPresets->currentIndex(), -1);
  EXPECT_EQ(page->CoBPresets->count(), 15);

  // No selection: choosing changes nothing and sends nothing.
  kelmCtl.clearReceived();
  // The handler is called directly while no entry is current.
  page->CoBPresetChanged();
  settle(0.5);
  EXPECT_TRUE(kelmCtl.received().empty());
  EXPECT_EQ(page->CurrentDevice->CurrentPreset(), nullptr);
}

struct PickCase {
  bool kelm;
  std::vector<Frame> sent;
};

// Names the parameter in test output by model.
void PrintTo(const PickCase& c, std::ostream* os) { *os << (c.kelm ? "Kelm" : "Vorn"); }

class PickTest : public DevicePagePresetsTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTest, PickingTheFourthItemSelectsPresetThree) {
  const PickCase& c = GetParam();
  DevicePageBase* page = c.kelm ? static_cast<DevicePageBase*>(openKelm()) : openVorn();
  ASSERT_NE(page, nullptr);
  SimController& ctl = c.kelm ? kelmCtl : vornCtl;
  ctl.clearReceived();
  // Setting the index and emitting activated stands for a user choosing the fourth item.
  page->CoBPresets->setCurrentIndex(3);
  emit page->CoBPresets->activated(3);
  settle(0.5);
  EXPECT_EQ(commandsTo(ctl), c.sent);
  EXPECT_EQ(page->CoBPresets->currentIndex(), 3);
  ASSERT_NE(page->CurrentDevice->CurrentPreset(), nullptr);
  EXPECT_EQ(page->CurrentDevice->CurrentPreset()->ID, 3);
}

// The first model follows the select command with two questions; the second sends only the select.
INSTANTIATE_TEST_SUITE_P(
    BothModels, PickTest,
    ::testing::Values(PickCase{true, {DevicePagePresetsTest::shortFrame({0x20, 0x03, 0x03}),
                                      DevicePagePresetsTest::shortFrame({0x0A, 0xA1}),
                                      DevicePagePresetsTest::shortFrame({0x0A, 0xA3})}},
                      PickCase{false, {DevicePagePresetsTest::shortFrame({0x20, 0x03, 0x03})}}),
    [](const auto& info) { return std::string(info.param.kelm ? "Kelm" : "Vorn"); });

// The active preset changes: the open settings window goes, whatever it
// is; the default preset changes: only the options window goes.
struct WindowCase {
  bool kelm;
  const char* window;
  bool defaultChange;  // else the active preset changes
  bool closes;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.window << (c.defaultChange ? " on a default-preset change" : " on an active-preset change");
}

class WindowCloseTest : public DevicePagePresetsTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowCloseTest, PresetReportsCloseTheSettingsWindowsTheyConcern) {
  const WindowCase& c = GetParam();
  // Registered before opening, so OpenDialog finds the factory for its kind.
  registerWindows();
  DevicePageBase* page = c.kelm ? static_cast<DevicePageBase*>(openKelm()) : openVorn();
  ASSERT_NE(page, nullptr);
  SimController& ctl = c.kelm ? kelmCtl : vornCtl;
  page->OpenDialog(c.window);
  ASSERT_TRUE(page->currentDialog);
  // A default change reports active 0 and default 5; an active change reports active 5 and default
  // 0.
  if (c.defaultChange)
    report(ctl, 0, 5, true);
  else
    report(ctl, 5, 0);
  EXPECT_EQ(page->currentDialog == nullptr, c.closes);
  // The list follows the reported active preset either way.
  EXPECT_EQ(page->CoBPresets->currentIndex(), c.defaultChange ? 0 : 5);
  if (c.kelm) {
    // Only on the first model, entry 5 carries the default marker exactly when the default moved
    // there.
    EXPECT_EQ(page->CoBPresets->itemText(5).endsWith(Text("sDefault") + ")"), c.defaultChange);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowCloseTest,
                         ::testing::Values(WindowCase{true, "WinMiscKelm", false, true},
                                           WindowCase{false, "WinMiscVorn", false, true},
                                           WindowCase{true, "WinOptionsKelm", true, true},
                                           WindowCase{false, "WinOptionsVorn", true, true},
                                           WindowCase{true, "WinMiscKelm", true, false},
                                           WindowCase{false, "WinMiscVorn", true, false}),
                         [](const auto& info) {
                           // Test names join the window kind with the kind of change.
                           return std::string(info.param.window) + (info.param.defaultChange ? "Default" : "Active");
                         });

TEST_F(DevicePagePresetsTest, ReportedPresetEnablesTheButtonsAndNoneDisablesThem) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->BtnHamburger->isEnabled());
  // Both posted notifications, without a Preset entry and with Preset 3, leave the hamburger and
  // options buttons disabled.
  for (const platform::UserInfo& info : {platform::UserInfo{}, platform::UserInfo{{"Preset", 3}}}) {
    platform::NotificationCenter::defaultCenter().post(EventKeys::ActivePresetChanged, info);
    settle();
    EXPECT_FALSE(page->BtnHamburger->isEnabled());
    EXPECT_FALSE(page->BtnOptions->isEnabled());
  }
  // Only the controller's status report enables them again and selects its active preset.
  report(vornCtl, 2, 0);
  EXPECT_TRUE(page->BtnHamburger->isEnabled());
  EXPECT_EQ(page->CoBPresets->currentIndex(), 2);
}

TEST_F(DevicePagePresetsTest, OnlyLayerTwoShowsTheLayerDisplay) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->TxBActiveLayer->isHidden());
  struct Step {
    std::uint8_t layer;
    bool shown;
  };
  // The display shows for layer 2 only, and hides again for layers 3 and 1.
  for (const Step s : {Step{2, true}, Step{3, false}, Step{2, true}, Step{1, false}}) {
    SCOPED_TRACE(s.layer);
    vornCtl.layer = s.layer;
    vornCtl.sendStatus();
    settle(0.1);
    EXPECT_EQ(!page->TxBActiveLayer->isHidden(), s.shown);
  }
  // A value of another type counts as no layer 2.
  vornCtl.layer = 2;
  vornCtl.sendStatus();
  settle(0.1);
  // Posted after layer 2 was shown, this hides the display again.
  platform::NotificationCenter::defaultCenter().post(EventKeys::ActiveLayerChanged, {{"Preset", 2}});
  EXPECT_TRUE(page->TxBActiveLayer->isHidden());
}

// ----- the second model's preset file -----

TEST_F(DevicePagePresetsTest, ExportWritesTheCurrentPresetToTheChosenFile) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(dir.isValid());
  renameOnController(vornCtl, page, 3, "Mix");
  // Bank 3 gets a known pattern and preset 3 becomes the current one.
  vornCtl.setBank(3, pattern(5));
  report(vornCtl, 3, 0);

  page->BtnHamburgerMenuExport->trigger();
  auto* handler = page->importExportPresetHandler.get();
  ASSERT_NE(handler, nullptr);
  // The save dialog comes only after the bank has been read, so the clock is run until it is asked
  // for.
  settleUntil([&] { return !fakeDialogs.files.empty(); });
  ASSERT_EQ(fakeDialogs.files.size(), 1u);
  const auto& save = fakeDialogs.files[0];
  EXPECT_TRUE(save.save);
  // The proposed file name is the preset's name with the zPres suffix.
  EXPECT_EQ(save.options.suggestedName, QStringLiteral("Mix.zPres"));
  EXPECT_EQ(save.options.defaultSuffix, QStringLiteral("zPres"));
  EXPECT_EQ(save.options.nameFilters, QStringList{QStringLiteral("Trimvane Preset (*.zPres)")});

  const std::filesystem::path file = dir.filePath(QStringLiteral("out.zPres")).toStdString();
  // Answering the dialog with a path writes the file.
  save.done(file);
  const std::string bytes = readAll(file);
  EXPECT_EQ(bytes.size(), 4123u);
  EXPECT_EQ(bytes, fileText("Mix", pattern(5)));
  EXPECT_TRUE(alerts().empty());

  // The page keeps its handler.
  page->BtnHamburgerMenuExport->trigger();
  EXPECT_EQ(page->importExportPresetHandler.get(), handler);
}

TEST_F(DevicePagePresetsTest, ExportProposesASafeFileNameAndCancelSavesNothing) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  // A slash becomes an underscore and control bytes are dropped; a blank, empty or ".." name falls
  // back to "Preset".
  const std::pair<std::string, QString> cases[] = {
      {"a/b\x01" "c\x7f", QStringLiteral("a_bc.zPres")},
      {"  ", QStringLiteral("Preset.zPres")},
      {"", QStringLiteral("Preset.zPres")},
      {"..", QStringLiteral("Preset.zPres")},
  };
  for (const auto& [name, proposed] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(page->CurrentDevice->CurrentPreset()->SetName(name));
    fakeDialogs.files.clear();
    page->BtnHamburgerMenuExport->trigger();
    settleUntil([&] { return !fakeDialogs.files.empty(); });
    ASSERT_EQ(fakeDialogs.files.size(), 1u);
    EXPECT_EQ(fakeDialogs.files[0].options.suggestedName, proposed);
    // Answering with no path cancels, so nothing is written.
    fakeDialogs.files[0].done(std::nullopt);
  }
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());

  // A name that cannot be decoded (an unpaired surrogate) is saved as no name.
  PresetElement::EncodedBytes undecodable;
  undecodable.fill(0xFF);
  undecodable[0] = 0x00;
  undecodable[1] = 0xD8;
  page->CurrentDevice->CurrentPreset()->setEncodedName(undecodable);
  ASSERT_FALSE(page->CurrentDevice->CurrentPreset()->Name().has_value());
  fakeDialogs.files.clear();
  page->BtnHamburgerMenuExport->trigger();
  settleUntil([&] { return !fakeDialogs.files.empty(); });
  ASSERT_EQ(fakeDialogs.files.size(), 1u);
  EXPECT_EQ(fakeDialogs.files[0].options.suggestedName, QStringLiteral("Preset.zPres"));
  const std::filesystem::path file = dir.filePath(QStringLiteral("unnamed.zPres")).toStdString();
  fakeDialogs.files[0].done(file);
  // The file carries an empty name line and the bytes of bank 0.
  EXPECT_EQ(readAll(file), fileText("", vornCtl.bankCopy(0)));
}

TEST_F(DevicePagePresetsTest, ExportWhoseBankReadFailsEndsWithAnErrorAndNoFile) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  // The controller stops answering bank reads, so the export cannot collect the bank.
  vornCtl.setAnswering(SimController::Answer::BankRead, false);
  page->BtnHamburgerMenuExport->trigger();
  // The engine asks for every chunk several times before it gives up.
  settleUntil([&] { return !alerts().empty(); }, 600.0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].alert.message, Text("sError"));
  EXPECT_EQ(alerts()[0].alert.informative, Text(PresetFile::ExportReadFailedKey));
  // No save dialog was ever asked for.
  EXPECT_TRUE(fakeDialogs.files.empty());
}

struct ImportCase {
  std::string name;
  bool namesWritten;  // the name differs from the preset's
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class ImportTest : public DevicePagePresetsTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTest, ImportWritesTheFileIntoTheCurrentPreset) {
  const ImportCase& c = GetParam();
  {
    auto* page = openVorn();
    ASSERT_NE(page, nullptr);
    // Preset 2 is made the current one, so the import writes into bank 2.
    report(vornCtl, 2, 0);
    const std::filesystem::path file = dir.filePath(QStringLiteral("in.zPres")).toStdString();
    writeFile(file, fileText(c.name, pattern(9)));
    vornCtl.clearReceived();
    fakeDialogs.files.clear();

    page->BtnHamburgerMenuImport->trigger();
    // The open dialog is asked for at once, before anything is sent.
    ASSERT_EQ(fakeDialogs.files.size(), 1u);
    const auto& open = fakeDialogs.files[0];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.options.title, Text("tOptionsPdDlgImport"));
    EXPECT_EQ(open.options.nameFilters, QStringList{QStringLiteral("Trimvane Preset (*.zPres)")});
    open.done(file);
    settle(3.0);

    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(vornCtl.bankCopy(2), pattern(9));
    const std::uint8_t names = vornCtl.model().presetNamesBank;
    // Bank 2 is written once; a name that differs also writes the names bank twice.
    EXPECT_EQ(banksWritten(vornCtl), c.namesWritten ? (std::vector<std::uint8_t>{2, names, names})
                                                    : (std::vector<std::uint8_t>{2}));
    const auto sent = commandsTo(vornCtl);
    ASSERT_GE(sent.size(), 3u);
    // The import ends with these three commands, in this order.
    EXPECT_EQ(std::vector<Frame>(sent.end() - 3, sent.end()),
              (std::vector<Frame>{shortFrame({0x22, 0x11, 0x02}), shortFrame({0x22, 0x13}), shortFrame({0x22, 0x42})}));
    // The list shows the file's name for preset 2, which stays current.
    EXPECT_EQ(items(page)[2], QStringLiteral("3. ") + QString::fromStdString(c.name));
    EXPECT_EQ(page->CoBPresets->currentIndex(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ImportTest,
                         ::testing::Values(ImportCase{"Imported", true}, ImportCase{"Preset 3", false}),
                         [](const auto& info) { return std::string(info.param.namesWritten ? "NewName" : "SameName"); });

TEST_F(DevicePagePresetsTest, InvalidFilesAreRefusedAndNothingIsSent) {
  const std::string good = fileText("Mix", pattern(1));
  std::string lfOnly = good;
  // Removes the CR of every CR LF pair, leaving bare LF line ends.
  for (std::size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(at, 1);
  std::string shortDigits = good;
  // Drops the last two hex digits before the closing empty line, leaving 4094.
  shortDigits.erase(shortDigits.find("\r\n\r\n") - 2, 2);
  // The file is larger than MaxFileBytes by the whole good file.
  const std::string oversized = good + std::string(PresetFile::MaxFileBytes, 'x');

  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: the file does not exist
  };
  const Case cases[] = {
      {"LF only", lfOnly}, {"4094 digits", shortDigits}, {"oversized", oversized},
      {"empty", std::string()}, {"missing", std::nullopt},
  };
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  // Bank 0 is compared after all cases, so no refused file may change it.
  const auto before = vornCtl.bankCopy(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = dir.filePath(QString::fromLatin1(c.what) + ".zPres").toStdString();
    if (c.bytes) writeFile(file, *c.bytes);
    vornCtl.clearReceived();
    fakeDialogs.files.clear();
    fakeDialogs.alerts.clear();
    page->BtnHamburgerMenuImport->trigger();
    ASSERT_EQ(fakeDialogs.files.size(), 1u);
    fakeDialogs.files[0].done(file);
    settle(1.0);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].alert.message, Text("sError"));
    // The message starts with the invalid file text and an empty line, and names the file's path.
    EXPECT_TRUE(alerts()[0].alert.informative.startsWith(Text(PresetFile::InvalidFileKey) + QStringLiteral("\n\n")));
    EXPECT_TRUE(alerts()[0].alert.informative.contains(QString::fromStdString(file.string())));
    EXPECT_TRUE(commandsTo(vornCtl).empty());
  }
  // None of the refused files changed the bank.
  EXPECT_EQ(vornCtl.bankCopy(0), before);
}

TEST_F(DevicePagePresetsTest, ImportWithoutAConnectedControllerOrFileDoesNothing) {
  auto* page = openVorn();
  ASSERT_NE(page, nullptr);
  const std::filesystem::path file = dir.filePath(QStringLiteral("in.zPres")).toStdString();
  writeFile(file, fileText("Other", pattern(3)));

  // Cancelled.
  vornCtl.clearReceived();
  page->BtnHamburgerMenuImport->trigger();
  ASSERT_EQ(fakeDialogs.files.size(), 1u);
  fakeDialogs.files[0].done(std::nullopt);
  settle(1.0);
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(commandsTo(vornCtl).empty());

  // The controller stops answering while the open dialog is up.
  page->BtnHamburgerMenuImport->trigger();
  ASSERT_EQ(fakeDialogs.files.size(), 2u);
  // The controller goes silent while the dialog is open, and the clock runs until the device
  // leaves the connected state.
  vornCtl.silent = true;
  settleUntil([&] { return page->CurrentDevice->connectionState() != ConnectionState::connected; });
  ASSERT_NE(page->CurrentDevice->connectionState(), ConnectionState::connected);
  vornCtl.clearReceived();
  fakeDialogs.files[1].done(file);
  settle(1.0);
  ASSERT_EQ(alerts().size(), 1u);
  // The not-connected error is shown, nothing is sent, and the list keeps its old name.
  EXPECT_EQ(alerts()[0].alert.informative, Text(PresetFile::NotConnectedKey));
  EXPECT_TRUE(commandsTo(vornCtl).empty());
  EXPECT_EQ(items(page)[0], QStringLiteral("1. Preset 1"));
}

}  // namespace
}  // namespace trimvane::test
