#pragma once

#include <QObject>
#include <QPointer>

namespace trimvane {

// What the fader calibration window asks of the page that opened it. The page
// implements it; the window sits below the pages and knows them only as this.
class CalibrationHost {
 public:
  // Shows fader unit `index` (0 to 7) as the chosen unit in the page's
  // extension-unit selector.
  virtual void SelectFaderUnit(int index) = 0;
  // Switches the page's test mode on, as the user would: test mode lets the
  // application's MIDI, and so the calibration's fader moves, through.
  virtual void SwitchTestModeOn() = 0;

 protected:
  ~CalibrationHost() = default;
};

// A page that implements CalibrationHost, held without keeping it: empty once
// the page has gone.
class CalibrationHostRef {
 public:
  CalibrationHostRef() = default;
  template <class Page>
  explicit CalibrationHostRef(Page* page) : object_(page), host_(page) {}

  CalibrationHost* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  CalibrationHost* get() const { return object_ ? host_ : nullptr; }

 private:
  QPointer<QObject> object_;
  CalibrationHost* host_ = nullptr;
};

}  // namespace trimvane
