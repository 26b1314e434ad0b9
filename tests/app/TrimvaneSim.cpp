// Trimvane with a simulated Kelm and Vorn attached: for trying the windows and
// taking screenshots without hardware. Test support only; not installed.
#include <QApplication>

#include "app/AppDelegate.h"
#include "app/Shared.h"
#include "platform/qt/QtMainLoop.h"
#include "platform/qt/QtWorkspace.h"
#include "sim/SimController.h"

int main(int argc, char** argv) {
  using namespace trimvane;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trimvane (simulated controllers)"));
  QApplication::setApplicationVersion(QStringLiteral(TRIMVANE_VERSION));

  platform::QtMainLoop loop;
  platform::setMainLoop(&loop);
  platform::QtWorkspace workspace;
  platform::setWorkspace(&workspace);
  sim::SimHidBackend backend;
  platform::setHidBackend(&backend);
  sim::SimController kelm(sim::SimModel::Kelm());
  sim::SimController vorn(sim::SimModel::Vorn());

  int rc = 0;
  {
    AppDelegate delegate;
    backend.attach(kelm);
    backend.attach(vorn);
    delegate.mainWindowController()->show();
    rc = QApplication::exec();
  }
  Shared::Reset();
  return rc;
}
