// The application on a real screen: the selection page, both device pages
// and every window they open lie inside the screen's available area; at a
// page's minimum size its controls stand whole and apart; the code editors
// open with room for their rows; every window leaves room on the screen for
// the title bar the window system adds above it. The program runs once per
// screen (see CMakeLists.txt: the offscreen platform's configfile describes
// it, without frames, as a window system before it has framed a window) and
// writes screenshots of what it checks to
// build/tests/app/screenshots/screen-<width>x<height>[-scale<n>]/.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QTableView>
#include <string>

#include "PageFixture.h"
#include "app/WinHelp.h"
#include "codes/WinCodes.h"
#include "panel/PanelView.h"
#include "panel/ViewExtensionsDraw.h"
#include "ui/InfoButton.h"

namespace trimvane::test {
namespace {

class ScreenFitTest : public PageFixture {
 protected:
  static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  static void expectOnScreen(QWidget* window, const std::string& what) {
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area().contains(frame)) << what << ": frame " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height() << " on " << area().width()
                                        << "x" << area().height();
  }

  // A window that opens before the window system has framed it (always so
  // on these screens) gets its title bar and borders when shown, around the
  // client area where it was put: about 30 px of title bar above it and thin
  // borders. The title bar must land on the screen, or the window can be
  // neither moved nor closed from it.
  static void expectRoomForItsTitleBar(QWidget* window, const std::string& what) {
    const QRect client = window->geometry();
    ASSERT_EQ(window->frameGeometry(), client) << what << ": the screens are described without frames";
    const QRect frame = client.marginsAdded(QMargins(4, 30, 4, 4));
    EXPECT_GE(frame.top(), area().top()) << what << ": the title bar starts at y " << frame.top() << ", the area at "
                                         << area().top();
    EXPECT_TRUE(area().contains(frame)) << what << ": frame with its title bar " << frame.x() << "," << frame.y()
                                        << " " << frame.width() << "x" << frame.height() << " on " << area().width()
                                        << "x" << area().height();
  }

  // Writes the window as drawn, named after what it shows.
  static void shoot(QWidget* window, const std::string& name) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QString folder = QStringLiteral("screen-%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height());
    if (screen->devicePixelRatio() > 1) folder += QStringLiteral("-scale%1").arg(screen->devicePixelRatio());
    const QDir dir(QStringLiteral(TRIMVANE_SCREENSHOT_DIR "/") + folder);
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    QApplication::sendPostedEvents();
    EXPECT_TRUE(window->grab().toImage().save(dir.filePath(QString::fromStdString(name) + ".png"))) << name;
  }

  // Opens each window of the page the way its button does, checks where it
  // lies, photographs it and closes it again.
  void openEveryWindow(DevicePageBase* page, const std::string& model) {
    for (const WindowOpener& opener : page->Openers()) {
      SCOPED_TRACE(opener.Kind);
      auto* button = page->findChild<QPushButton*>(QString::fromLatin1(opener.Button));
      ASSERT_NE(button, nullptr);
      if (button->parentWidget() == page->ViewMenuMore) page->BtnMore->click();
      ASSERT_TRUE(button->isEnabled());
      button->click();
      settle(3.0);  // the window reads what it shows from the controller
      ASSERT_NE(page->currentDialog, nullptr);
      QWidget* window = page->currentDialog.get();
      expectOnScreen(window, opener.Kind);
      expectRoomForItsTitleBar(window, opener.Kind);
      if (auto* codes = dynamic_cast<WinCodesBase*>(window)) {
        const QTableView* table = codes->tableMain;
        const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
        EXPECT_GE(rows, 12) << "rows shown of " << table->model()->rowCount();
      }
      shoot(window, model + "-" + opener.Kind);
      page->CloseDialog();
      settle();
    }
    shootFirmwarePage(page, model + "-firmware-page");
  }

  // The firmware page covers the device page inside the main window.
  void shootFirmwarePage(DevicePageBase* page, const std::string& name) {
    page->BtnMore->click();
    page->BtnUpdate->click();
    settle();
    ASSERT_TRUE(page->ViewWinUpdate->isVisible());
    shoot(mainWindow(), name);
    page->BtnFwUpdateBackgroundClick();
    settle();
  }

