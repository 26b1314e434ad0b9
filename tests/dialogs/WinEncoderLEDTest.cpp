// The encoder and LED-ring windows of both models: the rows they list, what
// each row shows of the bank, the image Save writes, the LED-mode pop-up's
// index table, the test slider's ring values, the controller's feedback, and
// the ring list the second model's window publishes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>

#include "SettingsFixture.h"
#include "dialogs/WinEncoderLED.h"
#include "model/BrixF.h"
#include "model/BrixX.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using Bytes = std::vector<std::pair<int, std::uint8_t>>;

class WinEncoderLEDTest : public SettingsFixture {
 protected:
  // Opens the model's window on preset 5 whose stored bank holds `bytes`;
  // the bank arrives unless `answer` is false.
  WinEncoderLEDBase* openWith(Model model, const Bytes& bytes = {}, bool answer = true) {
    auto& c = model == Model::Kelm ? kelmCtl : vornCtl;
    auto bank = c.bankCopy(5);
    for (auto [at, v] : bytes) bank[static_cast<std::size_t>(at)] = v;
    c.setBank(5, bank);
    c.setAnswering(sim::SimController::Answer::BankRead, answer);
    auto* w = open<WinEncoderLEDBase>(model == Model::Kelm ? "WinEncoderLED" : "WinEncoderLEDVorn", model, 5);
    settle(3.0);
    c.clearReceived();
    return w;
  }
  static int rowOf(const WinEncoderLEDBase& w, int id) {
    const auto rows = w.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (!rows[i]->isGroup && rows[i]->InternalID == id) return static_cast<int>(i);
    return -1;
  }
  static CellViewEncoder* cellOf(const WinEncoderLEDBase& w, int id) { return w.Cell(rowOf(w, id)); }
  static std::shared_ptr<LedRingElement> elementOf(const WinEncoderLEDBase& w, int id) {
    const int row = rowOf(w, id);
    return row >= 0 ? w.Rows()[static_cast<std::size_t>(row)] : nullptr;
  }
  // The user's choices in a row.
  static void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void closeWindow() {
    page()->CloseDialog();
    settle();
  }
};

TEST_F(WinEncoderLEDTest, TheFirstModelListsItsTransportEncodersWithTheirControls) {
  auto* w = openWith(Model::Kelm);
  ASSERT_NE(w, nullptr);
  const auto& encoders = Shared::CurrentDevice->Transport->Encoders;
  ASSERT_EQ(w->Rows(), encoders);
  ASSERT_EQ(w->tableMain->model()->rowCount(), 26);

  struct Row {
    int id;
    const char* title;
    bool enable, ring;
  };
  // The volume key's "down" row can be switched off and has a ring; the jog
  // shows only its name and send mode; an EQ gain can be switched off but
  // has no ring.
  for (const Row& r : {Row{3, "Vol*", false, true}, Row{4, "Vol down*", true, true}, Row{5, "Pan", false, true},
                       Row{1, "Jog*", false, false}, Row{16, "1 / North up", false, true},
                       Row{17, "2 / North down*", true, true}, Row{49, "Gain 1 / 1 down*", true, false},
                       Row{56, "Width 1*", false, false}}) {
    SCOPED_TRACE(r.id);
    auto* cell = cellOf(*w, r.id);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->row, rowOf(*w, r.id));
    EXPECT_EQ(cell->LblTitle->text(), QString::fromLatin1(r.title));
    EXPECT_FALSE(cell->CoBMode->isHidden());
    EXPECT_EQ(!cell->ChkEnabled->isHidden(), r.enable);
    EXPECT_EQ(!cell->LedMode->isHidden(), r.ring);
    EXPECT_EQ(!cell->SldValue->isHidden(), r.ring);
    EXPECT_EQ(!cell->LblValue->isHidden(), r.ring);
  }
}

