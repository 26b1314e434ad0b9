#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <memory>
#include <vector>

#include "QtTestSupport.h"
#include "link/EventKeys.h"
#include "model/Models.h"
#include "panel/PanelStateReset.h"
#include "panel/PanelView.h"
#include "panel/ViewExtensionsDraw.h"
#include "panelstate/PanelState.h"
#include "platform/NotificationCenter.h"
#include "sim/SimController.h"
#include "ui/Shared.h"

namespace trimvane::test {

[[maybe_unused]] inline ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);


// Remembers every post of one notification.
class PostRecorder {
 public:
  explicit PostRecorder(const char* name) {
    platform::NotificationCenter::defaultCenter().addObserver(this, name,
                                                              [this](const platform::UserInfo& i) { posts.push_back(i); });
  }
  ~PostRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  PostRecorder(const PostRecorder&) = delete;
  PostRecorder& operator=(const PostRecorder&) = delete;

  // The clicked elements of "zlv.EventKeyButtonClicked".
  std::vector<VectorElementPtr> elements() const {
    std::vector<VectorElementPtr> out;
    for (const auto& i : posts)
      if (const auto* e = platform::infoValue<VectorElementPtr>(i, "Result")) out.push_back(*e);
    return out;
  }
  std::vector<platform::UserInfo> posts;
};

// A device of each model on the virtual clock with its simulated controller
// attached and MIDI output open, so that what a fader sends reaches the
// controller; the panel state starts from its initial values.
class PanelFixture : public ::testing::Test {
 protected:
  PanelFixture() {
    ResetPanelState();
    ViewExtensionsDraw::ExtensionDisplayValue = 9;
    kelm = std::make_shared<Kelm>();
    vorn = std::make_shared<Vorn>();
    backend.attach(kelmCtl);
    backend.attach(vornCtl);
    loop.runUntilIdle();
    kelm->MidiAppOutputDisabled = false;
    vorn->MidiAppOutputDisabled = false;
    kelmCtl.clearReceived();
    vornCtl.clearReceived();
  }
  ~PanelFixture() override {
    Shared::Reset();
    ViewExtensionsDraw::CurrentDevice.reset();
    kelm.reset();
    vorn.reset();
    ResetPanelState();
  }

  // Paints the view at its size as the screen would, which sets its
  // transform.
  static QImage paint(PanelView& view) {
    QImage image(std::max(view.width(), 1), std::max(view.height(), 1), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view.Paint(painter);
    return image;
  }

  // The widget point (y down) of a design point with the view's transform.
  static QPointF widgetPoint(const PanelView& view, QPointF design) {
    return {view.DrawOffsetX() + design.x() * view.DrawScale(),
            view.height() - (view.DrawOffsetY() + design.y() * view.DrawScale())};
  }

  static void mouse(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, p, w.mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
  }
  // A mouse drag from one widget point through the others, left button down.
  static void drag(QWidget& w, std::vector<QPointF> points) {
    mouse(w, QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
    for (std::size_t i = 1; i < points.size(); ++i) mouse(w, QEvent::MouseMove, points[i], Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
  }
  static void click(QWidget& w, QPointF p) {
    mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
  }

  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  sim::SimController kelmCtl{sim::SimModel::Kelm()};
  sim::SimController vornCtl{sim::SimModel::Vorn()};
  std::shared_ptr<Kelm> kelm;
  std::shared_ptr<Vorn> vorn;
};

}  // namespace trimvane::test
