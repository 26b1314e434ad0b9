/*
 * Tests the extension selector widget: lamps, bars and the active-unit arrow in its rendered
 * image, label dimming, serial queries sent on hover, tool tip text, and selection by double click
 * or SelectExtension, including where fader caps move. Each test picks the kelm or vorn device
 * from the fixture and connects units through their setters. It then either renders the widget and
 * samples pixels at points given in the selector's own y-up coordinates, or drives it and checks
 * the frames its simulated controller received.
 */
#include <QHelpEvent>
#include <QToolTip>

#include "PanelFixture.h"
#include "panel/KelmView.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// Exact colour of a lit lamp or bar; sampled pixels are compared to it with equality, so any
// change to the drawing colour breaks these tests.
const QColor kLit(17, 195, 233);

class SelectorTest : public PanelFixture {
 protected:
  // The fixed size keeps every sampled point stable; at() flips y against this height of 66.
  SelectorTest() { selector.resize(190, 66); }

  // Widget point (y down) of a point in the selector's own coordinates.
  QPointF at(double x, double y) const { return {x, selector.height() - y}; }
  // X of column c's lamp and bar, spaced 19.4 apart starting at 7; for example column(3) = 7 +
  // 58.2 = 65.2.
  static double column(int c) { return 7 + 19.4 * c; }

  QImage render() {
    QImage image(selector.size(), QImage::Format_ARGB32);
    // Pre-filling with black lets the tests read a black pixel as "nothing painted here".
    image.fill(Qt::black);
    selector.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }
  void doubleClick(QPointF widget) { mouse(selector, QEvent::MouseButtonDblClick, widget, Qt::LeftButton); }
  void hover(QPointF widget) { mouse(selector, QEvent::MouseMove, widget, Qt::NoButton); }
  // Keeps only the frames the tests count as serial queries: a first byte of 0x08 and a third byte
  // of 0x3B, or 0x20 followed by 0x0B; the size checks come before each index read.
  static std::vector<Frame> queries(const sim::SimController& ctl) {
    std::vector<Frame> out;
    for (const Frame& f : ctl.received())
      if (f.size() >= 3 && f[0] == 0x08 && (f[2] == 0x3B || (f[2] == 0x20 && f.size() >= 4 && f[3] == 0x0B)))
        out.push_back(f);
    return out;
  }

  ViewExtensionsDraw selector;
};

TEST_F(SelectorTest, LampsShowPresentUnitsAndTheArrowTheActiveOne) {
  ViewExtensionsDraw::CurrentDevice = kelm;
  Shared::CurrentDevice = kelm;
  kelm->Transport->setIsConnected(true);
  kelm->Extensions[2]->setIsConnected(true);
  kelm->Displays[4]->setIsConnected(true);
  kelm->setActiveExtension(kelm->Extensions[2]);
  const QImage image = render();
  // Column 0 is the transport and column i+1 belongs to Extensions[i] and Displays[i], so
  // Extensions[2] lights lamp 3 and Displays[4] lights bar 5.
  auto lampAt = [&](int c) { return image.pixelColor(at(column(c), 34).toPoint()); };
  auto barAt = [&](int c) { return image.pixelColor(at(column(c), 46).toPoint()); };
  auto arrowAt = [&](int c) { return image.pixelColor(at(19.4 * c + 3 + 3.5, 11 + 2.5).toPoint()); };
  EXPECT_EQ(lampAt(0), kLit);
  EXPECT_EQ(lampAt(3), kLit);
  for (int c : {1, 2, 4, 8}) {
    EXPECT_NE(lampAt(c), kLit) << c;
    EXPECT_NE(lampAt(c), QColor(Qt::black)) << c;  // drawn unlit
  }
  EXPECT_EQ(barAt(5), kLit);
  for (int c : {0, 1, 3}) {
    EXPECT_NE(barAt(c), kLit) << c;
    EXPECT_NE(barAt(c), QColor(Qt::black)) << c;  // the first model has a bar over "T" too
  }
  // The arrow is drawn under the active unit's column, here column 3 for Extensions[2].
  EXPECT_EQ(arrowAt(3), QColor(78, 78, 78));
  EXPECT_EQ(arrowAt(2), QColor(Qt::black));

  // Unit 1 active: no arrow anywhere.
  kelm->setActiveExtension(kelm->Extensions[0]);
  const QImage none = render();
  for (int c = 0; c <= 8; ++c)
    EXPECT_EQ(none.pixelColor(at(19.4 * c + 6.5, 13.5).toPoint()), QColor(Qt::black)) << c;
}

