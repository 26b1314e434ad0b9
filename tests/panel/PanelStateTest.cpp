/*
 * Checks the static state holders of both models: highlight flags, knob angles, fader cap
 * positions, touch flags, and the View widget they repaint. The fixture resets every holder value
 * before and after each test, so each test starts with the caps at 322.8 or 198.9 and everything
 * else at zero or false. The tests drive the holders' setters and read their public variables
 * directly. Where a repaint matters, a plain QWidget is made the holder's View and PaintCounter
 * counts the update requests and paints that reach it.
 */
#include <QEvent>
#include <QWidget>
#include <set>
#include <string>

#include "PanelFixture.h"

namespace trimvane::test {
namespace {

// Counts the paint requests that reach a widget.
class PaintCounter : public QObject {
 public:
  // Installs itself as the widget's event filter. An update request and its paint may both count,
  // so the tests compare only zero against more than zero.
  explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint) ++paints;
    // Returning false lets every event still reach the widget.
    return false;
  }
};

class PanelStateTest : public PanelFixture {};

TEST_F(PanelStateTest, BothHoldersStartFromTheirInitialValues) {
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(*KelmPanel::FaderPositionOf(i), 322.8);
    // The initial value is not where a raw 2048 puts the cap, which is 199.1, so it must come from
    // the reset rather than from SetFaderPosition.
    EXPECT_EQ(*VornPanel::FaderPositionOf(i), 198.9);  // not where a raw 2048 puts it
  }
  EXPECT_EQ(KelmPanel::Flags().size(), 106u);
  EXPECT_EQ(VornPanel::Flags().size(), 106u);
  EXPECT_EQ(KelmPanel::Angles().size(), 10u);
  EXPECT_EQ(VornPanel::Angles().size(), 9u);
  // Every name is its own flag.
  for (auto flags : {KelmPanel::Flags(), VornPanel::Flags()}) {
    std::set<std::string> names;
    std::set<bool*> vars;
    for (const auto& f : flags) {
      names.insert(f.name);
      vars.insert(f.flag);
    }
    // 106 distinct names and 106 distinct pointers: no two names share a variable.
    EXPECT_EQ(names.size(), 106u);
    EXPECT_EQ(vars.size(), 106u);
  }
}

TEST_F(PanelStateTest, AFaderPositionPutsTheCapAt14Point2RawStepsPerDesignUnit) {
  const struct {
    void (*set)(int, int);
    double* (*at)(int);
    int index, value;
    double y;
  } cases[] = {
      {&KelmPanel::SetFaderPosition, &KelmPanel::FaderPositionOf, 0, 2048, 322.8},
      {&KelmPanel::SetFaderPosition, &KelmPanel::FaderPositionOf, 0, 0, 178.5746},
      {&KelmPanel::SetFaderPosition, &KelmPanel::FaderPositionOf, 0, 4096, 467.0254},
      {&KelmPanel::SetFaderPosition, &KelmPanel::FaderPositionOf, 5, -100, 171.5324},  // not clamped
      {&VornPanel::SetFaderPosition, &VornPanel::FaderPositionOf, 7, 2048, 199.1},
      {&VornPanel::SetFaderPosition, &VornPanel::FaderPositionOf, 3, 0, 54.8746},
      {&VornPanel::SetFaderPosition, &VornPanel::FaderPositionOf, 3, 5000, 406.9873},
  };
  // Cap y is an offset plus value / 14.2. For the first model, 2048 gives 322.8, so the offset is
  // 322.8 - 144.2254 = 178.5746, and 4096 gives 178.5746 + 288.4507 = 467.0254. For the second
  // model the offset is 54.8746, and 5000 gives 54.8746 + 352.1127 = 406.9873.
  for (const auto& c : cases) {
    c.set(c.index, c.value);
    // A tolerance of 5e-5 allows for expected values rounded to four places.
    EXPECT_NEAR(*c.at(c.index), c.y, 5e-5) << c.index << " " << c.value;
  }
  // The setter's index is zero-based, so index 0 is FaderPosition1.
  EXPECT_DOUBLE_EQ(KelmPanel::FaderPosition1, 322.8 + 2048 / 14.2);
  EXPECT_EQ(KelmPanel::FaderPosition2, 322.8);  // the others keep theirs
}

