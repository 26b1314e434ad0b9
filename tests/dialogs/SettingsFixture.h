#pragma once

// A settings window opened from its device page, against the model's
// simulated controller, on the virtual clock.
//
//   auto* w = open<WinMiscKelm>("WinMiscKelm", Model::Kelm);  // request sent, bank not yet in
//   settle(2.0);                                                // the bank arrives
//   EXPECT_EQ(summary(commandsTo(ctl())), ...);

#include <QAbstractButton>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PageFixture.h"
#include "link/DataBank.h"
#include "sim/SimCommands.h"
#include "link/PresetElement.h"
#include "platform/NotificationCenter.h"

namespace trimvane::test {

enum class Model { Kelm, Vorn };

// A short command frame as the controller receives it.
inline sim::Frame cmd(std::initializer_list<std::uint8_t> payload) { return sim::command(payload); }

class SettingsFixture : public PageFixture {
 protected:
  sim::SimController& ctl() { return model_ == Model::Kelm ? kelmCtl : vornCtl; }

  // Opens the model's page (connected, preset `preset` active; the page is
  // kept for later calls) and then the window of `kind` through the page's
  // registry. The sim has not yet
  // answered the window's requests.
  template <typename W = WindowBase>
  W* open(const char* kind, Model model, std::uint8_t preset = 2) {
    if (page_ == nullptr || model_ != model) {
      model_ = model;
      ctl().activePreset = preset;
      page_ = model == Model::Kelm ? static_cast<DevicePageBase*>(openKelm()) : openVorn();
    } else if (presetId() != preset) {
      ctl().activePreset = preset;
      ctl().sendStatus();
      settle();
    }
    if (page_ == nullptr) return nullptr;
    ctl().clearReceived();
    page_->OpenDialog(kind);
    return dynamic_cast<W*>(page_->currentDialog.get());
  }
  DevicePageBase* page() const { return page_; }
  WindowBase* window() const { return page_ != nullptr ? page_->currentDialog.get() : nullptr; }
  std::uint8_t presetId() const {
    auto p = Shared::CurrentDevice ? Shared::CurrentDevice->CurrentPreset() : nullptr;
    return p ? static_cast<std::uint8_t>(p->ID) : 0xFF;
  }

  // The frames in a form a test can state: bank-read chunk requests left
  // out, each bank write as its begin-write frame alone (the chunks are
  // checked through the controller's stored bank).
  static std::vector<sim::Frame> summary(const std::vector<sim::Frame>& frames) {
    std::vector<sim::Frame> out;
    for (const auto& f : frames) {
      if (f.size() >= 4 && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x22 && (f[3] == 0x22 || f[3] == 0x3A)) continue;
      if (f.size() == 33 && f[0] == 0x20 && f[1] == 0x2A && f[2] == 0x2A) continue;
      out.push_back(f);
    }
    return out;
  }
  // The banks whose reads were asked for, in the order first asked.
  static std::vector<int> banksRead(const std::vector<sim::Frame>& frames) {
    std::vector<int> out;
    for (const auto& f : frames)
      if (f.size() >= 6 && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x22 && f[3] == 0x22 &&
          std::find(out.begin(), out.end(), f[4]) == out.end())
        out.push_back(f[4]);
    return out;
  }

  // Posts a bank result as the engine would.
  static void postBank(std::uint8_t bank, std::vector<std::uint8_t> data, bool error = false) {
    platform::NotificationCenter::defaultCenter().post(EventKeys::BankRead,
                                                       {{"Result", BankReadResult{bank, std::move(data), error}}});
  }

  template <typename T = QWidget>
  T* outlet(const char* name) const {
    return window() != nullptr ? window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  void click(const char* name) {
    auto* b = outlet<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }

  // The main window becomes the active one, as a click on it makes it.
  void clickMainWindow() {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(mainWindow(), &activate);
    settle();
  }

  // Saves a picture of the window for review.
  void screenshot(const char* name) {
#ifdef TRIMVANE_SCREENSHOT_DIR
    const QDir dir(QStringLiteral(TRIMVANE_SCREENSHOT_DIR));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    ASSERT_NE(window(), nullptr);
    QApplication::sendPostedEvents();
    const QImage image = window()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir.filePath(QString::fromUtf8(name) + ".png")));
#else
    (void)name;
#endif
  }

 private:
  Model model_ = Model::Kelm;
  DevicePageBase* page_ = nullptr;
};

}  // namespace trimvane::test
