// The lifecycle every settings window shares, shown with small windows of
// its two forms: one that edits the preset's bank, one that edits option
// groups.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include "SettingsFixture.h"
#include "ui/SettingsWindowBase.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// A bank window with a row of every kind.
class BankWindow final : public SettingsWindowBase {
 public:
  explicit BankWindow(SettingsLifecycle lifecycle = {})
      : SettingsWindowBase("WinBankTest", QStringLiteral("Bank test"), std::move(lifecycle)) {
    auto* layout = new QVBoxLayout(this);
    auto make = [&](auto* w, const char* name) {
      w->setObjectName(QString::fromLatin1(name));
      w->setText(QString::fromLatin1(name));
      layout->addWidget(w);
      return w;
    };
    ChkA = make(new QCheckBox(this), "ChkA");
    RadX = make(new QRadioButton(this), "RadX");
    RadY = make(new QRadioButton(this), "RadY");
    ChkC = make(new QCheckBox(this), "ChkC");
    ChkM = make(new QCheckBox(this), "ChkM");
    ChkP = make(new QCheckBox(this), "ChkP");
    ChkQ = make(new QCheckBox(this), "ChkQ");
    CoBE = new QComboBox(this);
    CoBE->addItems({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")});
    layout->addWidget(CoBE);
    SldB = new QSlider(Qt::Horizontal, this);
    SldB->setRange(0, 255);
    layout->addWidget(SldB);
    layout->addLayout(SaveDiscardRow());

    BindCheck(ChkA, 14, 0, 1, /*tickedUnlessOff=*/true, Live{0xC1});
    BindRadios(16, {{RadX, 1}, {RadY, 2}}, RadY, Live{0xC2});
    BindCheck(ChkC, 24, 1, 0, false, Live{0xC5});
    BindCheck(ChkM, 25, 1, 0, false, Live{0xC5, /*sent=*/false});
    BindValue(26, [this] { return n; }, [this](std::uint8_t b) { n = b; }, Live{0xC5});
    BindBit(ChkP, 31, 0, 0x0F, Live{0xC6});
    BindBit(ChkQ, 31, 3, 0x0F, Live{0xC6});
    BindCombo(CoBE, 8, {0, 1, 2}, 2);
    BindSlider(SldB, 10, {}, [](std::uint8_t b) { return b == 0 ? 200 : b; });
    Begin();
  }
  void BumpN() {
    ++n;
    SendLiveGroup(0xC5);
  }
  void Tick(double seconds) {
    StartTimer(seconds, false, [this] { ++ticks; });
  }

  QCheckBox *ChkA, *ChkC, *ChkM, *ChkP, *ChkQ;
  QRadioButton *RadX, *RadY;
  QComboBox* CoBE;
  QSlider* SldB;
  std::uint8_t n = 0;
  int ticks = 0;
};

// An option-group window: groups 2 and 3 needed, group 5 also asked for;
// Discard works while it waits.
class OptionWindow final : public SettingsWindowBase {
 public:
  OptionWindow() : SettingsWindowBase("WinOptionTest", QStringLiteral("Option test"), Lifecycle()) {
    auto* layout = new QVBoxLayout(this);
    SldL1 = new QSlider(Qt::Horizontal, this);
    SldL2 = new QSlider(Qt::Horizontal, this);
    for (auto* s : {SldL1, SldL2}) {
      s->setRange(0, 255);
      layout->addWidget(s);
    }
    layout->addLayout(SaveDiscardRow());
    BindSlider(SldL1, kNoByte, Live{0x01});
    BindSlider(SldL2, kNoByte, Live{0x01});
    Begin();
  }
  static SettingsLifecycle Lifecycle() {
    SettingsLifecycle l;
    l.readsPresetBank = false;
    l.optionGroups = {2, 3, 5};
    l.requiredOptionGroups = {2, 3};
    l.handleOnMainQueue = true;
    l.alwaysEnabled = {"BtnDiscard"};
    l.disableOnClose = false;
    l.discard = DiscardCommand::DropOptionChanges;
    return l;
  }
  bool ApplyOptionGroup(std::uint8_t group, std::span<const std::uint8_t> data) override {
    if (group == 3) {
      if (data.size() < 6) return false;
      SldL1->setValue(data[4]);
      SldL2->setValue(data[5]);
    }
    return true;
  }
  QSlider *SldL1, *SldL2;
};

class SettingsWindowBaseTest : public SettingsFixture {
 protected:
  SettingsWindowBaseTest() {
    WindowRegistry::Register("WinMiscKelm", [](DevicePageBase&) { return std::make_unique<BankWindow>(); });
    WindowRegistry::Register("WinOptionsKelm", [](DevicePageBase&) { return std::make_unique<OptionWindow>(); });
  }
  // The window's own shortcut for the keys, as pressing them in the active
  // window would trigger it (the window system's activation is not needed).
  static void press(QWidget* w, const QKeySequence& keys) {
    for (QShortcut* s : w->findChildren<QShortcut*>())
      if (s->key() == keys) {
        emit s->activated();
        return;
      }
    ADD_FAILURE() << "no shortcut " << keys.toString().toStdString();
  }
  // The preset's bank with the bytes the rows read set.
  std::vector<std::uint8_t> bankWith(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    auto bank = ctl().bankCopy(presetId());
    for (auto [at, v] : bytes) bank[static_cast<std::size_t>(at)] = v;
    return bank;
  }
};

TEST_F(SettingsWindowBaseTest, OnlyTheCurrentPresetsWholeBankIsTakenAndLoadingSendsNothing) {
  auto* w = open<BankWindow>("WinMiscKelm", Model::Kelm, 2);
  ASSERT_NE(w, nullptr);
  ctl().setAnswering(sim::SimController::Answer::BankRead, false);
  settle(2.0);
  EXPECT_EQ(banksRead(commandsTo(ctl())), (std::vector<int>{2}));
  // Waiting: every control off, Discard too.
  for (QWidget* c : std::initializer_list<QWidget*>{w->ChkA, w->RadX, w->CoBE, w->SldB, w->BtnSave, w->BtnDiscard})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();

  const auto good = bankWith({{14, 1}, {16, 7}, {24, 1}, {25, 0}, {26, 9}, {31, 0xF9}, {8, 1}, {10, 0}});
  auto shortBank = good;
  shortBank.pop_back();
  ctl().clearReceived();
  postBank(3, good);                     // another preset's bank
  postBank(2, good, /*error=*/true);     // a failed read
  postBank(2, shortBank);                // a bank cut short
  EXPECT_FALSE(w->rawBankData.has_value());
  EXPECT_FALSE(w->BtnSave->isEnabled());

  postBank(2, good);
  ASSERT_TRUE(w->rawBankData.has_value());
  EXPECT_EQ(*w->rawBankData, good);
  EXPECT_TRUE(w->BtnSave->isEnabled());
  EXPECT_TRUE(w->ChkA->isEnabled());
  EXPECT_FALSE(w->ChkA->isChecked());  // 1: the one value shown clear
  EXPECT_TRUE(w->RadY->isChecked());   // 7: no radio of its own, the substitute shows
  EXPECT_TRUE(w->ChkC->isChecked());
  EXPECT_EQ(w->n, 9);
  EXPECT_TRUE(w->ChkP->isChecked());
  EXPECT_TRUE(w->ChkQ->isChecked());
  EXPECT_EQ(w->CoBE->currentIndex(), 1);
  EXPECT_EQ(w->SldB->value(), 200);  // 0 cannot be shown: the substitute
  settle();
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});  // showing sent nothing