TEST_F(PanelStateTest, AFaderIndexOutsideTheEightChangesAndRedrawsNothing) {
  QWidget view;
  view.resize(50, 50);
  view.show();
  KelmPanel::View = &view;
  // The processEvents after showing the widget drains its first paints before counting starts.
  ASSERT_TRUE(spinUntil([&] { return view.isVisible(); }));
  QApplication::processEvents();
  PaintCounter counter(view);
  // Indices outside 0..7 must neither store a value nor request a repaint.
  for (int index : {8, -1, 100}) KelmPanel::SetFaderPosition(index, 100);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*KelmPanel::FaderPositionOf(i), 322.8);

  KelmPanel::SetFaderPosition(7, 100);
  QApplication::processEvents();
  EXPECT_GT(counter.paints, 0);
  // Index 7 is FaderPosition8: 178.5746 + 100 / 14.2 = 185.6169.
  EXPECT_NEAR(KelmPanel::FaderPosition8, 185.6169, 5e-5);
  KelmPanel::View = nullptr;
}

TEST_F(PanelStateTest, WithoutAViewTheCapPositionIsStillStored) {
  {
    // The widget is destroyed at the end of the block. The isNull check shows that View then reads
    // as null, yet the cap position is still stored.
    QWidget gone;
    VornPanel::View = &gone;
  }
  EXPECT_TRUE(VornPanel::View.isNull());
  VornPanel::SetFaderPosition(2, 2048);
  EXPECT_EQ(VornPanel::FaderPosition3, 199.1);
}

TEST_F(PanelStateTest, ControllerMessagesTurnTheAnglesByControllerNumberAndValue) {
  struct Case {
    bool (*apply)(int, int);
    int controller, value;
    double* angle;
    double expected;  // after one message from 0
  };
  const Case cases[] = {
      {&KelmPanel::ApplyController, 1, 65, &KelmPanel::AngleJog, 35},
      {&KelmPanel::ApplyController, 1, 64, &KelmPanel::AngleJog, -35},
      {&KelmPanel::ApplyController, 2, 64, &KelmPanel::AngleShuttle, 0},
      {&KelmPanel::ApplyController, 2, 0, &KelmPanel::AngleShuttle, 0},
      {&KelmPanel::ApplyController, 2, 127, &KelmPanel::AngleShuttle, 661.5},
      {&KelmPanel::ApplyController, 2, 63, &KelmPanel::AngleShuttle, -661.5},
      {&KelmPanel::ApplyController, 0, 63, &KelmPanel::AngleVolume, 70},
      {&KelmPanel::ApplyController, 3, 64, &KelmPanel::AngleVolume, -70},
      {&KelmPanel::ApplyController, 4, 1, &KelmPanel::AngleVolume, 70},
      {&KelmPanel::ApplyController, 5, 1, &KelmPanel::AnglePan, 70},
      {&KelmPanel::ApplyController, 6, 127, &KelmPanel::AnglePan, -70},
      {&KelmPanel::ApplyController, 16, 1, &KelmPanel::AngleAssignableNorth, 70},
      {&KelmPanel::ApplyController, 19, 1, &KelmPanel::AngleAssignableNorth, 70},
      {&KelmPanel::ApplyController, 32, 1, &KelmPanel::AngleAssignableSouth, 70},
      {&KelmPanel::ApplyController, 35, 100, &KelmPanel::AngleAssignableSouth, -70},
      {&KelmPanel::ApplyController, 48, 1, &KelmPanel::AngleEQ1, 70},
      {&KelmPanel::ApplyController, 49, 1, &KelmPanel::AngleEQ1, 70},
      {&KelmPanel::ApplyController, 56, 1, &KelmPanel::AngleEQ1, 70},
      {&KelmPanel::ApplyController, 51, 1, &KelmPanel::AngleEQ2, 70},
      {&KelmPanel::ApplyController, 57, 1, &KelmPanel::AngleEQ2, 70},
      {&KelmPanel::ApplyController, 52, 1, &KelmPanel::AngleEQ3, 70},
      {&KelmPanel::ApplyController, 58, 1, &KelmPanel::AngleEQ3, 70},
      {&KelmPanel::ApplyController, 55, 1, &KelmPanel::AngleEQ4, 70},
      {&KelmPanel::ApplyController, 59, 1, &KelmPanel::AngleEQ4, 70},
      {&VornPanel::ApplyController, 0, 63, &VornPanel::AngleVolume, 70},
      {&VornPanel::ApplyController, 4, 64, &VornPanel::AngleVolume, -70},
      {&VornPanel::ApplyController, 20, 1, &VornPanel::AnglePot1, 70},
      {&VornPanel::ApplyController, 32, 100, &VornPanel::AnglePot1, -70},
      {&VornPanel::ApplyController, 27, 1, &VornPanel::AnglePot8, 70},
      {&VornPanel::ApplyController, 39, 1, &VornPanel::AnglePot8, 70},
      {&VornPanel::ApplyController, 24, 1, &VornPanel::AnglePot5, 70},
  };
  for (const Case& c : cases) {
    // Angles accumulate across messages, so each case starts again from zero.
    ResetPanelState();
    EXPECT_TRUE(c.apply(c.controller, c.value));
    EXPECT_EQ(*c.angle, c.expected) << "controller " << c.controller << " value " << c.value;
    // Only that angle moved.
    double sum = 0;
    // The absolute values of every angle in both holders add up to the expected angle only when no
    // other angle moved.
    for (const auto& a : KelmPanel::Angles()) sum += std::abs(*a.angle);
    for (const auto& a : VornPanel::Angles()) sum += std::abs(*a.angle);
    EXPECT_EQ(sum, std::abs(c.expected)) << "controller " << c.controller;
  }
}

