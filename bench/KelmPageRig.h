#pragma once

// The application on the virtual clock with the first model's page open and
// its simulated controller connected, on the offscreen platform: what the
// benchmarks of the page and its windows start from.

#include <QApplication>
#include <QMainWindow>
#include <memory>

#include "BenchSupport.h"
#include "app/AppDelegate.h"
#include "app/DevicePages.h"
#include "app/ViewControllerDeviceSelection.h"
#include "sim/SimController.h"
#include "ui/Shared.h"

namespace trimvane::bench {

struct KelmPageRig {
  // `activePreset`: the preset the controller reports as active.
  explicit KelmPageRig(std::uint8_t activePreset = 0) {
    QuietStdout quiet;
    ctl.activePreset = activePreset;
    delegate = std::make_unique<AppDelegate>();
    delegate->mainWindowController()->show();
    sim.backend.attach(ctl);
    sim.loop.runUntilIdle();
    QWidget* first = delegate->mainWindowController()->centralWidget();
    if (auto* selection = dynamic_cast<ViewControllerDeviceSelection*>(first)) selection->OpenKelmPage();
    settle(3.0);
    page = dynamic_cast<ViewController*>(delegate->mainWindowController()->centralWidget());
  }
  ~KelmPageRig() {
    QuietStdout quiet;
    if (page != nullptr) page->CloseDialog();
    settle(0);
    delegate.reset();
    Shared::Reset();
  }
  KelmPageRig(const KelmPageRig&) = delete;
  KelmPageRig& operator=(const KelmPageRig&) = delete;

  // Runs the clock, the queued work and Qt's posted events.
  void settle(double seconds) {
    if (seconds > 0) sim.loop.advance(seconds);
    sim.loop.runUntilIdle();
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  sim::SimPlatform sim{};
  sim::SimController ctl{sim::SimModel::Kelm()};
  std::unique_ptr<AppDelegate> delegate;
  ViewController* page = nullptr;
};

}  // namespace trimvane::bench