  // A later result for the same bank replaces the copy and is shown.
  postBank(2, bankWith({{14, 0}, {8, 5}}));
  EXPECT_TRUE(w->ChkA->isChecked());
  EXPECT_EQ(w->CoBE->currentIndex(), 2);  // 5: not in the list, the fallback item
  EXPECT_EQ((*w->rawBankData)[8], 5);     // and the byte keeps its value
}

TEST_F(SettingsWindowBaseTest, AnEditWritesItsGroupAndSendsItsPreview) {
  auto* w = open<BankWindow>("WinMiscKelm", Model::Kelm, 4);
  ASSERT_NE(w, nullptr);
  ctl().setBank(4, bankWith({{14, 2}, {16, 2}, {24, 5}, {25, 1}, {26, 3}, {31, 0xF0}, {8, 0}}));
  settle(2.0);
  ASSERT_TRUE(w->rawBankData.has_value());
  ctl().clearReceived();

  w->ChkA->click();  // 2 showed ticked; now clear: 1
  w->RadX->click();
  w->ChkM->click();  // stored, not sent: the group goes out without byte 25
  w->BumpN();
  w->ChkQ->click();  // bit 3 on; bits 4 to 7 cleared
  w->CoBE->setCurrentIndex(0);  // set by code: nothing happens
  settle();
  EXPECT_EQ(commandsTo(ctl()), (std::vector<Frame>{cmd({0x26, 0xC1, 1}), cmd({0x26, 0xC2, 1}),
                                                   cmd({0x26, 0xC5, 0, 3}), cmd({0x26, 0xC5, 0, 4}),
                                                   cmd({0x26, 0xC6, 0x08})}));
  const auto& b = *w->rawBankData;
  EXPECT_EQ(b[14], 1);
  EXPECT_EQ(b[16], 1);
  EXPECT_EQ(b[24], 0);  // 5 showed clear; the group wrote the control's value
  EXPECT_EQ(b[25], 0);
  EXPECT_EQ(b[26], 4);
  EXPECT_EQ(b[31], 0x08);
  EXPECT_EQ(b[8], 0);
}