TEST_F(WinEncoderLEDTest, TheSecondModelListsTheActiveFaderUnitThenTheTransportAndPublishesTheList) {
  vornCtl.faders[1] = {true, 102, {}};
  auto* w = dynamic_cast<WinEncoderLEDVorn*>(openWith(Model::Vorn));
  ASSERT_NE(w, nullptr);
  const auto device = Shared::CurrentDevice;
  RingRows expected = device->ActiveExtension()->Encoders;
  expected.insert(expected.end(), device->Transport->Encoders.begin(), device->Transport->Encoders.end());
  EXPECT_EQ(w->lsRings, expected);
  EXPECT_EQ(Shared::lsRings, expected);
  ASSERT_EQ(w->tableMain->model()->rowCount(), 19);
  // The transport's group row carries its title and no controls.
  EXPECT_EQ(w->Cell(16), nullptr);
  auto* group = w->tableMain->indexWidget(w->tableMain->model()->index(16, 0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->objectName(), QStringLiteral("GroupCell"));
  EXPECT_EQ(qobject_cast<QLabel*>(group)->text(), QStringLiteral("Miscellaneous"));
  EXPECT_EQ(w->Cell(0)->LblTitle->text(), QStringLiteral("Channel 1"));
  EXPECT_TRUE(w->Cell(0)->ChkEnabled->isHidden());
  EXPECT_FALSE(w->Cell(0)->LedMode->isHidden());
  EXPECT_EQ(w->Cell(8)->LblTitle->text(), QStringLiteral("Channel 1*"));
  EXPECT_FALSE(w->Cell(8)->ChkEnabled->isHidden());
  EXPECT_TRUE(w->Cell(8)->LedMode->isHidden());
  // The transport ring shows its LED mode, which has no place in the bank.
  EXPECT_FALSE(cellOf(*w, 3)->LedMode->isHidden());

  // Another fader unit made active leaves the open window's rows alone; the
  // next opening lists the new unit's rings.
  device->setActiveExtension(device->Extensions[1]);
  w->ReloadTable();
  EXPECT_EQ(w->Rows(), expected);
  EXPECT_EQ(w->Cell(0)->row, 0);
  closeWindow();
  w = dynamic_cast<WinEncoderLEDVorn*>(openWith(Model::Vorn));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lsRings.front(), device->Extensions[1]->Encoders.front());
  EXPECT_EQ(Shared::lsRings, w->lsRings);
}

struct EncoderLEDShowCase {
  Model model;
  Bytes bytes;
  int id;
  int sendModeIndex, ledModeIndex;
  bool enabled;
};
const std::vector<EncoderLEDShowCase> kEncoderLEDShowCases = {
    // Send mode from the top three bits; codes without a mode show normal.
    {Model::Kelm, {{512 + 5, 0x6B}, {989 + 5, 0x04}}, 5, 2, 3, false},
    {Model::Kelm, {{512 + 17, 0x60}, {944 + 17, 0x04}, {22, 0x40}}, 17, 2, 3, true},
    {Model::Kelm, {{512 + 17, 0xA0}, {944 + 17, 0x0A}, {22, 0xBF}}, 17, 0, 9, false},
    {Model::Kelm, {{512 + 4, 0x80}, {989 + 4, 0x09}, {22, 0x10}}, 4, 3, 4, true},
    {Model::Kelm, {{512 + 16, 0x40}, {944 + 16, 0x07}}, 16, 1, 0, false},
    {Model::Vorn, {{704 + 20, 0x20}, {944 + 20, 0x0A}}, 20, 0, 5, false},
    {Model::Vorn, {{704 + 21, 0x40}, {944 + 21, 0xF9}}, 21, 1, 4, false},
    {Model::Vorn, {{704 + 35, 0xA3}, {23, 0x00}}, 35, 0, 0, false},
    {Model::Vorn, {{704 + 39, 0x60}, {23, 0x80}}, 39, 2, 0, true},
    {Model::Vorn, {{704 + 4, 0x20}, {22, 0x10}}, 4, 0, 0, true},
};

// A page shows one model for the whole test: each table runs once per model.
class WinEncoderLEDModelTest : public WinEncoderLEDTest, public ::testing::WithParamInterface<Model> {};

TEST_P(WinEncoderLEDModelTest, EachRowShowsItsBytes) {
  for (const auto& c : kEncoderLEDShowCases) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(std::to_string(c.id) + (c.model == Model::Kelm ? " Kelm" : " Vorn"));
    auto* w = openWith(c.model, c.bytes);
    ASSERT_NE(w, nullptr);
    auto* cell = cellOf(*w, c.id);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CoBMode->currentIndex(), c.sendModeIndex);
    EXPECT_EQ(cell->LedMode->currentIndex(), c.ledModeIndex);
    EXPECT_EQ(cell->ChkEnabled->isChecked(), c.enabled);
    EXPECT_TRUE(w->BtnSave->isEnabled());
    EXPECT_TRUE(w->BtnDiscard->isEnabled());
    closeWindow();
  }
}