  // The controls a user sees on a page, outside the parts that lie over it
  // by design (the device pages' More panel and overlays): each one whole,
  // nothing inside another control.
  static std::vector<QWidget*> controlsOf(QWidget* page, const std::vector<QWidget*>& over = {}) {
    auto isControl = [](const QWidget* w) {
      return qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
             qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QLabel*>(w) != nullptr ||
             qobject_cast<const QAbstractScrollArea*>(w) != nullptr ||
             qobject_cast<const QProgressBar*>(w) != nullptr || qobject_cast<const InfoButton*>(w) != nullptr ||
             qobject_cast<const PanelView*>(w) != nullptr || qobject_cast<const ViewExtensionsDraw*>(w) != nullptr;
    };
    auto isOver = [&over](const QWidget* w) { return std::find(over.begin(), over.end(), w) != over.end(); };
    std::vector<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(page) || !isControl(w) || isOver(w)) continue;
      bool nested = false;
      for (QWidget* p = w->parentWidget(); p != nullptr && p != page; p = p->parentWidget())
        if (isControl(p) || isOver(p)) nested = true;
      if (!nested) out.push_back(w);
    }
    return out;
  }

  // Shrinks the main window to its minimum and checks the controls: inside
  // the window, none over another, none narrower than its text.
  void checkControlsAtMinimumSize(QWidget* page, const std::vector<QWidget*>& over = {}) {
    QMainWindow* main = mainWindow();
    main->resize(main->minimumSize());
    settle();
    EXPECT_EQ(main->size(), main->minimumSize());
    const QRect inside = main->rect();
    const std::vector<QWidget*> controls = controlsOf(page, over);
    ASSERT_GE(controls.size(), 4u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      QWidget* a = controls[i];
      const QRect ra(a->mapTo(main, QPoint(0, 0)), a->size());
      const std::string name = a->objectName().toStdString();
      EXPECT_TRUE(inside.contains(ra)) << name << " leaves the window";
      EXPECT_GE(a->width(), neededWidth(a)) << name << " is cut";
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        QWidget* b = controls[j];
        const QRect rb(b->mapTo(main, QPoint(0, 0)), b->size());
        EXPECT_FALSE(ra.intersects(rb)) << name << " overlaps " << b->objectName().toStdString();
      }
    }
  }

  // The width a control needs to show its text whole.
  static int neededWidth(const QWidget* w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
      return w->fontMetrics().horizontalAdvance(button->text()) + 8;
    if (const auto* label = qobject_cast<const QLabel*>(w); label != nullptr && !label->wordWrap())
      return label->sizeHint().width();
    return w->minimumSizeHint().width();
  }

  // The device page at its minimum size, its More panel and firmware page.
  void checkAtMinimumSize(DevicePageBase* page, const std::string& model) {
    checkControlsAtMinimumSize(page, {page->ViewMenuMore, page->OverlayCon, page->OverlayUpdate, page->ViewWinUpdate,
                                      page->BtnBackOverlay});
    QMainWindow* main = mainWindow();
    const QRect inside = main->rect();
    // The More panel opens whole inside the window.
    page->BtnMore->click();
    settle();
    const QRect more(page->ViewMenuMore->mapTo(main, QPoint(0, 0)), page->ViewMenuMore->size());
    EXPECT_TRUE(inside.contains(more)) << "the More panel leaves the window";
    shoot(main, model + "-page-minimum-size-more");
    page->BtnMore->click();
    settle();
    shootFirmwarePage(page, model + "-firmware-page-minimum-size");
  }

  // The page as opened, every window it opens, and the page at its minimum.
  void checkPage(DevicePageBase* page, const std::string& model) {
    ASSERT_NE(page, nullptr);
    expectOnScreen(mainWindow(), "main window");
    shoot(mainWindow(), model + "-page");
    openEveryWindow(page, model);
    checkAtMinimumSize(page, model);
  }
};

TEST_F(ScreenFitTest, TheSelectionPageAndItsHelpWindowFit) {
  QMainWindow* main = mainWindow();
  main->show();
  backend.attach(kelmCtl);
  backend.attach(vornCtl);
  settle();
  expectOnScreen(main, "main window");
  shoot(main, "selection-page");
  auto* selection = dynamic_cast<ViewControllerDeviceSelection*>(main->centralWidget());
  ASSERT_NE(selection, nullptr);
  checkControlsAtMinimumSize(selection);
  backend.detach(kelmCtl);
  backend.detach(vornCtl);
  settle();
  checkControlsAtMinimumSize(selection);
  shoot(main, "selection-page-minimum-size-no-controller");
  WinHelp help;
  help.ShowCentred();
  expectOnScreen(&help, "help window");
  expectRoomForItsTitleBar(&help, "help window");
  shoot(&help, "help-window");
}

TEST_F(ScreenFitTest, TheFirstPageAndEveryWindowItOpensFit) { checkPage(openKelm(), "kelm"); }

TEST_F(ScreenFitTest, TheSecondPageAndEveryWindowItOpensFit) { checkPage(openVorn(), "vorn"); }

}  // namespace
}  // namespace trimvane::test