TEST_F(SettingsWindowBaseTest, SaveWritesTheBankAndEveryOtherCloseSendsTheRevertOnce) {
  struct Case {
    const char* name;
    std::function<void(WindowBase*)> close;
    bool saves;
  };
  const std::vector<Case> cases = {
      {"Save", [this](WindowBase*) { click("BtnSave"); }, true},
      {"Discard", [this](WindowBase*) { click("BtnDiscard"); }, false},
      {"title-bar button",
       [](WindowBase* w) {
         QCloseEvent event;
         QApplication::sendEvent(w->windowHandle(), &event);
       },
       false},
      {"Esc", [](WindowBase* w) { press(w, QKeySequence(Qt::Key_Escape)); }, false},
      {"Ctrl+W", [](WindowBase* w) { press(w, QKeySequence(Qt::CTRL | Qt::Key_W)); }, false},
      {"the page", [this](WindowBase*) { page()->CloseDialog(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = open<BankWindow>("WinMiscKelm", Model::Kelm, 5);
    ASSERT_NE(w, nullptr);
    settle(2.0);
    w->ChkA->click();
    settle();
    const auto edited = *w->rawBankData;
    ctl().clearReceived();
    c.close(w);
    settle();
    EXPECT_EQ(page()->currentDialog, nullptr);
    if (c.saves) {
      EXPECT_EQ(summary(commandsTo(ctl())), (std::vector<Frame>{cmd({0x22, 0x44, 5})}));
      EXPECT_EQ(ctl().bankCopy(5), edited);
    } else {
      EXPECT_EQ(commandsTo(ctl()), (std::vector<Frame>{cmd({0x22, 0x12, 5})}));
    }
    page()->CloseDialog();
    settle();
  }
}

TEST_F(SettingsWindowBaseTest, AWindowClosedBeforeItsDataStillRevertsAndHearsNothingMore) {
  auto* w = open<BankWindow>("WinMiscKelm", Model::Kelm, 1);
  ASSERT_NE(w, nullptr);
  QPointer<BankWindow> alive(w);
  ctl().setAnswering(sim::SimController::Answer::BankRead, false);
  w->Tick(1.0);
  ctl().clearReceived();
  w->close();
  EXPECT_EQ(commandsTo(ctl()), (std::vector<Frame>{cmd({0x22, 0x12, 1})}));
  // Until the page's deferred delete runs, the closed window still exists.
  postBank(1, ctl().bankCopy(1));
  loop.advance(2.0);
  ASSERT_TRUE(alive);
  EXPECT_FALSE(alive->rawBankData.has_value());
  EXPECT_EQ(alive->ticks, 0);
}

TEST_F(SettingsWindowBaseTest, AnOptionWindowWaitsForItsGroupsAndDropsItsChangesOnClose) {
  std::vector<Frame> answers;
  kelmCtl.setAnswering(sim::SimController::Answer::OptionRead, false);  // the test answers
  kelmCtl.addHandler([](sim::SimController& c, const Frame& f) {
    if (f.size() < 4 || f[2] != 0x21 || (f[3] != 2 && f[3] != 3 && f[3] != 5)) return false;
    if (f[3] == 3) c.send({8, 0x2A, 0x21, 3, 40, 50, 0, 0});
    return f[3] == 3;  // groups 2 and 5 unanswered for now
  });
  auto* w = open<OptionWindow>("WinOptionsKelm", Model::Kelm);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(commandsTo(ctl()), (std::vector<Frame>{cmd({0x21, 2}), cmd({0x21, 3}), cmd({0x21, 5})}));
  EXPECT_TRUE(w->BtnDiscard->isEnabled());
  settle(1.0);
  EXPECT_EQ(w->SldL1->value(), 40);
  EXPECT_FALSE(w->SldL1->isEnabled());  // group 2 is still missing
  EXPECT_FALSE(w->BtnSave->isEnabled());

  kelmCtl.send({6, 0x2A, 0x21, 2, 0, 1});
  settle();
  EXPECT_TRUE(w->SldL1->isEnabled());
  EXPECT_TRUE(w->BtnSave->isEnabled());

  ctl().clearReceived();
  w->SldL2->setValue(77);  // as a drag would
  w->close();
  settle();
  EXPECT_EQ(commandsTo(ctl()), (std::vector<Frame>{cmd({0x26, 0x01, 40, 77}), cmd({0x20, 0x34})}));
}

}  // namespace
}  // namespace trimvane::test