// Choices in the rows, then Save: the bytes of the image that differ from
// the bank as read.
struct Edit {
  int id;
  enum { SendMode, LedMode, Enabled } control;
  int value;
};
struct SaveCase {
  const char* name;
  Model model;
  Bytes before;
  std::vector<Edit> edits;
  Bytes written;
};
const std::vector<SaveCase> kSaveCases = {
    {"low bits kept", Model::Kelm, {{512 + 5, 0x2B}}, {{5, Edit::SendMode, 2}}, {{512 + 5, 0x6B}}},
    {"mackie inverted", Model::Vorn, {{704 + 33, 0x3F}}, {{33, Edit::SendMode, 3}}, {{704 + 33, 0x9F}}},
    {"ring codes", Model::Kelm, {},
     {{16, Edit::LedMode, 3}, {4, Edit::LedMode, 4}, {33, Edit::LedMode, 9}, {1, Edit::LedMode, 2},
      {48, Edit::LedMode, 2}, {59, Edit::LedMode, 2}},
     {{944 + 16, 4}, {989 + 4, 9}, {944 + 33, 10}}},
    // A whole byte, whatever its high nibble held.
    {"ring code byte", Model::Vorn, {{944 + 27, 0xF2}}, {{27, Edit::LedMode, 5}}, {{944 + 27, 10}}},
    {"byte 22 rebuilt", Model::Kelm, {{22, 0xFF}},
     {{4, Edit::Enabled, 0}, {17, Edit::Enabled, 0}, {33, Edit::Enabled, 0}, {49, Edit::Enabled, 0},
      {51, Edit::Enabled, 0}, {53, Edit::Enabled, 0}, {55, Edit::Enabled, 0}},
     {{22, 0x20}}},
    {"bytes 22 and 23 rebuilt", Model::Vorn, {{22, 0x01}, {23, 0x81}}, {}, {{22, 0x00}}},
    {"enable flags", Model::Vorn, {{22, 0x10}, {23, 0x00}}, {{32, Edit::Enabled, 1}, {39, Edit::Enabled, 1},
     {4, Edit::Enabled, 0}}, {{22, 0x00}, {23, 0x81}}},
    // The transport ring's LED mode has no place in the bank.
    {"transport ring", Model::Vorn, {}, {{3, Edit::LedMode, 2}}, {}},
};

TEST_P(WinEncoderLEDModelTest, SaveWritesTheRowsIntoAnImageOfTheBankAndReloadsThePreset) {
  for (const auto& c : kSaveCases) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(c.name);
    auto* w = openWith(c.model, c.before);
    ASSERT_NE(w, nullptr);
    const auto read = *w->rawBankData;
    for (const Edit& e : c.edits) {
      auto* cell = cellOf(*w, e.id);
      ASSERT_NE(cell, nullptr) << e.id;
      switch (e.control) {
        case Edit::SendMode: choose(cell->CoBMode, e.value); break;
        case Edit::LedMode: choose(cell->LedMode, e.value); break;
        case Edit::Enabled:
          if (cell->ChkEnabled->isChecked() != (e.value != 0)) cell->ChkEnabled->click();
          break;
      }
    }
    settle();
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{}) << "edits send nothing";
    EXPECT_EQ(*w->rawBankData, read) << "the window's copy stays as read";
    click("BtnSave");
    settle();
    EXPECT_EQ(summary(commandsTo(ctl())), (std::vector<Frame>{cmd({0x22, 0x44, 5}), cmd({0x22, 0x11, 5})}));
    auto expected = read;
    for (auto [at, v] : c.written) expected[static_cast<std::size_t>(at)] = v;
    EXPECT_EQ(ctl().bankCopy(5), expected);
    EXPECT_EQ(page()->currentDialog, nullptr);
  }
}

