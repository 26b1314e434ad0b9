// The mouse wheel over a scrolled list of controls scrolls the list: a
// pop-up or slider that passes under the pointer keeps its value and the
// controller hears nothing.
#include <QComboBox>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QWheelEvent>

#include "SettingsFixture.h"
#include "codes/CodeTable.h"
#include "codes/WinCodes.h"
#include "dialogs/WinEncoderLED.h"
#include "ui/SettingsWindowBase.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class WheelGuardTest : public SettingsFixture {
 protected:
  // `notches` turns of the wheel towards the user (down the list) over the
  // middle of the control.
  static void wheel(QWidget* control, int notches) {
    const QPointF at = QRectF(control->rect()).center();
    for (int i = 0; i < notches; ++i) {
      QWheelEvent event(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(control, &event);
    }
  }
  void wheelOverEncoderRows(const char* kind, Model model);
};

// Over a row's send-mode pop-up and its test slider.
void WheelGuardTest::wheelOverEncoderRows(const char* kind, Model model) {
  auto* w = open<WinEncoderLEDBase>(kind, model, 5);
  ASSERT_NE(w, nullptr);
  settle(3.0);
  QScrollBar* bar = w->tableMain->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);  // more rows than the table shows
  bar->setValue(0);

  const auto rows = w->Rows();
  std::vector<EncoderSendMode> modes;
  std::vector<int> values;
  for (const auto& row : rows) {
    modes.push_back(row ? row->CurrentEncoderSendMode : EncoderSendMode{});
    values.push_back(row ? row->CurrentMidiValue() : 0);
  }
  // The first row with a ring.
  CellViewEncoder* cell = nullptr;
  for (std::size_t i = 0; i < rows.size() && cell == nullptr; ++i)
    if (rows[i] && !rows[i]->isGroup && rows[i]->HasLedRing) cell = w->Cell(static_cast<int>(i));
  ASSERT_NE(cell, nullptr);
  const int modeShown = cell->CoBMode->currentIndex();
  const int valueShown = cell->SldValue->value();
  // The wheel cannot give them the focus either.
  EXPECT_EQ(cell->CoBMode->focusPolicy(), Qt::StrongFocus);
  ASSERT_FALSE(cell->CoBMode->hasFocus());
  ASSERT_FALSE(cell->SldValue->hasFocus());

  ctl().clearReceived();
  wheel(cell->CoBMode, 1);
  const int scrolled = bar->value();
  EXPECT_GT(scrolled, 0);
  ASSERT_LT(scrolled, bar->maximum());
  wheel(cell->SldValue, 1);
  EXPECT_GT(bar->value(), scrolled);
  // Down to the end of the list and on: the notches stay the list's.
  wheel(cell->CoBMode, 15);
  wheel(cell->SldValue, 15);
  EXPECT_EQ(bar->value(), bar->maximum());
  settle();

  EXPECT_EQ(cell->CoBMode->currentIndex(), modeShown);
  EXPECT_EQ(cell->SldValue->value(), valueShown);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    EXPECT_EQ(rows[i]->CurrentEncoderSendMode, modes[i]) << i;
    EXPECT_EQ(rows[i]->CurrentMidiValue(), values[i]) << i;
  }
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
  EXPECT_FALSE(w->HasUnsavedEdit());
  // A click on the main window still closes the untouched window.
  clickMainWindow();
  EXPECT_EQ(page()->currentDialog, nullptr);
}

TEST_F(WheelGuardTest, TheWheelOverTheKelmEncoderTableScrollsItAndChangesNothing) {
  wheelOverEncoderRows("WinEncoderLED", Model::Kelm);
}

TEST_F(WheelGuardTest, TheWheelOverTheVornEncoderTableScrollsItAndChangesNothing) {
  wheelOverEncoderRows("WinEncoderLEDVorn", Model::Vorn);
}

TEST_F(WheelGuardTest, TheWheelOverAnOpenCodePopUpScrollsTheCodeList) {
  auto* w = open<WinCodesBase>("WinCodes", Model::Kelm, 5);
  ASSERT_NE(w, nullptr);
  settle(3.0);
  w->delegate()->openPopup = false;
  // Short enough to scroll.
  w->resize(w->width(), 400);
  settle();
  QScrollBar* bar = w->tableMain->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(0);

  // The action pop-up of the first key row, open as a click leaves it.
  const auto* model = w->tableMain->model();
  QModelIndex index;
  for (int row = 0; row < model->rowCount() && !index.isValid(); ++row) {
    const QModelIndex at = model->index(row, CodeTableModel::ColAction);
    if (at.flags() & Qt::ItemIsEditable) index = at;
  }
  ASSERT_TRUE(index.isValid());
  w->tableMain->edit(index);
  settle();
  auto* popUp = w->tableMain->viewport()->findChild<QComboBox*>(QStringLiteral("CodePopUp"));
  ASSERT_NE(popUp, nullptr);
  popUp->clearFocus();
  const QVariant shown = index.data(CodeTableModel::ItemRole);
  const int item = popUp->currentIndex();

  ctl().clearReceived();
  wheel(popUp, 15);
  settle();
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(popUp->currentIndex(), item);
  EXPECT_EQ(index.data(CodeTableModel::ItemRole), shown);
  EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});
  EXPECT_FALSE(w->HasUnsavedEdit());
}

// Outside a scrolled list nothing passes under the pointer: a control there
// keeps the wheel.
TEST_F(WheelGuardTest, AControlOutsideAScrolledListKeepsTheWheel) {
  auto* w = open<SettingsWindowBase>("WinOptionsKelm", Model::Kelm);
  ASSERT_NE(w, nullptr);
  settle(3.0);
  auto* slider = outlet<QSlider>("SldBrightnessLED2");
  ASSERT_NE(slider, nullptr);
  const int before = slider->value();
  wheel(slider, 1);
  EXPECT_NE(slider->value(), before);
}

}  // namespace
}  // namespace trimvane::test
