// A drag on a fader cap of the device page's picture, against the simulated
// controller: the cap follows the pointer from the first drag on, and the
// controller's motor fader gets the value the cap shows.
#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "PageFixture.h"
#include "model/BrixF.h"
#include "panel/PanelView.h"
#include "panelstate/PanelState.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class FaderDragTest : public PageFixture {
 protected:
  // Paints the page's picture as the screen would, which sets its transform.
  static void paint(PanelView& view) {
    QImage image(std::max(view.width(), 1), std::max(view.height(), 1), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view.Paint(painter);
  }
  static void mouse(QWidget& w, QEvent::Type type, QPointF p) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, p, w.mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
  }
  // Grabs fader n's cap in its middle and drags it up by `units` design
  // units (down when negative), in two moves.
  void dragCap(PanelView& view, int n, double units) {
    const PanelModel& m = view.Model();
    double x = 0;
    for (const auto& f : m.Faders)
      if (f.ID == n) x = f.x + PanelView::FaderWidth / 2;
    const double y = *m.FaderPositionOf(n - 1) + PanelView::FaderHeight / 2;
    const QPointF start(view.DrawOffsetX() + x * view.DrawScale(),
                        view.height() - (view.DrawOffsetY() + y * view.DrawScale()));
    const QPointF end = start - QPointF(0, units * view.DrawScale());
    mouse(view, QEvent::MouseButtonPress, start);
    mouse(view, QEvent::MouseMove, (start + end) / 2);
    mouse(view, QEvent::MouseMove, end);
    mouse(view, QEvent::MouseButtonRelease, end);
    settle();
  }
  // The raw position a cap's design y stands for.
  static double rawShown(const PanelView& view, int n) {
    return kRawFaderCentre + (*view.Model().FaderPositionOf(n - 1) - view.Model().FaderCentreY) * kRawStepsPerDesignUnit;
  }
  void dragEveryFader(DevicePageBase* page, sim::SimController& ctl);
  // The pitch bend of the controller's own fader section for a position.
  static Frame bend(int fader, int position) {
    const int value = std::min(position * 4, 16383);
    return {0x04, 0x00, static_cast<std::uint8_t>(0xE0 | (fader - 1)), static_cast<std::uint8_t>(value & 0x7F),
            static_cast<std::uint8_t>(value >> 7)};
  }
};

// Before the controller has reported any fader the caps stand at
// mid-travel, whatever the unit holds: every fader's first drag, up, then a
// second one, down.
void FaderDragTest::dragEveryFader(DevicePageBase* page, sim::SimController& ctl) {
  ASSERT_NE(page, nullptr);
  // The picture takes drags in test mode, which opens the MIDI output.
  page->ChkTestMode->click();
  settle();
  PanelView& view = *page->Panel;
  paint(view);
  ASSERT_GT(view.DrawScale(), 0);
  const std::shared_ptr<BrixF> unit = page->CurrentDevice->ActiveExtension();
  ASSERT_NE(unit, nullptr);

  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const double capBefore = *view.Model().FaderPositionOf(n - 1);
    const double shown = rawShown(view, n);
    ctl.clearReceived();
    dragCap(view, n, 40);
    // Up to the truncation of the last step.
    EXPECT_NEAR(unit->FaderNPosition(n), shown + 40 * kRawStepsPerDesignUnit, 1);
    EXPECT_NEAR(*view.Model().FaderPositionOf(n - 1) - capBefore, 40, 1 / kRawStepsPerDesignUnit);
    const auto bends = ctl.receivedStartingWith({0x04});
    ASSERT_FALSE(bends.empty());
    EXPECT_EQ(bends.back(), bend(n, unit->FaderNPosition(n)));
  }

  const int before = unit->FaderNPosition(1);
  ctl.clearReceived();
  dragCap(view, 1, -25);
  EXPECT_NEAR(unit->FaderNPosition(1), before - 25 * kRawStepsPerDesignUnit, 1);
  EXPECT_NEAR(rawShown(view, 1), unit->FaderNPosition(1), 1e-6);
  const auto bends = ctl.receivedStartingWith({0x04});
  ASSERT_FALSE(bends.empty());
  EXPECT_EQ(bends.back(), bend(1, unit->FaderNPosition(1)));
}

TEST_F(FaderDragTest, TheFirstDragOfEveryKelmFaderFollowsThePointer) { dragEveryFader(openKelm(), kelmCtl); }

TEST_F(FaderDragTest, TheFirstDragOfEveryVornFaderFollowsThePointer) { dragEveryFader(openVorn(), vornCtl); }

}  // namespace
}  // namespace trimvane::test
