#pragma once

// A waiting sign: a ring of dots with one bright dot going round, at a
// steady pace, for as long as the application waits for something whose end
// it cannot foresee. Unlike a progress bar it never fills up, so it does not
// read as a task that is getting somewhere.
//
// It steps on the application's main loop only while it is shown, and each
// step repaints only its own few pixels, so an idle window that shows it
// stays idle.

#include <QWidget>
#include <memory>

namespace trimvane {

namespace platform {
class Timer;
}

class BusyRing : public QWidget {
 public:
  static constexpr int Dots = 8;
  static constexpr double StepSeconds = 0.125;  // one round a second

  explicit BusyRing(QWidget* parent = nullptr);
  ~BusyRing() override;

  QSize sizeHint() const override;
  // The dot that is bright now, 0 to Dots - 1.
  int Step() const { return step_; }
  // Steps taken since the ring was made (for measuring what it costs).
  long Steps() const { return steps_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void stop();

  std::shared_ptr<platform::Timer> timer_;
  int step_ = 0;
  long steps_ = 0;
};

}  // namespace trimvane
