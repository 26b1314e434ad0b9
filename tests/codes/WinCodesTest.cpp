// The code editors headless against the simulated controllers, opened from
// their device pages: loading, an edit in each protocol, the duplicate-LED
// mark, search, Save with its exact bank writes and commands, Discard.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <set>

#include "SettingsFixture.h"
#include "codes/CodeBank.h"
#include "codes/CodeTable.h"
#include "codes/KeyLists.h"
#include "codes/WinCodes.h"
#include "ui/InfoButton.h"
#include "vocabulary/KeyIndices.h"
#include "vocabulary/KeyShared.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using Bytes = std::vector<std::uint8_t>;
using M = CodeTableModel;

constexpr std::uint8_t kPreset = 5;      // the first model keeps its HUI block in bank 19
constexpr std::size_t kHuiOffset = 256;  // at offset 256

class WinCodesTest : public SettingsFixture {
 protected:
  ~WinCodesTest() override { LedCodeCheck::LedCodeErrorShown = false; }

  // The sim's banks of preset 5 as a Save of the unedited list writes them,
  // with `edit` applied to the preset bank first.
  void normaliseKelm(const std::function<void(Bytes&)>& edit = {}) {
    Bytes bank = kelmCtl.bankCopy(kPreset);
    if (edit) edit(bank);
    Bytes huiBank = kelmCtl.bankCopy(19);
    Bytes block(huiBank.begin() + kHuiOffset, huiBank.begin() + kHuiOffset + 256);
    auto images = EncodeKelmImages(bank, block, bank[ProtocolByte], BuildKeyListKelm(bank, block));
    ASSERT_TRUE(images);
    std::copy(images->huiBlock.begin(), images->huiBlock.end(), huiBank.begin() + kHuiOffset);
    kelmCtl.setBank(kPreset, images->bank);
    kelmCtl.setBank(19, huiBank);
  }
  void normaliseVorn(const std::function<void(Bytes&)>& edit = {}) {
    Bytes bank = vornCtl.bankCopy(kPreset);
    if (edit) edit(bank);
    auto image = EncodePresetBank(bank, bank[ProtocolByte], BuildKeyListVorn(bank));
    ASSERT_TRUE(image);
    vornCtl.setBank(kPreset, *image);
  }
  template <typename W>
  W* openLoaded(const char* kind, Model model) {
    auto* w = open<W>(kind, model, kPreset);
    settle(3.0);
    ctl().clearReceived();
    // The offscreen screen is smaller than a desktop's: give the window the
    // size it asks for, as a real screen would.
    if (w != nullptr) w->resize(w->sizeHint());
    return w;
  }

