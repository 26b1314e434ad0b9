#pragma once

#include <QPointer>
#include <QWidget>

namespace trimvane {

// The firmware page, inserted into a device page over everything else.
class FirmwarePageBase : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // The one firmware page inserted into a device page, or none.
  static inline QPointer<FirmwarePageBase> ActivePage;
  // The inserting page's overlay behind the firmware page; hidden on close.
  QPointer<QWidget> OverlayUpdateOutside;

  // Closes the page unless the controller is in update mode or a switch to it
  // is pending: stops observing, hides OverlayUpdateOutside, removes the page
  // from its container and clears ActivePage. Returns whether it closed.
  virtual bool TryClose() = 0;
};

}  // namespace trimvane
