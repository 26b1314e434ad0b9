// Trimvane: the configuration tool of the Zelvaro control surfaces.
#include <QApplication>

#include "app/AppDelegate.h"
#include "app/Shared.h"
#include "platform/HidApiBackend.h"
#include "platform/qt/QtMainLoop.h"
#include "platform/qt/QtWorkspace.h"

int main(int argc, char** argv) {
  using namespace trimvane;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trimvane"));
  QApplication::setApplicationVersion(QStringLiteral(TRIMVANE_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("trimvane"));

  platform::QtMainLoop loop;
  platform::setMainLoop(&loop);
  platform::QtWorkspace workspace;
  platform::setWorkspace(&workspace);
  platform::HidApiBackend hid;
  platform::setHidBackend(&hid);

  int rc = 0;
  {
    AppDelegate delegate;
    delegate.mainWindowController()->show();
    rc = QApplication::exec();
  }
  // The device objects outlive every window; they (and their USB threads)
  // end here, while the loop and the HID backend they use still exist.
  Shared::Reset();
  return rc;
}