TEST_P(WinEncoderLEDModelTest, TheLedModePopUpsIndexTable) {
  struct Case {
    Model model;
    int id;
    int index;
    RingLedMode after;  // from panHalfStep
    int shown;
  };
  using M = RingLedMode;
  for (const auto& c : {Case{Model::Kelm, 16, 4, M::hui, 4}, Case{Model::Kelm, 16, 5, M::panHalfStep, 2},
                        Case{Model::Kelm, 16, 6, M::panHalfStep, 2}, Case{Model::Kelm, 16, 7, M::panHalfStep, 2},
                        Case{Model::Kelm, 16, 8, M::hui, 4}, Case{Model::Kelm, 16, 9, M::mackie, 9},
                        Case{Model::Kelm, 16, -1, M::panHalfStep, 2}, Case{Model::Vorn, 20, 5, M::mackie, 5},
                        Case{Model::Vorn, 20, 6, M::panHalfStep, 2}, Case{Model::Vorn, 20, 8, M::hui, 4},
                        Case{Model::Vorn, 20, 9, M::mackie, 5}, Case{Model::Vorn, 20, 0, M::normalHalfStep, 0}}) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(std::to_string(c.index) + (c.model == Model::Kelm ? " Kelm" : " Vorn"));
    auto* w = openWith(c.model, {{944 + c.id, 3}});
    ASSERT_NE(w, nullptr);
    auto* cell = cellOf(*w, c.id);
    choose(cell->LedMode, c.index);
    EXPECT_EQ(elementOf(*w, c.id)->CurrentRingMode, c.after);
    w->ReloadTable();
    EXPECT_EQ(cell->LedMode->currentIndex(), c.shown);
    closeWindow();
  }
  // Only the item each mode shows is offered to the user.
  for (int i = 0; i < LedModeItems::Count; ++i) {
    EXPECT_EQ(KelmLedModeItems().offered(i), i <= 4 || i == 9) << i;
    EXPECT_EQ(VornLedModeItems().offered(i), i <= 5) << i;
  }
}

TEST_P(WinEncoderLEDModelTest, TheTestSliderShowsItsValueOnTheRing) {
  struct Case {
    Model model;
    int id;
    std::uint8_t cable, status;
  };
  for (const auto& c : {Case{Model::Kelm, 16, 0, 0xB0}, Case{Model::Vorn, 20, 0, 0xB1}}) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(c.id);
    auto* w = openWith(c.model);
    ASSERT_NE(w, nullptr);
    auto* cell = cellOf(*w, c.id);
    Shared::CurrentDevice->MidiAppOutputDisabled = false;
    cell->SldValue->setValue(64);
    settle();
    EXPECT_EQ(ctl().ringValue(c.cable, static_cast<std::uint8_t>(c.id)), 64);
    EXPECT_EQ(cell->LblValue->text(), QStringLiteral("64"));
    // Once every ring of the unit has gone out, a move sends its own ring.
    ctl().clearReceived();
    cell->SldValue->setValue(100);
    settle();
    EXPECT_EQ(commandsTo(ctl()),
              (std::vector<Frame>{{0x04, c.cable, c.status, static_cast<std::uint8_t>(c.id), 100}}));
    EXPECT_EQ(elementOf(*w, c.id)->CurrentMidiValue(), 100);

    // With the device's MIDI output off: the label and the element change,
    // nothing reaches the controller.
    Shared::CurrentDevice->MidiAppOutputDisabled = true;
    ctl().clearReceived();
    cell->SldValue->setValue(20);
    settle();
    EXPECT_EQ(cell->LblValue->text(), QStringLiteral("20"));
    EXPECT_EQ(elementOf(*w, c.id)->CurrentMidiValue(), 20);
    EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
    EXPECT_EQ(ctl().ringValue(c.cable, static_cast<std::uint8_t>(c.id)), 100);
    closeWindow();
  }
}

TEST_F(WinEncoderLEDTest, TheRowsFollowTheControllersRingFeedbackOnly) {
  auto* w = openWith(Model::Kelm);
  ASSERT_NE(w, nullptr);
  auto* cell = cellOf(*w, 16);
  // A turn of encoder 16 moves its ring; the row shows it once every
  // observer has run.
  kelmCtl.turnEncoder(16, 5);
  settle(0.5);
  EXPECT_EQ(elementOf(*w, 16)->CurrentMidiValue(), 5);
  EXPECT_EQ(cell->SldValue->value(), 5);
  EXPECT_EQ(cell->LblValue->text(), QStringLiteral("5"));

  // Other messages reload nothing: a value set behind the table's back stays
  // unshown until ring feedback arrives.
  elementOf(*w, 16)->SetCurrentMidiValue(40);
  kelmCtl.sendController(7, 64);
  kelmCtl.pressKey(3);
  settle(0.5);
  EXPECT_EQ(cell->SldValue->value(), 5);
  kelmCtl.turnEncoder(17, 1);
  settle(0.5);
  EXPECT_EQ(cell->SldValue->value(), 40);
}

