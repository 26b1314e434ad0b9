// The fader calibration window, opened from the second model's page, against
// the simulated controller: the values it reads, the manual edits and what
// Save and the other closes send, and the automatic calibration on the
// virtual clock.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "app/PageFixture.h"
#include "platform/Localisation.h"
#include "maintenance/WinCalibration.h"
#include "model/BrixF.h"
#include "panel/ViewExtensionsDraw.h"
#include "sim/SimCommands.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using Bytes = sim::SimController::CalibrationBytes;

Frame cmd(std::initializer_list<std::uint8_t> payload) { return sim::command(payload); }

// [0x20, 0x1C, u, index - 1, value] for the ten values in index order.
std::vector<Frame> tenValues(std::uint8_t u, const Bytes& bytes) {
  std::vector<Frame> out;
  for (std::uint8_t i = 0; i < 10; ++i) out.push_back(cmd({0x20, 0x1C, u, i, bytes[i]}));
  return out;
}

// The eight fader values of a run (indexes 1-4 and 6-9).
std::vector<Frame> faderValues(std::uint8_t u, std::array<std::uint8_t, 8> bytes) {
  std::vector<Frame> out;
  const std::array<std::uint8_t, 8> wire{0, 1, 2, 3, 5, 6, 7, 8};
  for (std::size_t i = 0; i < 8; ++i) out.push_back(cmd({0x20, 0x1C, u, wire[i], bytes[i]}));
  return out;
}

// Every fader of unit `cable` moved to `position` (pitch bend x 4).
std::vector<Frame> allFadersTo(int position, std::uint8_t cable = 0) {
  std::vector<Frame> out;
  const int bend = position * 4;
  for (std::uint8_t ch = 0; ch < 8; ++ch)
    out.push_back({0x04, cable, static_cast<std::uint8_t>(0xE0 | ch), static_cast<std::uint8_t>(bend & 0x7F),
                   static_cast<std::uint8_t>(bend >> 7)});
  return out;
}

