#pragma once

// A device page in the running application on the virtual clock, with its
// model's simulated controller plugged in and connected.
//
//   auto* page = openKelm();          // the selection page picks the Kelm
//   kelmCtl.clearReceived();
//   page->ChkTestMode->click();
//   EXPECT_EQ(commandsTo(kelmCtl), (std::vector<Frame>{{0x08, 0x2A, 0x0A, 0xB3}, ...}));

#include <QApplication>
#include <QTest>
#include <algorithm>

#include "AppFixture.h"
#include "app/DevicePages.h"
#include "app/ViewControllerDeviceSelection.h"
#include "app/WindowRegistry.h"
#include "link/EventKeys.h"
#include "panel/PanelStateReset.h"

namespace trimvane::test {

class PageFixture : public AppFixture {
 protected:
  // The panel state lives for the process; each test starts from the
  // beginning.
  PageFixture() { ResetPanelState(); }
  ~PageFixture() override {
    WindowRegistry::Clear();
    ResetPanelState();
  }

  QMainWindow* mainWindow() const { return delegate->mainWindowController(); }

  // Shows the main window, plugs in the model's controller (unless
  // `plugIn` is false), opens its page and runs the clock until the
  // controller is connected and has reported its active preset and names.
  ViewController* openKelm(bool plugIn = true) { return openPage<ViewController>(kelmCtl, plugIn, true); }
  ViewControllerVorn* openVorn(bool plugIn = true) { return openPage<ViewControllerVorn>(vornCtl, plugIn, false); }

  // What reached the controller since its last clearReceived(), without the
  // connection clock's keep-alives, unit-status requests and connect
  // requests.
  static std::vector<sim::Frame> commandsTo(const sim::SimController& ctl) {
    std::vector<sim::Frame> out;
    for (const auto& f : ctl.received()) {
      if (f.size() >= 3 && f[0] == 0x08 && f[1] == 0x2A && (f[2] == 0x00 || f[2] == 0x2D || f[2] == 0x2B)) continue;
      out.push_back(f);
    }
    return out;
  }

  // Runs queued work and Qt's posted events (deferred deletes included).
  void settle(double seconds = 0.0) {
    if (seconds > 0) loop.advance(seconds);
    loop.runUntilIdle();
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  template <typename Page>
  Page* openPage(sim::SimController& ctl, bool plugIn, bool kelm) {
    mainWindow()->show();
    if (plugIn) backend.attach(ctl);
    loop.runUntilIdle();
    auto* selection = dynamic_cast<ViewControllerDeviceSelection*>(mainWindow()->centralWidget());
    if (selection == nullptr) return nullptr;
    if (kelm)
      selection->OpenKelmPage();
    else
      selection->OpenVornPage();
    settle(plugIn ? 3.0 : 0.0);
    return dynamic_cast<Page*>(mainWindow()->centralWidget());
  }
};

}  // namespace trimvane::test