TEST_F(SelectorTest, TheSecondModelHasNoBarOverTheTransportAndNothingIsLitWithoutADevice) {
  ViewExtensionsDraw::CurrentDevice = vorn;
  Shared::CurrentDevice = vorn;
  vorn->Transport->setIsConnected(true);
  // Each call renders afresh, so both checks read the same unchanged state.
  EXPECT_EQ(render().pixelColor(at(column(0), 46).toPoint()), QColor(Qt::black));
  EXPECT_EQ(render().pixelColor(at(column(0), 34).toPoint()), kLit);

  ViewExtensionsDraw::CurrentDevice.reset();
  Shared::CurrentDevice.reset();
  const QImage image = render();
  for (int c = 0; c <= 8; ++c) {
    EXPECT_NE(image.pixelColor(at(column(c), 34).toPoint()), kLit);
    EXPECT_NE(image.pixelColor(at(column(c), 46).toPoint()), QColor(Qt::black)) << c;  // unlit bars
  }
}

TEST_F(SelectorTest, LabelsBeyondTheExtensionDisplayValueAreDimmed) {
  const QImage all = render();
  // Label j is the 12-by-20 strip at the top starting at x = 19.4j + 3. A label counts as dimmed
  // when it differs from the default render.
  auto label = [](const QImage& img, int j) { return img.copy(static_cast<int>(19.4 * j + 3), 0, 12, 20); };
  // Pairs of display value and first dimmed label: value 4 leaves labels 0 to 4 unchanged, while
  // both 0 and 1 dim from label 2 onward.
  for (const auto& [value, firstDim] : {std::pair{4, 5}, std::pair{0, 2}, std::pair{1, 2}, std::pair{7, 8}}) {
    ViewExtensionsDraw::ExtensionDisplayValue = value;
    const QImage img = render();
    for (int j = 0; j <= 8; ++j)
      EXPECT_EQ(label(img, j) == label(all, j), j < firstDim) << "value " << value << " label " << j;
  }
}

TEST_F(SelectorTest, HoveringAFirstModelUnitAsksForItsSerialUntilItIsKnown) {
  Shared::CurrentDevice = kelm;
  kelm->Extensions[1]->setIsConnected(true);
  kelm->Displays[2]->setIsConnected(true);
  selector.MouseEntered(2);
  selector.MouseEntered(12);  // display unit 3, wire number 11
  selector.MouseEntered(4);   // absent
  selector.MouseEntered(13);  // display 4: absent
  selector.MouseEntered(9);
  // Each present first-model unit with no serial yields two frames, one of each query form.
  // Indices 4, 13 and 9 add nothing.
  EXPECT_EQ(queries(kelmCtl), (std::vector<Frame>{{0x08, 0x2A, 0x3B, 0x03, 0x02},
                                                  {0x08, 0x2A, 0x20, 0x0B, 0x03, 0x02},
                                                  {0x08, 0x2A, 0x3B, 0x03, 0x0B},
                                                  {0x08, 0x2A, 0x20, 0x0B, 0x03, 0x0B}}));
  kelmCtl.clearReceived();
  kelm->Extensions[1]->setDeviceSerial("KE0000000002");
  kelm->Displays[2]->setDeviceSerial("KD0000000003");
  selector.MouseEntered(2);
  selector.MouseEntered(12);
  // Once both serials are set, hovering the same squares sends no frames.
  EXPECT_TRUE(queries(kelmCtl).empty());
}

