// Esc on an open pop-up list closes the list alone, in every window of both
// device pages that has one: the window stays open with the user's edit and
// tells the controller nothing; the next Esc closes the window as before.
#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>

#include "SettingsFixture.h"
#include "codes/WinCodes.h"
#include "dialogs/WinEncoderLED.h"
#include "maintenance/WinCalibration.h"
#include "ui/SettingsWindowBase.h"

namespace trimvane::test {
namespace {

using sim::Frame;

QSlider* slider(WindowBase& w, const char* name) { return w.findChild<QSlider*>(QString::fromLatin1(name)); }

// The code editors' edit: the other of plain MIDI and HUI.
void pickAnotherProtocol(WindowBase& w) {
  auto& codes = dynamic_cast<WinCodesBase&>(w);
  const int item = codes.CoBProtocolSelect->currentIndex() == 2 ? 0 : 2;
  codes.CoBProtocolSelect->setCurrentIndex(item);
  emit codes.CoBProtocolSelect->activated(item);
}

// The encoder windows' edit: the first encoder's send mode.
void chooseFirstSendMode(WindowBase& w) {
  auto& win = dynamic_cast<WinEncoderLEDBase&>(w);
  const auto rows = win.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i]->isGroup) {
      QComboBox* mode = win.Cell(static_cast<int>(i))->CoBMode;
      const int item = mode->currentIndex() == 1 ? 2 : 1;
      mode->setCurrentIndex(item);
      emit mode->activated(item);
      return;
    }
  ADD_FAILURE() << "no encoder row";
}

bool unsavedEdit(WindowBase& w) {
  auto* s = dynamic_cast<SettingsWindowBase*>(&w);
  return s != nullptr && s->HasUnsavedEdit();
}

// The first list a user meets in the window.
QComboBox* firstList(WindowBase& w) {
  for (QComboBox* c : w.findChildren<QComboBox*>())
    if (c->isVisible() && c->isEnabled()) return c;
  return nullptr;
}

// The window is the active one, as a click on it makes it. (Through the
// application alone: the window system's queue also holds the main window's
// activation, which would close the window.)
void activate(QWidget* w) { QApplication::setActiveWindow(w); }

// Esc as the user presses it, to the widget with the keyboard focus.
void pressEsc(QWidget* w) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : w, Qt::Key_Escape);
}

// A window of the table: the user's edit, whether it is still there, and
// what the window's close sends (the code and encoder windows write only on
// Save and have nothing to undo).
struct ListCase {
  const char* kind;
  std::function<void(WindowBase&)> edit;
  std::function<bool(WindowBase&)> kept;
  std::vector<Frame> discard;
};

class EscOverListTest : public SettingsFixture {
 protected:
  // For each window of one model's page: an edit, the first list opened,
  // Esc, and Esc again.
  void escOverFirstList(Model model, const std::vector<ListCase>& cases) {
    for (const ListCase& c : cases) {
      SCOPED_TRACE(c.kind);
      WindowBase* w = open(c.kind, model);
      ASSERT_NE(w, nullptr);
      settle(3.0);
      activate(w);
      c.edit(*w);
      settle();
      ASSERT_TRUE(c.kept(*w));
      QComboBox* list = firstList(*w);
      ASSERT_NE(list, nullptr);
      SCOPED_TRACE(list->objectName().toStdString());
      const int shown = list->currentIndex();
      ctl().clearReceived();

      list->setFocus();
      list->showPopup();
      QWidget* popup = QApplication::activePopupWidget();
      ASSERT_NE(popup, nullptr);
      pressEsc(w);
      settle();
      ASSERT_EQ(window(), w) << "the window closed";
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      EXPECT_FALSE(popup->isVisible());
      EXPECT_TRUE(c.kept(*w));
      EXPECT_EQ(list->currentIndex(), shown);
      EXPECT_EQ(commandsTo(ctl()), std::vector<Frame>{});

      // With no list open, Esc closes the window as it always has.
      activate(w);
      pressEsc(w);
      settle();
      EXPECT_EQ(window(), nullptr);
      EXPECT_EQ(summary(commandsTo(ctl())), c.discard);
      if (window() != nullptr) page()->CloseDialog();
      settle();
    }
  }
};

TEST_F(EscOverListTest, OnTheFirstPageEscClosesTheOpenListAndKeepsTheWindowAndItsEdit) {
  escOverFirstList(Model::Kelm,
                   {
                       {"WinOptionsKelm",
                        [](WindowBase& w) { slider(w, "SldBrightnessLED2")->setValue(99); },
                        [](WindowBase& w) { return unsavedEdit(w) && slider(w, "SldBrightnessLED2")->value() == 99; },
                        {cmd({0x20, 0x34})}},
                       {"WinCodes", pickAnotherProtocol, unsavedEdit, {}},
                       {"WinEncoderLED", chooseFirstSendMode, unsavedEdit, {}},
                   });
}

TEST_F(EscOverListTest, OnTheSecondPageEscClosesTheOpenListAndKeepsTheWindowAndItsEdit) {
  escOverFirstList(
      Model::Vorn,
      {
          {"WinOptionsVorn",
           [](WindowBase& w) { slider(w, "SldBrightnessTact2")->setValue(99); },
           [](WindowBase& w) { return unsavedEdit(w) && slider(w, "SldBrightnessTact2")->value() == 99; },
           {cmd({0x20, 0x34})}},
          {"WinCodesVorn", pickAnotherProtocol, unsavedEdit, {}},
          {"WinEncoderLEDVorn", chooseFirstSendMode, unsavedEdit, {}},
          // The calibration window has no discard command: the edit
          // is the value it shows.
          {"WinCalibration",
           [](WindowBase& w) { dynamic_cast<WinCalibration&>(w).StepperFader[0]->findChild<QToolButton*>()->click(); },
           [](WindowBase& w) {
             auto& c = dynamic_cast<WinCalibration&>(w);
             return c.visibleVals[0] != 0 && c.visibleVals[0] == c.StepperFader[0]->value();
           },
           {}},
      });
}

}  // namespace
}  // namespace trimvane::test
