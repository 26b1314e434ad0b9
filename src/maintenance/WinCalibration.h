#pragma once

// The fader calibration window of the second model: the ten calibration
// values of one fader unit (one per motor fader, and a base value for each
// half of the unit, of which the window shows the second and writes it to
// both), read from the unit when the window opens and whenever another unit
// is chosen, changed with steppers, and on Save written and stored in the
// unit. It also runs the automatic calibration: after a confirmation it
// switches the page's test mode on, shakes the faders for nine seconds, lets
// the unit measure them three times, corrects and writes the values after
// each run and shows the result as unsaved.
//
// Only the second model's page opens it (through the window registry, which
// hands it the page). Every command goes to the active fader unit of
// Shared::CurrentDevice, read anew at each use. The unit's answers arrive as
// "zlv.EventKeyCalibrationMeasured" on the USB thread and are handled on the
// main thread, in order; the label and control updates are queued on the main
// queue, so a test runs the loop before it looks at them.
//
// A close other than Save asks whether to save once the user has changed a
// value or an automatic calibration has proposed new ones. Nothing is undone
// when the window closes: values written during an automatic calibration
// stay in the unit (unstored) whatever the answer.

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

#include "maintenance/CalibrationParameters.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "ui/CalibrationHost.h"
#include "ui/WindowBase.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace trimvane {

class Brix;
class BrixF;
class InfoButton;

// A pair of up and down arrows that step an integer within a range. Only the
// user's steps (a click or the arrow keys) emit Stepped; setValue does not.
class CalibrationStepper final : public QWidget {
  Q_OBJECT

 public:
  explicit CalibrationStepper(QWidget* parent, const char* objectName, int tag, int minimum, int maximum);

  int value() const { return value_; }
  // Limited to the range; emits nothing.
  void setValue(int value);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  // The fader the stepper stands for (0..7).
  int tag() const { return tag_; }

  // What a click on an arrow does.
  void stepUp() { stepBy(1); }
  void stepDown() { stepBy(-1); }

 signals:
  void Stepped();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void stepBy(int steps);
  QToolButton* up_;
  QToolButton* down_;
  int tag_;
  int minimum_;
  int maximum_;
  int value_ = 0;
};

class WinCalibration final : public WindowBase {
  Q_OBJECT

 public:
  using CalibrationParameters = calibration::CalibrationParameters;

  WinCalibration();
  ~WinCalibration() override;

  // ----- outlets -----
  QPushButton* BtnSave;
  QPushButton* BtnDiscard;
  QPushButton* BtnStartAutoCalibration;
  QLabel* LblTitle;
  QLabel* LblSubTitleCalibration;
  QLabel* LblSubTitleAutoCalibration;
  QComboBox* CoBExtension;
  InfoButton* InfoBtnCalibration;
  InfoButton* InfoBtnAutoCalibration;
  // Index i stands for fader i + 1 (StepperFader1, LblValue1...).
  std::array<CalibrationStepper*, 8> StepperFader{};
  CalibrationStepper* StepperFaderBase;
  std::array<QLabel*, 8> LblValue{};
  QLabel* LblValueBase;
  QProgressBar* ProgressIndicatorCalibrationRunning;
  QLabel* LblCalibrationRunning;
  QLabel* ImageViewOverlayCalibrating;

  // ----- state -----
  // False only while the window closes through Save.
  bool IsDiscardClose = true;
  // The fader-shake timer of the automatic calibration.
  std::shared_ptr<platform::Timer> dtMoveFaders;
  // Values the user changed, or an automatic calibration's result, are
  // shown and not saved: a close other than Save asks whether to save.
  bool somethingToSave = false;
  CalibrationParameters calibParameters;
  // 0 until the fader shake ends, then one more for every measured value.
  int calibProcedureStep = 0;
  // The measuring run the next measured values belong to (0..2).
  int calibrationRunNo = 0;
  // The page that opened the window. The page owns the window, so this does
  // not keep the page: it is empty once the page has gone.
  CalibrationHostRef vornPage;
  // The values shown; index i is fader i + 1.
  std::array<std::int8_t, 8> visibleVals{};
  // The base value shown (the unit's second half's), within -128..27.
  std::int8_t visibleBaseVal = 0;
  // Tick counter of the fader shake.
  int currentFaderMovingStep = 0;

  // ----- actions -----
  void StepperFader1ValueChanged(CalibrationStepper* sender);
  void StepperFaderBaseValueChanged();
  void CoBExtensionSelectionChanged();
  void BtnSaveClick();
  void BtnDiscardClick();
  // Asks whether to start; "OK" starts the automatic calibration.
  void BtnStartAutoCalibrationClick();
  // A calibration report, on the main thread.
  void currentDevice_CalibrationMeasured(std::uint8_t slaveNo, std::uint8_t dataNo, std::uint8_t val);

  // ----- the window's operations -----
  void ResetParameters();
  void RefreshValueLabels(bool setSteppers);
  void EnableControls(bool on);
  void ShowRunningIndicator(bool on);
  // Whether an automatic calibration is running (its indicator is shown).
  bool CalibrationRunning() const;
  void WriteCalibrationValues();
  void CloseWindow();

  // ----- the automatic calibration -----
  void StartAutoCalibration();
  void StartMeasuring();
  void DtMoveFaders_Tick();
  void MoveAllFaders(int position);
  void StoreMeasuredValue(int index, std::int8_t value);
  void WriteFaderValues(const std::array<std::int8_t, 8>& values);
  void TakeCalibrationResult(const std::array<double, 8>& values);
  // Ends a running procedure: the shake timer stopped, the steps back to 0,
  // the running indicator off.
  void StopProcedure();

 protected:
  void WindowClosing() override { CloseWindow(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The active fader unit of the current device, or none.
  static std::shared_ptr<BrixF> ActiveUnit();
  // Writes the ten values and the store command to the active unit.
  static void SaveToUnit(const std::array<std::int8_t, 8>& values, std::int8_t base);
  static void MoveAllFadersOf(BrixF& unit, int position);
  void placeOverlay();

  QWidget* valuesFrame_ = nullptr;
};

}  // namespace trimvane