TEST_F(SelectorTest, HoveringASecondModelUnitAsksEveryTime) {
  Shared::CurrentDevice = vorn;
  vorn->Extensions[6]->setIsConnected(true);
  vorn->Extensions[6]->setDeviceSerial("VF0000000007");
  selector.MouseEntered(7);
  selector.MouseEntered(16);  // the display bar of column 7 asks for fader unit 7
  selector.MouseEntered(3);   // absent
  selector.MouseEntered(12);  // absent unit's column
  // Only the two hovers over the present unit 7 send frames, one each, even though its serial is
  // already known.
  EXPECT_EQ(queries(vornCtl),
            (std::vector<Frame>{{0x08, 0x2A, 0x20, 0x0B, 0x04, 0x07}, {0x08, 0x2A, 0x20, 0x0B, 0x04, 0x07}}));
}

TEST_F(SelectorTest, TheTransportSquareAsksOnlyWhileTheDevicesSerialIsUnknown) {
  for (Brix* d : std::initializer_list<Brix*>{kelm.get(), vorn.get()}) {
    Shared::CurrentDevice = d == kelm.get() ? std::shared_ptr<Brix>(kelm) : std::shared_ptr<Brix>(vorn);
    sim::SimController& ctl = d == kelm.get() ? kelmCtl : vornCtl;
    // A serial of "-" counts as unknown, which makes hovering square 0 send one query.
    d->setDeviceSerial("-");  // not yet reported in full
    selector.MouseEntered(0);  // the transport is not present: asked all the same
    EXPECT_EQ(queries(ctl), (std::vector<Frame>{{0x08, 0x2A, 0x3B, 0x03, 0x00}}));
    ctl.clearReceived();
    d->setDeviceSerial("XX0000000001");
    selector.MouseEntered(0);
    EXPECT_TRUE(queries(ctl).empty());
  }
}

TEST_F(SelectorTest, MovingThePointerIntoASquareAsksOnceOnEntry) {
  Shared::CurrentDevice = vorn;
  vorn->Extensions[1]->setIsConnected(true);
  hover(at(column(2), 30));  // lamp square only
  hover(at(column(2) + 2, 31));
  // Both points lie inside the same lamp square, so the second move is not a new entry.
  EXPECT_EQ(queries(vornCtl).size(), 1u);
  hover(at(150, 5));  // out of every square
  // Leaving every square first makes this move an entry again.
  hover(at(column(2), 30));
  EXPECT_EQ(queries(vornCtl).size(), 2u);
}

TEST_F(SelectorTest, ToolTipsShowSerialNumberAndVersion) {
  EXPECT_EQ(selector.ToolTipText(3), "");  // no device
  Shared::CurrentDevice = kelm;
  kelm->setDeviceSerial("-");
  // Tool tip text is the serial, then "\r\n", then the version; "-" fills in for each unknown
  // part.
  EXPECT_EQ(selector.ToolTipText(0), "-\r\n-");
  kelm->setDeviceSerial("KM0000000001");
  kelm->Transport->setDeviceVersionAsNo(108);
  kelm->Extensions[2]->setDeviceSerial("KE0000000003");
  kelm->Extensions[2]->setDeviceVersionAsNo(212);
  kelm->Displays[7]->setDeviceVersionAsNo(5);
  // Version numbers are shown with two decimals: 108 becomes "1.08", 212 becomes "2.12" and 5
  // becomes "5.".
  EXPECT_EQ(selector.ToolTipText(0), "KM0000000001\r\n1.08");
  EXPECT_EQ(selector.ToolTipText(3), "KE0000000003\r\n2.12");
  EXPECT_EQ(selector.ToolTipText(9), " ");
  EXPECT_EQ(selector.ToolTipText(17), "-\r\n5.");
  // The tool tip over a square shows its text.
  selector.show();
  // The help event is sent only after the widget is shown, and QToolTip::text() is then read back.
  ASSERT_TRUE(spinUntil([&] { return selector.isVisible(); }));
  const QPoint lamp3 = at(column(3), 30).toPoint();
  QHelpEvent help(QEvent::ToolTip, lamp3, selector.mapToGlobal(lamp3));
  QApplication::sendEvent(&selector, &help);
  EXPECT_EQ(QToolTip::text(), "KE0000000003\r\n2.12");
  QToolTip::hideText();

  Shared::CurrentDevice = vorn;
  EXPECT_EQ(selector.ToolTipText(1), "VornF\r\n-");
  EXPECT_EQ(selector.ToolTipText(10), "VornS\r\n-");
}