TEST_F(PanelStateTest, OtherControllerNumbersTurnNothing) {
  // Unmapped controller numbers, -1 among them, return false. The angle checks below then confirm
  // that nothing turned.
  for (int c : {7, 8, 15, 20, 31, 36, 47, 60, 127, -1}) EXPECT_FALSE(KelmPanel::ApplyController(c, 1)) << c;
  for (int c : {1, 2, 5, 19, 28, 31, 40, -1}) EXPECT_FALSE(VornPanel::ApplyController(c, 1)) << c;
  for (const auto& a : KelmPanel::Angles()) EXPECT_EQ(*a.angle, 0) << a.name;
  for (const auto& a : VornPanel::Angles()) EXPECT_EQ(*a.angle, 0) << a.name;
}

TEST_F(PanelStateTest, AnglesGrowWithoutBoundAndTheShuttleIsSetNotAdded) {
  // Each message adds 70: 30 × 70 = 2100, and 60 × -70 = -4200.
  for (int i = 0; i < 30; ++i) KelmPanel::ApplyController(16, 1);
  EXPECT_EQ(KelmPanel::AngleAssignableNorth, 2100);
  for (int i = 0; i < 60; ++i) VornPanel::ApplyController(33, 127);
  EXPECT_EQ(VornPanel::AnglePot2, -4200);
  KelmPanel::ApplyController(2, 127);
  KelmPanel::ApplyController(2, 127);
  // The shuttle takes the value the message gives, so two messages of 127 still leave 661.5.
  EXPECT_EQ(KelmPanel::AngleShuttle, 661.5);
}