std::vector<Frame> concat(std::initializer_list<std::vector<Frame>> parts) {
  std::vector<Frame> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class WinCalibrationTest : public PageFixture {
 protected:
  // Opens the window from the page's calibration button with fader unit
  // `unit` (its ID) active, and lets the unit answer (unless it is told not
  // to answer). The page is opened once and kept.
  WinCalibration* open(int unit = 0) {
    if (page_ == nullptr) page_ = openVorn();
    if (page_ == nullptr) return nullptr;
    page_->ViewExtensionsDisp->SelectExtension(unit);
    vornCtl.clearReceived();
    page_->BtnCalibration->click();
    win_ = dynamic_cast<WinCalibration*>(page_->currentDialog.get());
    settle();
    return win_;
  }
  ViewControllerVorn* page() const { return page_; }

  // The calibration commands [0x08 0x2A 0x20 0x0C|0x1C|0x2C ...] and the
  // fader moves (pitch bends) among what reached the controller.
  std::vector<Frame> calibrationCommands() const {
    std::vector<Frame> out;
    for (const auto& f : vornCtl.received())
      if (f.size() >= 5 && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x20 && (f[3] == 0x0C || f[3] == 0x1C || f[3] == 0x2C))
        out.push_back(f);
    return out;
  }
  std::vector<Frame> faderMoves() const {
    std::vector<Frame> out;
    for (const auto& f : vornCtl.received())
      if (f.size() == 5 && f[0] == 0x04 && (f[2] & 0xF0) == 0xE0) out.push_back(f);
    return out;
  }

  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (QLabel* l : win_->LblValue) out.push_back(l->text().toStdString());
    out.push_back(win_->LblValueBase->text().toStdString());
    return out;
  }
  // Clicks a stepper's arrow n times (up for n > 0).
  static void step(CalibrationStepper* stepper, int n) {
    const auto arrows = stepper->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton* arrow = n > 0 ? arrows[0] : arrows[1];
    ASSERT_EQ(arrow->arrowType(), n > 0 ? Qt::UpArrow : Qt::DownArrow);
    for (int i = 0; i < std::abs(n); ++i) arrow->click();
  }
  bool controlsEnabled() const {
    bool all = true, none = true;
    std::vector<QWidget*> controls{win_->BtnSave, win_->BtnDiscard, win_->BtnStartAutoCalibration,
                                   win_->StepperFaderBase};
    controls.insert(controls.end(), win_->StepperFader.begin(), win_->StepperFader.end());
    for (QWidget* c : controls) (c->isEnabled() ? none : all) = false;
    EXPECT_TRUE(all || none) << "some controls on, some off";
    return all;
  }
  static double opacity(QLabel* label) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
    return effect != nullptr ? effect->opacity() : -1.0;
  }
  bool running() const {
    return !win_->ProgressIndicatorCalibrationRunning->isHidden() && !win_->LblCalibrationRunning->isHidden() &&
           !win_->ImageViewOverlayCalibrating->isHidden();
  }

  // Starts the automatic calibration: the Start button and "OK".
  void startAutomatic() {
    const std::size_t before = alerts().size();
    win_->BtnStartAutoCalibration->click();
    ASSERT_EQ(alerts().size(), before + 1);
    alerts().back().done(1);
    settle();
  }
  // A whole automatic calibration with the three runs below.
  void runAutomatic() {
    vornCtl.calibrationRuns = kRuns;
    startAutomatic();
    settle(9.0);
  }

  void screenshot(const char* name) {
    const QDir dir(QStringLiteral(TRIMVANE_SCREENSHOT_DIR));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    settle();
    const QImage image = win_->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir.filePath(QString::fromUtf8(name) + ".png")));
  }

  // Three runs and what they give: run 0 sets the base offset 2; the
  // corrected values after runs 0 and 1; the result after run 2.
  static inline const std::vector<std::array<int, 8>> kRuns = {
      {20, -16, 2, 2, 29, -25, 2, 2}, {13, -9, 2, 2, 13, -9, 2, 2}, {-20, -1, 8, 2, 14, -10, -4, 2}};
  static constexpr std::array<std::uint8_t, 8> kAfterRun0{0xFE, 0x02, 0, 0, 0xFD, 0x03, 0, 0};
  static constexpr std::array<std::uint8_t, 8> kAfterRun1{0xFD, 0x03, 0, 0, 0xFC, 0x04, 0, 0};
  static constexpr std::array<std::uint8_t, 8> kResult{0xFF, 0x02, 0xFF, 0xFF, 0xFB, 0x03, 0x00, 0xFF};

  ViewControllerVorn* page_ = nullptr;
  WinCalibration* win_ = nullptr;
};