TEST_F(SelectorTest, ADoubleClickOnAFaderUnitMakesItActiveAndMovesTheCaps) {
  Shared::CurrentDevice = kelm;
  ViewExtensionsDraw::CurrentDevice = kelm;
  KelmView panel;
  for (int i = 0; i < 8; ++i) kelm->Extensions[2]->SetFaderPosition(i, 500 * i);
  PostRecorder changed(EventKeys::ActiveExtensionChanged);

  // A press and release at the lamp of column 3 is a single click.
  mouse(selector, QEvent::MouseButtonPress, at(column(3), 34), Qt::LeftButton);
  mouse(selector, QEvent::MouseButtonRelease, at(column(3), 34), Qt::NoButton);
  EXPECT_EQ(kelm->ActiveExtension(), kelm->Extensions[0]);  // one click selects nothing
  // Double clicks on the transport's lamp or bar, or at the top of column 3's bar, change nothing.
  for (QPointF own : {QPointF(column(0), 34), QPointF(column(0), 46), QPointF(column(3), 46)}) {
    doubleClick(at(own.x(), own.y()));
    EXPECT_EQ(kelm->ActiveExtension(), kelm->Extensions[0]) << own.x() << "," << own.y();
  }
  EXPECT_TRUE(changed.posts.empty());

  // The lower half of the display bar's square lies over the lamp's.
  doubleClick(at(column(3), 38));
  EXPECT_EQ(kelm->ActiveExtension(), kelm->Extensions[2]);
  ASSERT_EQ(changed.posts.size(), 1u);
  EXPECT_TRUE(changed.posts[0].empty());
  // Each raw position becomes (raw − 2048) / 14.2 + 322.8; for example raw 1000 gives 322.8 −
  // 73.80 ≈ 249.0.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(*KelmPanel::FaderPositionOf(i), (500 * i - 2048) / 14.2 + 322.8, 1e-9);
  EXPECT_EQ(render().pixelColor(at(19.4 * 3 + 6.5, 13.5).toPoint()), QColor(78, 78, 78));
  EXPECT_TRUE(queries(kelmCtl).empty());  // selecting sends nothing

  // Returning to Extensions[0], whose positions were never set, puts every cap at the raw-0 value,
  // about 178.57.
  doubleClick(at(column(1), 34));
  EXPECT_EQ(kelm->ActiveExtension(), kelm->Extensions[0]);
  EXPECT_EQ(changed.posts.size(), 2u);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(*KelmPanel::FaderPositionOf(i), -2048 / 14.2 + 322.8, 1e-9);
}

TEST_F(SelectorTest, SelectingOnTheSecondModelMovesItsCapsAndIgnoresBadIndices) {
  Shared::CurrentDevice = vorn;
  vorn->Extensions[7]->SetFaderPosition(7, 2048);
  PostRecorder changed(EventKeys::ActiveExtensionChanged);
  // Indices outside 0 to 7 neither change the active unit nor post an event.
  for (int bad : {-1, 8, 100}) selector.SelectExtension(bad);
  EXPECT_TRUE(changed.posts.empty());
  EXPECT_EQ(vorn->ActiveExtension(), vorn->Extensions[0]);
  selector.SelectExtension(7);
  EXPECT_EQ(vorn->ActiveExtension(), vorn->Extensions[7]);
  EXPECT_EQ(VornPanel::FaderPosition8, 199.1);
  EXPECT_NEAR(VornPanel::FaderPosition1, 54.8746, 5e-5);
  // Selecting on the second model leaves the first model's caps at 322.8.
  EXPECT_EQ(KelmPanel::FaderPosition1, 322.8);  // the other model's caps stay
  EXPECT_EQ(changed.posts.size(), 1u);

  Shared::CurrentDevice.reset();
  // With no current device, the selection posts nothing.
  selector.SelectExtension(2);
  EXPECT_EQ(changed.posts.size(), 1u);
}

}  // namespace
}  // namespace trimvane::test
