#pragma once

// What the test programs that need Qt share: their one application object and
// a bounded wait on the Qt event loop.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace trimvane::test {

// The program's application object (QCoreApplication or QApplication), made
// before the first test and destroyed after the last: a static one would
// outlive Qt's own globals and crash at exit. Register it once per program:
//   [[maybe_unused]] auto* const env = testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);
template <typename App>
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<App>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "trimvane-tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<App> app_;
};

// Runs the Qt event loop until `done` holds or `limit` has passed; returns
// whether `done` holds.
inline bool spinUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  if (done()) return true;
  QEventLoop events;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, &events, [&] {
    if (done()) events.quit();
  });
  QTimer::singleShot(limit, &events, &QEventLoop::quit);
  poll.start();
  events.exec();
  return done();
}

}  // namespace trimvane::test