TEST_F(PanelStateTest, TouchNotesSetTheTouchFlagsOnlyWithVelocity2) {
  // Notes 48 .. 55 map to faders 1 .. 8. Velocity 2 sets the touch flag, and any other velocity, 1
  // or 127 here, clears it.
  EXPECT_TRUE(KelmPanel::ApplyTouchNote(48, 2));
  EXPECT_TRUE(KelmPanel::FaderTouch1);
  EXPECT_TRUE(KelmPanel::ApplyTouchNote(48, 1));
  EXPECT_FALSE(KelmPanel::FaderTouch1);
  EXPECT_TRUE(KelmPanel::ApplyTouchNote(55, 2));
  EXPECT_TRUE(KelmPanel::FaderTouch8);
  EXPECT_TRUE(KelmPanel::ApplyTouchNote(55, 127));
  EXPECT_FALSE(KelmPanel::FaderTouch8);
  EXPECT_TRUE(VornPanel::ApplyTouchNote(50, 2));
  EXPECT_TRUE(VornPanel::FaderTouch3);
  // Note 50 on the second model sets only that holder's FaderTouch3.
  EXPECT_FALSE(KelmPanel::FaderTouch3);
  for (int note : {47, 56, 0, 127}) {
    EXPECT_FALSE(KelmPanel::ApplyTouchNote(note, 2)) << note;
    EXPECT_FALSE(VornPanel::ApplyTouchNote(note, 2)) << note;
  }
  int touched = 0;
  for (int i = 0; i < 8; ++i) touched += *KelmPanel::FaderTouchOf(i) + *VornPanel::FaderTouchOf(i);
  // Only the second model's fader 3 is still touched.
  EXPECT_EQ(touched, 1);
}

TEST_F(PanelStateTest, AHighlightIsSetByNameAndAnUnknownNameChangesNothing) {
  QWidget view;
  view.resize(50, 50);
  view.show();
  KelmPanel::View = &view;
  ASSERT_TRUE(spinUntil([&] { return view.isVisible(); }));
  QApplication::processEvents();
  PaintCounter counter(view);

  // Names must match a flag of this model exactly: other case, a trailing space, an empty name,
  // angle or touch names, and the second model's names are all refused.
  for (const char* name : {"BtnSolo1Dbl", "IDKnobFaderLowerLeft1", "EncoHighlightFader1", "idknobtranspplay", "",
                           "IDKnobTranspPlay ", "AngleJog", "FaderTouch1"})
    EXPECT_FALSE(KelmPanel::SetHighlight(name, true)) << name;
  QApplication::processEvents();
  // Refused names request no repaint and set no flag.
  EXPECT_EQ(counter.paints, 0);
  for (const auto& f : KelmPanel::Flags()) EXPECT_FALSE(*f.flag) << f.name;

  EXPECT_TRUE(KelmPanel::SetHighlight("IDKnobTranspPlay", true));
  EXPECT_TRUE(KelmPanel::IDKnobTranspPlay);
  EXPECT_TRUE(KelmPanel::SetHighlight("EncoHighlightVolDDbl", true));
  EXPECT_TRUE(KelmPanel::EncoHighlightVolDDbl);
  EXPECT_TRUE(KelmPanel::SetHighlight("IDKnobTranspPlay", false));
  EXPECT_FALSE(KelmPanel::IDKnobTranspPlay);
  QApplication::processEvents();
  EXPECT_GT(counter.paints, 0);

  // The second model has the solo keys; the first one's flag stays apart.
  EXPECT_TRUE(VornPanel::SetHighlight("BtnSolo1Dbl", true));
  EXPECT_TRUE(VornPanel::BtnSolo1Dbl);
  // The second model has no shift key and no transport key 5, so both names are refused.
  EXPECT_FALSE(VornPanel::SetHighlight("BtnShiftDbl", true));
  EXPECT_FALSE(VornPanel::SetHighlight("IDKnobTransp5", true));
  KelmPanel::View = nullptr;
}

TEST_F(PanelStateTest, AnglesAreFoundByName) {
  ASSERT_NE(KelmPanel::Angle("AngleShuttle"), nullptr);
  // Angle returns the address of the holder's own variable, so writing through it turns the knob.
  // A name from the other model gives nullptr.
  EXPECT_EQ(KelmPanel::Angle("AngleShuttle"), &KelmPanel::AngleShuttle);
  EXPECT_EQ(VornPanel::Angle("AnglePot8"), &VornPanel::AnglePot8);
  EXPECT_EQ(VornPanel::Angle("AngleJog"), nullptr);
  EXPECT_EQ(KelmPanel::Angle("AnglePot1"), nullptr);
}

}  // namespace
}  // namespace trimvane::test