TEST_F(WinCalibrationTest, OpensOnTheActiveUnitAndWaitsForItsBaseValue) {
  vornCtl.setAnswering(sim::SimController::Answer::Calibration, false);
  auto* w = open(2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CoBExtension->currentIndex(), 2);
  EXPECT_TRUE(w->CoBExtension->isEnabled());
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{cmd({0x20, 0x0C, 0x03, 0x02})});
  EXPECT_FALSE(controlsEnabled());
  EXPECT_DOUBLE_EQ(opacity(w->LblValue[0]), 0.3);
  EXPECT_DOUBLE_EQ(opacity(w->LblValueBase), 0.3);
  EXPECT_FALSE(running());
  EXPECT_EQ(labels(), std::vector<std::string>(9, "1.00"));

  // Another unit's report changes nothing; this unit's shows at once.
  vornCtl.sendCalibrationReport(2, 8, 246);
  settle();
  EXPECT_EQ(labels()[0], "1.00");
  vornCtl.sendCalibrationReport(3, 8, 246);
  vornCtl.sendCalibrationReport(3, 27, 25);
  settle();
  EXPECT_EQ(w->visibleVals[0], -10);
  EXPECT_EQ(w->StepperFader[0]->value(), -10);
  EXPECT_EQ(w->StepperFader[7]->value(), 25);
  EXPECT_EQ(labels(), (std::vector<std::string>{"0.90", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.25", "1.00"}));
  EXPECT_EQ(w->calibParameters.CalibrationOnDevice[0], -10);
  EXPECT_FALSE(controlsEnabled());

  // Numbers without a meaning, above 28, and the first half's base (only
  // recorded) change no control.
  for (std::uint8_t dataNo : {4, 13, 20, 29, 12, 200}) vornCtl.sendCalibrationReport(3, dataNo, 0x90);
  settle();
  EXPECT_EQ(w->calibParameters.BaseSpeedLeft, static_cast<std::int8_t>(0x90));
  EXPECT_EQ(labels(), (std::vector<std::string>{"0.90", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.25", "1.00"}));
  EXPECT_FALSE(controlsEnabled());

  // The second half's base enables the controls.
  vornCtl.sendCalibrationReport(3, 28, 95);
  settle();
  EXPECT_EQ(w->visibleBaseVal, -5);
  EXPECT_EQ(w->StepperFaderBase->value(), -5);
  EXPECT_EQ(labels().back(), "0.95");
  EXPECT_TRUE(controlsEnabled());
  EXPECT_DOUBLE_EQ(opacity(w->LblValue[3]), 1.0);
  EXPECT_DOUBLE_EQ(opacity(w->LblValueBase), 1.0);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(WinCalibrationTest, ShowsTheUnitsValuesAndSaveWritesAllTenAndStores) {
  vornCtl.setCalibrationValues(0, {0, 0, 0, 0, 100, 0, 0, 0, 0, 95});
  auto* w = open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(labels(), (std::vector<std::string>{"1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "0.95"}));
  ASSERT_TRUE(controlsEnabled());

  // Fader i + 1 stepped up to i + 1; edits send nothing.
  vornCtl.clearReceived();
  for (int i = 0; i < 8; ++i) step(w->StepperFader[static_cast<std::size_t>(i)], i + 1);
  settle();
  EXPECT_EQ(labels(), (std::vector<std::string>{"1.01", "1.02", "1.03", "1.04", "1.05", "1.06", "1.07", "1.08", "0.95"}));
  EXPECT_EQ(commandsTo(vornCtl), std::vector<Frame>{});

  QPointer<WinCalibration> alive(w);
  w->BtnSave->click();
  EXPECT_EQ(commandsTo(vornCtl), concat({tenValues(1, {1, 2, 3, 4, 0x5F, 5, 6, 7, 8, 0x5F}), {cmd({0x20, 0x2C, 0x01})}}));
  settle();
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(page()->currentDialog, nullptr);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(vornCtl.calibrationStored(0), (Bytes{1, 2, 3, 4, 0x5F, 5, 6, 7, 8, 0x5F}));
}

TEST_F(WinCalibrationTest, NegativeValuesAndTheBaseStayWithinTheirBytes) {
  // A base byte whose signed value is below -28 is shown at the lowest base.
  vornCtl.setCalibrationValues(0, {0xF6, 0x80, 0x7F, 0, 100, 0, 0, 0, 0, 200});
  auto* w = open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(labels(), (std::vector<std::string>{"0.90", "-0.28", "2.27", "1.00", "1.00", "1.00", "1.00", "1.00", "-0.28"}));
  EXPECT_EQ(w->visibleBaseVal, -128);

  // The steppers stop at their ends: -128..127, the base -128..27.
  step(w->StepperFader[1], -1);
  step(w->StepperFader[2], 1);
  step(w->StepperFaderBase, -1);
  settle();
  EXPECT_EQ(w->visibleVals[1], -128);
  EXPECT_EQ(w->visibleVals[2], 127);
  EXPECT_EQ(w->visibleBaseVal, -128);
  vornCtl.sendCalibrationReport(1, 28, 127);
  settle();
  EXPECT_EQ(w->visibleBaseVal, 27);
  step(w->StepperFaderBase, 1);
  settle();
  EXPECT_EQ(w->visibleBaseVal, 27);
  EXPECT_EQ(labels().back(), "1.27");
  step(w->StepperFaderBase, -55);
  settle();
  EXPECT_EQ(w->visibleBaseVal, -28);

  vornCtl.clearReceived();
  w->BtnSave->click();
  EXPECT_EQ(commandsTo(vornCtl), concat({tenValues(1, {0xF6, 0x80, 0x7F, 0, 72, 0, 0, 0, 0, 72}), {cmd({0x20, 0x2C, 0x01})}}));
}

// A manual edit is never thrown away without a word: every close but Save
// asks, as after an automatic calibration, and "Yes" keeps the edit in the
// unit. An untouched window closes silently, the click on the main window
// included.
TEST_F(WinCalibrationTest, EveryCloseButSaveAsksWhetherToKeepAManualEdit) {
  const std::vector<std::pair<const char*, std::function<void()>>> closes = {
      {"main window", [this] {
         QEvent activate(QEvent::WindowActivate);
         QApplication::sendEvent(mainWindow(), &activate);
       }},
      {"Discard", [this] { win_->BtnDiscard->click(); }},
      {"title bar", [this] { win_->close(); }},
      {"Esc", [this] {
         for (QShortcut* s : win_->findChildren<QShortcut*>())
           if (s->key() == QKeySequence(Qt::Key_Escape)) emit s->activated();
       }},
      {"the page", [this] { page()->CloseDialog(); }},
  };
  const Bytes unitBefore{0, 0, 0, 0, 100, 0, 0, 0, 0, 100};
  for (const bool edited : {false, true}) {
    for (const auto& [how, close] : closes) {
      SCOPED_TRACE(std::string(how) + (edited ? ", edited" : ", untouched"));
      const bool yes = std::string(how) == "main window";
      vornCtl.setCalibrationValues(0, unitBefore);
      auto* w = open(0);
      ASSERT_NE(w, nullptr);
      QPointer<WinCalibration> alive(w);
      if (edited) {
        step(w->StepperFader[0], 2);
        step(w->StepperFaderBase, -2);
        settle();
        ASSERT_EQ(labels().front(), "1.02");
      }
      const std::size_t before = alerts().size();
      vornCtl.clearReceived();
      close();
      settle();
      EXPECT_TRUE(alive.isNull());
      EXPECT_EQ(page()->currentDialog, nullptr);
      EXPECT_EQ(commandsTo(vornCtl), std::vector<Frame>{});
      if (!edited) {
        EXPECT_EQ(alerts().size(), before);
        continue;
      }
      ASSERT_EQ(alerts().size(), before + 1);
      const auto& question = alerts().back();
      EXPECT_EQ(question.alert.message, "Save?");
      EXPECT_EQ(question.alert.buttons, (QStringList{"Yes", "No"}));
      question.done(yes ? 0 : 1);
      settle();
      if (yes) {
        const Bytes kept{2, 0, 0, 0, 98, 0, 0, 0, 0, 98};
        EXPECT_EQ(calibrationCommands(), concat({tenValues(1, kept), {cmd({0x20, 0x2C, 0x01})}}));
        EXPECT_EQ(vornCtl.calibrationStored(0), kept);
      } else {
        EXPECT_EQ(commandsTo(vornCtl), std::vector<Frame>{});
        EXPECT_EQ(vornCtl.calibrationStored(0), unitBefore);
      }
    }
  }
}

TEST_F(WinCalibrationTest, AutomaticCalibrationShakesMeasuresThreeRunsAndProposesTheResult) {
  vornCtl.setCalibrationValues(0, {7, 7, 7, 7, 95, 7, 7, 7, 7, 95});
  vornCtl.calibrationRuns = kRuns;
  auto* w = open(0);
  ASSERT_NE(w, nullptr);

  // The confirmation: "Cancel" is the default and answers Esc.
  vornCtl.clearReceived();
  w->BtnStartAutoCalibration->click();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].over.data(), static_cast<QWidget*>(w));
  EXPECT_EQ(alerts()[0].alert.message, "Automatic calibration");
  EXPECT_EQ(alerts()[0].alert.informative.toStdString(), platform::text("yCalibrationAutoHint2"));
  EXPECT_EQ(alerts()[0].alert.buttons, (QStringList{"Cancel", "OK"}));
  EXPECT_EQ(alerts()[0].alert.escapeButton.value_or(-1), 0);
  alerts()[0].done(0);
  settle(12.0);
  EXPECT_EQ(commandsTo(vornCtl), std::vector<Frame>{});
  EXPECT_FALSE(page()->ChkTestMode->isChecked());
  EXPECT_FALSE(running());

  // "OK": test mode on, the values written with the faders' at 0, and the
  // faders (known at 0 already) not moved.
  startAutomatic();
  EXPECT_TRUE(page()->ChkTestMode->isChecked());
  EXPECT_TRUE(Shared::CurrentDevice->TestModeEnabled);
  EXPECT_FALSE(Shared::CurrentDevice->MidiAppOutputDisabled);
  EXPECT_EQ(vornCtl.receivedStartingWith({0x08, 0x2A, 0x2F}), std::vector<Frame>{cmd({0x2F, 0x01})});
  EXPECT_EQ(calibrationCommands(), tenValues(1, {0, 0, 0, 0, 0x5F, 0, 0, 0, 0, 0x5F}));
  EXPECT_EQ(faderMoves(), std::vector<Frame>{});
  EXPECT_TRUE(running());
  EXPECT_FALSE(w->BtnStartAutoCalibration->isEnabled());  // one run at a time
  EXPECT_EQ(labels(), (std::vector<std::string>{"1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "0.95"}));

  // The shake: up at odd seconds, down at even ones. A measured value that
  // arrives meanwhile is kept but not counted.
  vornCtl.clearReceived();
  vornCtl.sendCalibrationReport(1, 0, 126 + 50);
  settle(1.0);
  EXPECT_EQ(faderMoves(), allFadersTo(4095));
  EXPECT_EQ(faderMoves()[2], (Frame{0x04, 0x00, 0xE2, 0x7C, 0x7F}));
  vornCtl.clearReceived();
  settle(1.0);
  EXPECT_EQ(faderMoves(), allFadersTo(0));
  vornCtl.clearReceived();
  settle(6.0);
  EXPECT_EQ(faderMoves().size(), 48u);
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{});
  EXPECT_TRUE(running());

  // Second 9: the runs. Each eighth value closes a run.
  vornCtl.clearReceived();
  settle(1.0);
  EXPECT_EQ(calibrationCommands(), concat({{cmd({0x20, 0x0C, 0x01, 0x00})},
                                           faderValues(1, kAfterRun0),
                                           {cmd({0x20, 0x0C, 0x01, 0x01})},
                                           faderValues(1, kAfterRun1),
                                           {cmd({0x20, 0x0C, 0x01, 0x01})}}));
  EXPECT_EQ(faderMoves(), std::vector<Frame>{});
  EXPECT_DOUBLE_EQ(w->calibParameters.baseOffset, -2.0);
  EXPECT_EQ(w->calibProcedureStep, 25);
  EXPECT_EQ(labels(), (std::vector<std::string>{"0.99", "1.02", "0.99", "0.99", "0.95", "1.03", "1.00", "0.99", "0.95"}));
  EXPECT_EQ(w->StepperFader[4]->value(), -5);
  EXPECT_FALSE(running());
  EXPECT_TRUE(w->somethingToSave);
  EXPECT_TRUE(controlsEnabled());

  // 1.5 s later the faders go down; only one that has moved since is sent.
  vornCtl.moveFader(3, 2000);
  settle();
  vornCtl.clearReceived();
  settle(1.4);
  EXPECT_EQ(faderMoves(), std::vector<Frame>{});
  settle(0.1);
  EXPECT_EQ(faderMoves(), std::vector<Frame>{Frame({0x04, 0x00, 0xE2, 0x00, 0x00})});
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{});

  // Save sends the result with the base, and stores.
  vornCtl.clearReceived();
  w->BtnSave->click();
  settle();
  EXPECT_EQ(calibrationCommands(),
            concat({tenValues(1, {0xFF, 0x02, 0xFF, 0xFF, 0x5F, 0xFB, 0x03, 0x00, 0xFF, 0x5F}), {cmd({0x20, 0x2C, 0x01})}}));
  EXPECT_EQ(vornCtl.calibrationStored(0), (Bytes{0xFF, 0x02, 0xFF, 0xFF, 0x5F, 0xFB, 0x03, 0x00, 0xFF, 0x5F}));
  EXPECT_EQ(alerts().size(), 2u);  // no question
}

TEST_F(WinCalibrationTest, ClosingAnUnsavedResultAsksWhetherToSave) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    auto* w = open(0);
    ASSERT_NE(w, nullptr);
    runAutomatic();
    ASSERT_TRUE(w->somethingToSave);
    const std::size_t before = alerts().size();
    vornCtl.clearReceived();
    w->BtnDiscard->click();
    settle();
    ASSERT_EQ(alerts().size(), before + 1);
    const auto& question = alerts().back();
    EXPECT_EQ(question.alert.message, "Save?");
    EXPECT_EQ(question.alert.informative.toStdString(), platform::text("sDoYouWantToSave"));
    EXPECT_EQ(question.alert.buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(page()->currentDialog, nullptr);
    EXPECT_EQ(calibrationCommands(), std::vector<Frame>{});
    question.done(yes ? 0 : 1);
    const Bytes result{0xFF, 0x02, 0xFF, 0xFF, 100, 0xFB, 0x03, 0x00, 0xFF, 100};
    if (yes) {
      EXPECT_EQ(calibrationCommands(), concat({tenValues(1, result), {cmd({0x20, 0x2C, 0x01})}}));
      EXPECT_EQ(vornCtl.calibrationStored(0), result);
    } else {
      // Nothing sent, and nothing undone: the last run's values stay in the
      // unit, unstored.
      EXPECT_EQ(calibrationCommands(), std::vector<Frame>{});
      EXPECT_EQ(vornCtl.calibrationValues(0), (Bytes{0xFD, 0x03, 0, 0, 100, 0xFC, 0x04, 0, 0, 100}));
      EXPECT_EQ(vornCtl.calibrationStored(0), (Bytes{0, 0, 0, 0, 100, 0, 0, 0, 0, 100}));
    }
    vornCtl.setCalibrationValues(0, {0, 0, 0, 0, 100, 0, 0, 0, 0, 100});
    settle(2.0);
  }
}

TEST_F(WinCalibrationTest, ChoosingAnotherUnitAsksItAndClearsAResult) {
  vornCtl.setCalibrationValues(0, {0, 0, 0, 0, 95, 0, 0, 0, 0, 95});
  auto* w = open(0);
  ASSERT_NE(w, nullptr);
  runAutomatic();
  ASSERT_TRUE(w->somethingToSave);
  vornCtl.setAnswering(sim::SimController::Answer::Calibration, false);
  vornCtl.clearReceived();
  w->CoBExtension->setFocus();
  QTest::keyClick(w->CoBExtension, Qt::Key_Down);
  settle();
  EXPECT_EQ(w->CoBExtension->currentIndex(), 1);
  EXPECT_EQ(Shared::CurrentDevice->ActiveExtension()->ID, 1);
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{cmd({0x20, 0x0C, 0x02, 0x02})});
  EXPECT_FALSE(w->somethingToSave);
  // The fader values cleared, the base kept, the controls off until the new
  // unit's base arrives.
  EXPECT_EQ(labels(), (std::vector<std::string>{"1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "0.95"}));
  EXPECT_FALSE(controlsEnabled());
  vornCtl.setAnswering(sim::SimController::Answer::Calibration, true);
  vornCtl.sendCalibrationReport(2, 28, 110);
  vornCtl.sendCalibrationReport(2, 8, 1);
  settle();
  EXPECT_TRUE(controlsEnabled());
  EXPECT_EQ(labels().front(), "1.01");
  EXPECT_EQ(labels().back(), "1.10");

  vornCtl.clearReceived();
  w->BtnDiscard->click();
  settle();
  EXPECT_EQ(alerts().size(), 1u);  // only the confirmation
  EXPECT_EQ(commandsTo(vornCtl), std::vector<Frame>{});
}

TEST_F(WinCalibrationTest, ChoosingAnotherUnitStopsARunningCalibration) {
  auto* w = open(0);
  ASSERT_NE(w, nullptr);
  vornCtl.calibrationRuns = kRuns;
  startAutomatic();
  settle(3.0);
  ASSERT_TRUE(running());
  w->CoBExtension->setFocus();
  QTest::keyClick(w->CoBExtension, Qt::Key_Down);
  settle();
  EXPECT_FALSE(running());
  EXPECT_EQ(w->calibProcedureStep, 0);
  EXPECT_EQ(w->calibrationRunNo, 0);
  vornCtl.clearReceived();
  settle(20.0);
  EXPECT_EQ(faderMoves(), std::vector<Frame>{});
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{});
}

TEST_F(WinCalibrationTest, ARunThatNeverEndsWaitsAndClosingStopsTheShake) {
  // Only run 0 is answered: the procedure waits for run 1 without end.
  auto* w = open(0);
  ASSERT_NE(w, nullptr);
  vornCtl.calibrationRuns = std::vector<std::array<int, 8>>{kRuns[0]};
  startAutomatic();
  settle(9.0);
  EXPECT_EQ(calibrationCommands().back(), cmd({0x20, 0x0C, 0x01, 0x01}));
  vornCtl.clearReceived();
  settle(120.0);
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{});
  EXPECT_TRUE(running());
  EXPECT_FALSE(w->somethingToSave);
  // Start... waits for the run to end; closing the window ends it.
  EXPECT_FALSE(w->BtnStartAutoCalibration->isEnabled());
  w->BtnDiscard->click();
  settle();

  // Opened again, it begins anew; closed during the shake, the faders stop.
  w = open(0);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->BtnStartAutoCalibration->isEnabled());
  startAutomatic();
  settle(2.5);
  EXPECT_EQ(w->currentFaderMovingStep, 2);
  vornCtl.clearReceived();
  w->BtnDiscard->click();
  settle(20.0);
  EXPECT_EQ(faderMoves(), std::vector<Frame>{});
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{});
  EXPECT_EQ(alerts().size(), 2u);  // the two confirmations only
}

TEST_F(WinCalibrationTest, ReportsNamingAnotherUnitAreIgnored) {
  vornCtl.calibrationReportUnit = std::uint8_t{5};
  auto* w = open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(calibrationCommands(), std::vector<Frame>{cmd({0x20, 0x0C, 0x01, 0x02})});
  settle(10.0);
  EXPECT_FALSE(controlsEnabled());
  EXPECT_EQ(labels(), std::vector<std::string>(9, "1.00"));
}

TEST_F(WinCalibrationTest, Screenshots) {
  vornCtl.setCalibrationValues(0, {0xF6, 3, 0, 0xFB, 95, 12, 0, 0xFE, 25, 95});
  auto* w = open(0);
  ASSERT_NE(w, nullptr);
  screenshot("WinCalibration");
  vornCtl.calibrationRuns = std::vector<std::array<int, 8>>{};
  startAutomatic();
  settle(2.0);
  screenshot("WinCalibrationRunning");
}

}  // namespace
}  // namespace trimvane::test