TEST_F(WinEncoderLEDTest, TheTableWorksWhileTheBankIsOnItsWayAndEditsOutliveTheWindow) {
  auto* w = openWith(Model::Kelm, {{512 + 5, 0x20}}, /*answer=*/false);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->BtnSave->isEnabled());
  EXPECT_FALSE(w->BtnDiscard->isEnabled());
  auto* cell = cellOf(*w, 5);
  EXPECT_TRUE(cell->CoBMode->isEnabled());
  choose(cell->CoBMode, 3);
  EXPECT_EQ(elementOf(*w, 5)->CurrentEncoderSendMode, EncoderSendMode::mackieInv);

  // The bank replaces what the rows held.
  kelmCtl.setAnswering(sim::SimController::Answer::BankRead, true);
  ctl().clearReceived();
  postBank(5, kelmCtl.bankCopy(5));
  settle();
  EXPECT_EQ(cell->CoBMode->currentIndex(), 0);
  ASSERT_TRUE(w->BtnDiscard->isEnabled());

  // Discard sends and writes nothing; the edit stays in the model until the
  // next opening loads the bank again.
  choose(cell->CoBMode, 2);
  const auto stored = kelmCtl.bankCopy(5);
  const auto element = elementOf(*w, 5);
  click("BtnDiscard");
  settle();
  EXPECT_EQ(commandsTo(kelmCtl), std::vector<Frame>{});
  EXPECT_EQ(kelmCtl.bankCopy(5), stored);
  EXPECT_EQ(element->CurrentEncoderSendMode, EncoderSendMode::absolute);
  w = openWith(Model::Kelm);
  EXPECT_EQ(element->CurrentEncoderSendMode, EncoderSendMode::normal);
  EXPECT_EQ(cellOf(*w, 5)->CoBMode->currentIndex(), 0);
}

// The table's model goes with its window: opening and closing the window
// again and again leaves nothing behind.
TEST_P(WinEncoderLEDModelTest, TheTableModelGoesWithItsWindow) {
  auto* w = openWith(GetParam());
  ASSERT_NE(w, nullptr);
  QPointer<QObject> window(w);
  QPointer<QObject> model(w->tableMain->model());
  ASSERT_FALSE(model.isNull());
  closeWindow();
  ASSERT_TRUE(window.isNull());
  EXPECT_TRUE(model.isNull());
}

TEST_P(WinEncoderLEDModelTest, Screenshot) {
  const bool kelm = GetParam() == Model::Kelm;
  auto* w = kelm ? openWith(Model::Kelm, {{512 + 5, 0x60}, {989 + 5, 0x03}}) : openWith(Model::Vorn, {{944 + 20, 0x0A}});
  ASSERT_NE(w, nullptr);
  elementOf(*w, kelm ? 16 : 21)->SetCurrentMidiValue(90);
  w->ReloadTable();
  screenshot(kelm ? "WinEncoderLED" : "WinEncoderLEDVorn");
  w->tableMain->scrollToBottom();
  screenshot(kelm ? "WinEncoderLED-end" : "WinEncoderLEDVorn-end");
}

// Each heading starts where its column's controls start, in every row.
TEST_P(WinEncoderLEDModelTest, TheHeadingsStandOverTheirColumns) {
  auto* w = openWith(GetParam());
  ASSERT_NE(w, nullptr);
  w->resize(w->sizeHint());
  settle();
  const auto x = [w](const QWidget* widget) { return widget->mapTo(w, QPoint(0, 0)).x(); };
  int rows = 0;
  for (int row = 0; row < static_cast<int>(w->Rows().size()); ++row) {
    const CellViewEncoder* cell = w->Cell(row);
    if (cell == nullptr || !cell->isVisible()) continue;  // a group, or scrolled away
    SCOPED_TRACE(row);
    ++rows;
    EXPECT_EQ(x(w->LblEnabled), x(cell->ChkEnabled->parentWidget()));
    EXPECT_EQ(x(w->LblMode), x(cell->CoBMode));
    EXPECT_EQ(x(w->LblLedMode), x(cell->LedMode));
    EXPECT_EQ(x(w->LblTestValue), x(cell->SldValue));
  }
  EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, WinEncoderLEDModelTest, ::testing::Values(Model::Kelm, Model::Vorn),
                         [](const auto& info) { return info.param == Model::Kelm ? "Kelm" : "Vorn"; });

}  // namespace
}  // namespace trimvane::test
