#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "QtTestSupport.h"
#include "app/AppDelegate.h"
#include "app/Shared.h"
#include "platform/VirtualMainLoop.h"
#include "platform/Workspace.h"
#include "sim/SimController.h"

namespace trimvane::test {

// The one QApplication of a test program (offscreen), for every program
// that includes this fixture.
[[maybe_unused]] inline ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);

// Remembers what the application asked the desktop to open.
class RecordingWorkspace : public platform::Workspace {
 public:
  bool openUrl(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  bool openFolder(const std::filesystem::path& folder) override {
    folders.push_back(folder);
    return true;
  }
  bool launchProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  std::vector<std::string> urls;
  std::vector<std::filesystem::path> folders;
};

// The application on the virtual clock, with a simulated controller of each
// model that tests plug in, and alerts recorded instead of shown.
class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
    platform::setWorkspace(&workspace);
    alerts().clear();
    SetAlertPresenter([](const Alert& a) { alerts().push_back(a); });
    delegate = std::make_unique<AppDelegate>();
  }
  ~AppFixture() override {
    delegate.reset();
    Shared::Reset();
    SetAlertPresenter(nullptr);
    platform::setWorkspace(nullptr);
  }
  static std::vector<Alert>& alerts() {
    static std::vector<Alert> list;
    return list;
  }

  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  sim::SimController kelmCtl{sim::SimModel::Kelm()};
  sim::SimController vornCtl{sim::SimModel::Vorn()};
  RecordingWorkspace workspace;
  std::unique_ptr<AppDelegate> delegate;
};

}  // namespace trimvane::test
