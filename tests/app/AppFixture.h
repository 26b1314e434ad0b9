#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "QtTestSupport.h"
#include "app/AppDelegate.h"
#include "platform/VirtualMainLoop.h"
#include "platform/Workspace.h"
#include "sim/SimController.h"
#include "ui/DialogService.h"
#include "ui/Shared.h"

namespace trimvane::test {

// The one QApplication of a test program (offscreen), for every program
// that includes this fixture.
[[maybe_unused]] inline ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);

// Remembers what the application asked the desktop to open; `opens` false
// stands for a desktop that cannot (no browser, no file manager, a program
// that does not start).
class RecordingWorkspace : public platform::Workspace {
 public:
  bool openUrl(const std::string& url) override {
    urls.push_back(url);
    return opens;
  }
  bool openFolder(const std::filesystem::path& folder) override {
    folders.push_back(folder);
    return opens;
  }
  bool launchProgram(const std::string& program, const std::vector<std::string>&) override {
    programs.push_back(program);
    return opens;
  }
  std::vector<std::string> urls;
  std::vector<std::filesystem::path> folders;
  std::vector<std::string> programs;
  bool opens = true;
};

// Records every alert and file dialog the application asks for; the test
// answers for the user through the recorded callbacks.
class RecordingDialogs : public DialogService {
 public:
  struct AlertCall {
    QPointer<QWidget> over;
    AlertSpec alert;
    AlertDone done;
  };
  struct FileCall {
    bool save;
    QPointer<QWidget> over;
    FileDialogOptions options;
    FileDone done;
  };
  void ShowAlert(QWidget* over, const AlertSpec& alert, AlertDone done) override {
    alerts.push_back({over, alert, std::move(done)});
  }
  void ChooseFileToOpen(QWidget* over, const FileDialogOptions& options, FileDone done) override {
    files.push_back({false, over, options, std::move(done)});
  }
  void ChooseFileToSave(QWidget* over, const FileDialogOptions& options, FileDone done) override {
    files.push_back({true, over, options, std::move(done)});
  }
  std::vector<AlertCall> alerts;
  std::vector<FileCall> files;
};

// The application on the virtual clock, with a simulated controller of each
// model that tests plug in, and alerts and file dialogs recorded instead of
// shown.
class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
    platform::setWorkspace(&workspace);
    setDialogService(&fakeDialogs);
    delegate = std::make_unique<AppDelegate>();
  }
  ~AppFixture() override {
    delegate.reset();
    Shared::Reset();
    setDialogService(nullptr);
    platform::setWorkspace(nullptr);
  }
  const std::vector<RecordingDialogs::AlertCall>& alerts() const { return fakeDialogs.alerts; }

  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  sim::SimController kelmCtl{sim::SimModel::Kelm()};
  sim::SimController vornCtl{sim::SimModel::Vorn()};
  RecordingWorkspace workspace;
  RecordingDialogs fakeDialogs;
  std::unique_ptr<AppDelegate> delegate;
};

}  // namespace trimvane::test