  // The table row of the element named `name` in group `group` (first
  // match, or the first of that name).
  static int rowOf(WinCodesBase* w, const std::string& name, const std::string& group = {}) {
    for (int r = 0; r < w->model()->rowCount(); ++r) {
      const KeyElementBase* e = w->model()->element(r);
      if (!e->isGroup && e->ReadableName == name && (group.empty() || e->GroupeName == group)) return r;
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  static KeyElementBase* at(WinCodesBase* w, int row) { return w->model()->element(row); }
  // The user picks item `item` in the pop-up of (row, column).
  static void choose(WinCodesBase* w, int row, int column, int item) {
    ASSERT_TRUE(w->model()->setData(w->model()->index(row, column), item, Qt::EditRole));
  }
  // The user picks protocol `item` in the selector.
  static void pickProtocol(WinCodesBase* w, int item) {
    w->CoBProtocolSelect->setCurrentIndex(item);
    emit w->CoBProtocolSelect->activated(item);
  }
  void expectHeadingsScrollWithANarrowTable(WinCodesBase* w);
  static std::vector<int> changedBytes(const Bytes& a, const Bytes& b) {
    std::vector<int> out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) out.push_back(static_cast<int>(i));
    return out;
  }
};

// ----- the first model -----

TEST_F(WinCodesTest, KelmLoadsOnlyWithItsPresetBankAndThePresetsOwnHuiBank) {
  kelmCtl.setAnswering(sim::SimController::Answer::BankRead, false);
  auto* w = open<WinCodes>("WinCodes", Model::Kelm, kPreset);
  ASSERT_NE(w, nullptr);
  settle(1.0);
  EXPECT_EQ(w->model()->rowCount(), 0);
  EXPECT_FALSE(w->BtnSave->isEnabled());
  EXPECT_TRUE(w->BtnDiscard->isEnabled());  // Discard works while it waits

  // A HUI bank before the preset bank is dropped; so is another HUI bank
  // than the preset's, even once the preset bank is in.
  postBank(19, kelmCtl.bankCopy(19));
  settle();
  EXPECT_FALSE(w->rawBankDataHUI.has_value());
  postBank(kPreset, kelmCtl.bankCopy(kPreset));
  settle();
  EXPECT_EQ(w->model()->rowCount(), 0);
  EXPECT_FALSE(w->BtnSave->isEnabled());  // Save waits for both images
  postBank(18, kelmCtl.bankCopy(18));
  postBank(20, kelmCtl.bankCopy(20));
  settle();
  EXPECT_FALSE(w->rawBankDataHUI.has_value());
  EXPECT_EQ(w->model()->rowCount(), 0);

  postBank(19, kelmCtl.bankCopy(19));
  settle();
  EXPECT_EQ(w->model()->rowCount(), 183);
  EXPECT_EQ(w->KeyList.size(), 183u);
  EXPECT_TRUE(w->BtnSave->isEnabled());
  EXPECT_TRUE(w->CoBProtocolSelect->isEnabled());
  const std::uint8_t protocol = kelmCtl.bankCopy(kPreset)[ProtocolByte];
  EXPECT_EQ(w->CoBProtocolSelect->currentIndex(), protocol);
  EXPECT_EQ(w->newValPos28, protocol);
  EXPECT_EQ(static_cast<int>(at(w, 1)->CurrentMidiProtocol), protocol);
  // Group rows span the table.
  EXPECT_EQ(w->tableMain->columnSpan(0, 0), M::ColumnCount);
  EXPECT_EQ(w->tableMain->columnSpan(1, 0), 1);
}

TEST_F(WinCodesTest, KelmSavesAnEditInEachProtocolWithBothBanksAndTheReload) {
  struct Case {
    const char* what;
    int protocol;
    std::function<void(WinCodesBase*)> edit;
    std::function<void(std::vector<KeyElementKelm>&)> expected;  // the same edit on a fresh list
  };
  const auto& mackieKeys = KeyShared::MackieKeys();
  const auto& huiKeys = KeyShared::HUIKeys();
  const std::vector<Case> cases = {
      {"MIDI: Play sends controller 5", 0,
       [](WinCodesBase* w) {
         const int r = rowOf(w, "Play");
         choose(w, r, M::ColActionType, 2);
         choose(w, r, M::ColAction, 5);
       },
       [](auto& l) {
         l[2].setMessageTypeIndex(2);
         l[2].setKnobValue(5);
       }},
      {"Mackie Control: Play sends the fourth Mackie row", 1,
       [&](WinCodesBase* w) { choose(w, rowOf(w, "Play"), M::ColAction, 4); },
       [&](auto& l) { l[2].setMackieKeyButton(mackieKeys[4]); }},
      {"HUI: only Play's LED moves to zone 4 port 5", 2,
       [](WinCodesBase* w) { choose(w, rowOf(w, "Play"), M::ColLed, 37); },
       [&](auto& l) { l[2].setHUIKeyLed(huiKeys[37]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    normaliseKelm();
    const Bytes bank = kelmCtl.bankCopy(kPreset), huiBank = kelmCtl.bankCopy(19);
    auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->model()->rowCount(), 183);
    pickProtocol(w, c.protocol);
    c.edit(w);

    // The expected images: the same edit on a list read from the same bytes.
    Bytes expectedBank = bank;
    Bytes block(huiBank.begin() + kHuiOffset, huiBank.begin() + kHuiOffset + 256);
    auto list = BuildKeyListKelm(expectedBank, block);
    for (auto& e : list) e.CurrentMidiProtocol = static_cast<MidiProtocol>(c.protocol);
    c.expected(list);
    ASSERT_TRUE(RebuildBankImages(expectedBank, block, static_cast<std::uint8_t>(c.protocol), list));
    Bytes expectedHuiBank = huiBank;
    std::copy(block.begin(), block.end(), expectedHuiBank.begin() + kHuiOffset);

    click("BtnSave");
    settle();
    EXPECT_EQ(summary(commandsTo(ctl())),
              (std::vector<Frame>{cmd({0x22, 0x44, 5}), cmd({0x22, 0x44, 19}), cmd({0x22, 0x11, 5})}));
    EXPECT_EQ(kelmCtl.bankCopy(kPreset), expectedBank);
    EXPECT_EQ(kelmCtl.bankCopy(19), expectedHuiBank);
    // The other presets' HUI blocks are written back as they were read.
    for (int i : changedBytes(huiBank, kelmCtl.bankCopy(19))) {
      EXPECT_GE(i, 256);
      EXPECT_LT(i, 512);
    }
    EXPECT_EQ(page()->currentDialog, nullptr);
  }
}

TEST_F(WinCodesTest, KelmSaveWithoutAChangeWritesNothingButAProtocolChangeIsSaved) {
  normaliseKelm();
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  click("BtnSave");
  settle();
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
  EXPECT_EQ(page()->currentDialog, nullptr);

  const Bytes bank = kelmCtl.bankCopy(kPreset);
  w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  const int other = bank[ProtocolByte] == 2 ? 0 : 2;
  pickProtocol(w, other);
  click("BtnSave");
  settle();
  EXPECT_EQ(summary(commandsTo(ctl())),
            (std::vector<Frame>{cmd({0x22, 0x44, 5}), cmd({0x22, 0x44, 19}), cmd({0x22, 0x11, 5})}));
  EXPECT_EQ(changedBytes(bank, kelmCtl.bankCopy(kPreset)), std::vector<int>{28});
  EXPECT_EQ(kelmCtl.bankCopy(kPreset)[ProtocolByte], other);
}

TEST_F(WinCodesTest, AProtocolByteOutsideTheSelectorShowsMidiAndIsKeptUntilChosen) {
  normaliseKelm([](Bytes& b) { b[ProtocolByte] = 7; });
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CoBProtocolSelect->currentIndex(), 0);
  EXPECT_EQ(w->newValPos28, 7);
  EXPECT_EQ(at(w, 1)->CurrentMidiProtocol, MidiProtocol::midi);
  EXPECT_FALSE(w->tableMain->isColumnHidden(M::ColActionType));

  // An edit is saved with byte 28 as it was.
  choose(w, rowOf(w, "Stop"), M::ColAction, 3);
  click("BtnSave");
  settle();
  EXPECT_EQ(kelmCtl.bankCopy(kPreset)[ProtocolByte], 7);
  EXPECT_EQ(kelmCtl.bankCopy(kPreset)[KelmConsts::KeyStop + 320], 3);

  // Choosing the item shown (MIDI) stores it.
  w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  pickProtocol(w, 0);
  EXPECT_EQ(w->newValPos28, 0);
}

TEST_F(WinCodesTest, EqualLedCodesMarkBothRowsAndShowTheWarningUntilOneChanges) {
  normaliseKelm();
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  pickProtocol(w, 0);
  const int stop = rowOf(w, "Stop"), play = rowOf(w, "Play");
  // A note-on code no LED uses yet.
  const Bytes bank = kelmCtl.bankCopy(kPreset);
  int v = 0;
  while (bank[static_cast<std::size_t>(64 + v)] != 0xFF) ++v;
  for (int r : {stop, play}) {
    choose(w, r, M::ColLedType, 1);
    choose(w, r, M::ColLed, v);
  }
  EXPECT_TRUE(at(w, stop)->HasError());
  EXPECT_TRUE(at(w, play)->HasError());
  EXPECT_TRUE(w->model()->index(stop, M::ColName).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(w->model()->index(rowOf(w, "Record"), M::ColName).data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(w->LblUniqueLedCode->isVisible());
  screenshot("WinCodes-duplicate");

  // The key's own code does not run the check.
  choose(w, play, M::ColAction, 9);
  EXPECT_TRUE(w->LblUniqueLedCode->isVisible());

  int other = v + 1;
  while (bank[static_cast<std::size_t>(64 + other)] != 0xFF) ++other;
  choose(w, play, M::ColLed, other);
  EXPECT_FALSE(at(w, stop)->HasError());
  EXPECT_FALSE(at(w, play)->HasError());
  EXPECT_FALSE(w->LblUniqueLedCode->isVisible());

  // Equal HUI LED codes conflict as well.
  pickProtocol(w, 2);
  choose(w, stop, M::ColLed, 37);
  choose(w, play, M::ColLed, 37);
  EXPECT_TRUE(w->LblUniqueLedCode->isVisible());
}

TEST_F(WinCodesTest, SearchFiltersByNameAndKeepsTheGroupHeaders) {
  normaliseKelm();
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  auto names = [w] {
    std::vector<std::string> out;
    for (int r = 0; r < w->model()->rowCount(); ++r) {
      const KeyElementBase* e = w->model()->element(r);
      out.push_back(e->isGroup ? "#" : e->ReadableName);
    }
    return out;
  };
  w->TxBSearch->setText(QStringLiteral("f"));  // one character: no filter
  EXPECT_EQ(w->model()->rowCount(), 183);
  w->TxBSearch->setText(QStringLiteral("FA"));
  const auto upper = names();
  w->TxBSearch->setText(QStringLiteral("fa"));
  EXPECT_EQ(names(), upper);
  EXPECT_EQ(w->SearchFilterText, QStringLiteral("fa"));
  // Ten headers, "Fader Touch 1" to 8 and "Fader 1" to 8 ("Fader as CC").
  EXPECT_EQ(w->model()->rowCount(), 10 + 16);
  EXPECT_EQ(names()[0], "#");
  EXPECT_EQ(names()[1], "#");  // "Transport" has no match: the next header follows
  // Matching anywhere in the name; group rows still span.
  w->TxBSearch->setText(QStringLiteral("ward"));
  EXPECT_EQ(w->model()->rowCount(), 10 + 2);  // "Skip Forward" and its double click
  for (int r = 0; r < w->model()->rowCount(); ++r)
    EXPECT_EQ(w->tableMain->columnSpan(r, 0), w->model()->isGroupRow(r) ? M::ColumnCount : 1);
  // An edit through the filtered table reaches the right element.
  choose(w, 1, M::ColAction, 11);
  EXPECT_EQ(w->KeyList[5].ReadableName, "Skip Forward");
  EXPECT_EQ(w->KeyList[5].KnobValue(), 11);
  w->TxBSearch->clear();
  EXPECT_EQ(w->model()->rowCount(), 183);
}

TEST_F(WinCodesTest, ALaterReadOfThePresetBankResetsTheTableAndDiscardSendsNothing) {
  normaliseKelm();
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  pickProtocol(w, 0);
  const int stop = rowOf(w, "Stop");
  const int before = at(w, stop)->KnobValue();
  choose(w, stop, M::ColAction, before == 3 ? 4 : 3);
  // Another preset's bank or a failed read changes nothing.
  postBank(4, kelmCtl.bankCopy(4));
  postBank(kPreset, {}, /*error=*/true);
  settle();
  EXPECT_NE(at(w, stop)->KnobValue(), before);
  postBank(kPreset, kelmCtl.bankCopy(kPreset));
  settle();
  EXPECT_EQ(at(w, stop)->KnobValue(), before);

  choose(w, stop, M::ColAction, 9);
  click("BtnDiscard");
  settle();
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
  EXPECT_EQ(page()->currentDialog, nullptr);
}

// The pop-up's columns (number, hex code, name) start at the same place in
// every row, whatever the number of digits.
TEST_F(WinCodesTest, ThePopUpsColumnsLineUp) {
  normaliseKelm();
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  w->delegate()->openPopup = false;
  for (const int protocol : {0, 2}) {  // MIDI, HUI
    SCOPED_TRACE(protocol);
    pickProtocol(w, protocol);
    w->tableMain->setCurrentIndex(w->model()->index(rowOf(w, "Play"), M::ColAction));
    auto* combo = w->tableMain->findChild<QComboBox*>(QStringLiteral("CodePopUp"));
    ASSERT_NE(combo, nullptr);
    const QFontMetrics fm(combo->view()->font());
    std::set<int> hexAt, nameAt;
    for (int i = 0; i < combo->count(); ++i) {
      const QString item = combo->itemText(i);
      const auto hex = item.indexOf(QStringLiteral("0x"));
      if (hex < 0) continue;
      hexAt.insert(fm.horizontalAdvance(item.left(hex)));
      nameAt.insert(fm.horizontalAdvance(item.left(hex + 6)));
    }
    EXPECT_EQ(hexAt.size(), 1u);
    EXPECT_EQ(nameAt.size(), 1u);
    w->tableMain->setCurrentIndex({});
    settle();
  }
}

TEST_F(WinCodesTest, ThePopUpEditorShowsTheCodeAndWritesTheChoice) {
  normaliseKelm();
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  pickProtocol(w, 2);
  w->delegate()->openPopup = false;
  const QModelIndex cell = w->model()->index(rowOf(w, "Play"), M::ColAction);
  w->tableMain->setCurrentIndex(cell);  // one click opens the editor
  auto* combo = w->tableMain->findChild<QComboBox*>(QStringLiteral("CodePopUp"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 256);
  EXPECT_EQ(combo->currentIndex(), at(w, cell.row())->HUIKeyButton().Index);
  combo->setCurrentIndex(3 * 8 + 2);
  emit combo->activated(3 * 8 + 2);
  settle();
  EXPECT_EQ(at(w, cell.row())->KnobValue(), 26);
  EXPECT_EQ(w->tableMain->findChild<QComboBox*>(QStringLiteral("CodePopUp")), nullptr);

  // The double-click check box exists on double-click rows only.
  const int dbl = rowOf(w, "Play", w->KeyList[23].GroupeName);
  const QModelIndex box = w->model()->index(dbl, M::ColEnabled);
  EXPECT_TRUE(w->model()->flags(box) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(w->model()->flags(w->model()->index(cell.row(), M::ColEnabled)) & Qt::ItemIsUserCheckable);
  const bool was = at(w, dbl)->IsDoubleClickEnabled;
  ASSERT_TRUE(w->model()->setData(box, was ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(at(w, dbl)->IsDoubleClickEnabled, !was);
  EXPECT_FALSE(w->model()->flags(w->model()->index(cell.row(), M::ColLedType)) & Qt::ItemIsEditable);  // HUI
  EXPECT_FALSE(w->model()->flags(w->model()->index(dbl, M::ColLed)) & Qt::ItemIsEditable);  // no LED
}

TEST_F(WinCodesTest, ScreenshotsOfTheFirstModelsEditor) {
  normaliseKelm();
  auto* w = openLoaded<WinCodes>("WinCodes", Model::Kelm);
  ASSERT_NE(w, nullptr);
  pickProtocol(w, 0);
  settle();
  screenshot("WinCodes-midi");
  pickProtocol(w, 2);
  w->tableMain->scrollTo(w->model()->index(130, 0));
  settle();
  screenshot("WinCodes-hui");
  pickProtocol(w, 1);
  w->TxBSearch->setText(QStringLiteral("pan"));
  settle();
  screenshot("WinCodes-mackie-search");
}

// In a window narrower than its table the headings follow the table's
// horizontal scroll: scrolled to the right end, the last heading and its
// help button stand whole in the window, over their column.
void WinCodesTest::expectHeadingsScrollWithANarrowTable(WinCodesBase* w) {
  ASSERT_NE(w, nullptr);
  w->resize(700, w->height());
  settle();
  QScrollBar* bar = w->tableMain->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  settle();
  const QRect button(w->InfoBtnDoubleCl->mapTo(w, QPoint(0, 0)), w->InfoBtnDoubleCl->size());
  EXPECT_TRUE(w->rect().contains(button)) << button.x() << "+" << button.width() << " in " << w->width();
  const int column =
      w->tableMain->viewport()->mapTo(w, QPoint(0, 0)).x() + w->tableMain->columnViewportPosition(M::ColEnabled);
  EXPECT_NEAR(w->LblEnabled->mapTo(w, QPoint(0, 0)).x(), column, 8);
}

TEST_F(WinCodesTest, HeadingsScrollWithANarrowTableOfTheFirstModel) {
  expectHeadingsScrollWithANarrowTable(openLoaded<WinCodesBase>("WinCodes", Model::Kelm));
}

TEST_F(WinCodesTest, HeadingsScrollWithANarrowTableOfTheSecondModel) {
  expectHeadingsScrollWithANarrowTable(openLoaded<WinCodesBase>("WinCodesVorn", Model::Vorn));
}

// ----- the second model -----

TEST_F(WinCodesTest, VornLoadsDisabledAndSavesAnEditWithReloadAndFollowUp) {
  normaliseVorn([](Bytes& b) { b[ProtocolByte] = 1; });
  vornCtl.setAnswering(sim::SimController::Answer::BankRead, false);
  auto* w = open<WinCodesVorn>("WinCodesVorn", Model::Vorn, kPreset);
  ASSERT_NE(w, nullptr);
  settle(1.0);
  EXPECT_FALSE(w->BtnSave->isEnabled());
  EXPECT_FALSE(w->BtnDiscard->isEnabled());
  EXPECT_FALSE(w->CoBProtocolSelect->isEnabled());
  vornCtl.setAnswering(sim::SimController::Answer::BankRead, true);
  settle(3.0);
  ASSERT_EQ(w->model()->rowCount(), 153);
  EXPECT_TRUE(w->BtnSave->isEnabled());
  EXPECT_EQ(w->CoBProtocolSelect->currentIndex(), 1);
  EXPECT_TRUE(w->tableMain->isColumnHidden(M::ColActionType));
  ctl().clearReceived();

  const Bytes bank = vornCtl.bankCopy(kPreset);
  const int magic = rowOf(w, "Magic *");
  EXPECT_EQ(w->model()->index(magic, M::ColName).data().toString(), QStringLiteral("Magic *"));
  EXPECT_EQ(w->model()->index(rowOf(w, "Mode: Pan"), M::ColName).data().toString(), QStringLiteral("Mode: Pan*"));
  pickProtocol(w, 2);
  choose(w, magic, M::ColAction, 9);   // zone 1 port 1
  choose(w, magic, M::ColLed, 16);     // zone 2 port 0
  click("BtnSave");
  settle();
  EXPECT_EQ(summary(commandsTo(ctl())),
            (std::vector<Frame>{cmd({0x22, 0x44, 5}), cmd({0x22, 0x11, 5}), cmd({0x22, 0x42})}));
  const Bytes saved = vornCtl.bankCopy(kPreset);
  EXPECT_EQ(saved[ProtocolByte], 2);
  EXPECT_EQ(saved[VornConsts::KeyMagic + 320], 9);
  EXPECT_EQ(saved[1024 + 16], VornConsts::LedMagic);
  for (int i : changedBytes(bank, saved))
    EXPECT_TRUE(i == 28 || i == VornConsts::KeyMagic + 320 || (i >= 1024 && i < 1280)) << i;
}

TEST_F(WinCodesTest, VornConnectorModeHidesTheTableKeepsTheRowsAndSavesByte28) {
  normaliseVorn([](Bytes& b) { b[ProtocolByte] = 0; });
  auto* w = openLoaded<WinCodesVorn>("WinCodesVorn", Model::Vorn);
  ASSERT_NE(w, nullptr);
  settle();
  screenshot("WinCodesVorn-midi");
  pickProtocol(w, WinCodesVorn::ConnectorMode);
  EXPECT_FALSE(w->LsBKnobs->isVisible());
  EXPECT_FALSE(w->LblKnobsNotAvailable->isVisible());
  EXPECT_FALSE(w->LblAction->isVisible());
  EXPECT_TRUE(w->LblConnectorMode->isVisible());
  EXPECT_EQ(at(w, 1)->CurrentMidiProtocol, MidiProtocol::midi);
  settle();
  screenshot("WinCodesVorn-connector");
  click("BtnSave");
  settle();
  EXPECT_EQ(summary(commandsTo(ctl())),
            (std::vector<Frame>{cmd({0x22, 0x44, 5}), cmd({0x22, 0x11, 5}), cmd({0x22, 0x42})}));
  EXPECT_EQ(vornCtl.bankCopy(kPreset)[ProtocolByte], 3);

  // Opened in connector mode, the text stands instead of the table; Save
  // without a change sends nothing.
  w = openLoaded<WinCodesVorn>("WinCodesVorn", Model::Vorn);
  EXPECT_EQ(w->CoBProtocolSelect->currentIndex(), 3);
  EXPECT_TRUE(w->LblConnectorMode->isVisible());
  click("BtnSave");
  settle();
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
}

}  // namespace
}  // namespace trimvane::test
