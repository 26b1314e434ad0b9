// The window base, the dialog service and the rules every window follows:
// sized before centred, the main window as transient parent, one close path.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "app/WinHelp.h"
#include "app/WinUpdateSoftware.h"
#include "ui/WindowBase.h"

namespace trimvane::test {
namespace {

// A window whose layout asks for a given size and that counts its closes.
class SizedWindow : public WindowBase {
 public:
  explicit SizedWindow(QSize size) : WindowBase("SizedWindow", "Sized") {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setFixedSize(size);
    layout->addWidget(body);
  }
  int closings = 0;

 protected:
  void WindowClosing() override { ++closings; }
};

// A window that asks for more height than its layout needs and has a
// wrapping note, as the code editors do.
class TallWindow : public WindowBase {
 public:
  TallWindow() : WindowBase("TallWindow", "Tall") {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QWidget(this), 1);
    auto* note = new QLabel(QStringLiteral("A note long enough to wrap over more than one line. ").repeated(4), this);
    note->setWordWrap(true);
    layout->addWidget(note);
  }
  QSize sizeHint() const override { return {500, 450}; }
};

class WindowBaseTest : public AppFixture {
 protected:
  WindowBaseTest() {
    main()->show();
    // The main window's frame at (100, 100), 800 x 600.
    const QRect f = main()->frameGeometry(), g = main()->geometry();
    const QMargins frame(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    main()->setGeometry(QRect(100, 100, 800, 600).marginsRemoved(frame));
  }
  QWidget* main() const { return delegate->mainWindowController(); }

  static void activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
};

// An update window that asks no server: a plain-http endpoint is refused
// before any request.
std::unique_ptr<WinUpdateSoftware> offlineUpdateWindow() {
  UpdateCheckOptions o;
  o.endpoint = QUrl(QStringLiteral("http://updates.zelvaro.example/update.php"));
  o.linkHost = "updates.zelvaro.example";
  return std::make_unique<WinUpdateSoftware>(o);
}

TEST_F(WindowBaseTest, WindowsAreSizedBeforeTheyAreCentredOnTheMainWindow) {
  ASSERT_EQ(main()->frameGeometry(), QRect(100, 100, 800, 600));
  const QPoint centre(500, 400);  // the main window's centre
  struct Case {
    const char* name;
    std::function<std::unique_ptr<WindowBase>()> make;
  };
  const std::vector<Case> cases = {
      {"small", [] { return std::make_unique<SizedWindow>(QSize(300, 180)); }},
      {"larger than the main window", [] { return std::make_unique<SizedWindow>(QSize(1000, 700)); }},
      {"help", [] { return std::make_unique<WinHelp>(); }},
      {"connection help", [] { return std::make_unique<WinConnectionHelp>(); }},
      {"update", [] { return offlineUpdateWindow(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = c.make();
    w->ShowCentred();  // never shown before
    const QRect frame = w->frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - centre.x()), 1) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - centre.y()), 1) << frame.x() << "," << frame.y();
    EXPECT_NE(w->size(), QSize(640, 480)) << "Qt's default size, not the window's own";
    if (QLayout* layout = w->layout(); layout != nullptr && layout->hasHeightForWidth()) {
      EXPECT_GE(w->height(), layout->totalHeightForWidth(w->width())) << "wrapped texts have their height";
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowTitle().isEmpty());
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), main()->windowHandle());
  }
  // The sized window has exactly its layout's size.
  SizedWindow sized(QSize(300, 180));
  sized.ShowCentred();
  EXPECT_EQ(sized.size(), QSize(300, 180));
  // A wrapping note does not take the height the window asked for.
  TallWindow tall;
  tall.ShowCentred();
  EXPECT_EQ(tall.size(), QSize(500, 450));
}

TEST_F(WindowBaseTest, EveryClosePathEndsInTheOneHookOnce) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> close;
  };
  const std::vector<Case> cases = {
      {"title-bar button",
       [](QWidget* w) {
         // What the window system sends when its close button is pressed.
         QCloseEvent event;
         QApplication::sendEvent(w->windowHandle(), &event);
       }},
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"Ctrl+W", [](QWidget* w) { QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier); }},
      {"close() from code", [](QWidget* w) { w->close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SizedWindow w(QSize(200, 100));
    QSignalSpy closed(&w, &WindowBase::Closed);
    w.ShowCentred();
    activate(&w);
    c.close(&w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.closings, 1);
    EXPECT_EQ(closed.count(), 1);
    w.close();  // closing a closed window again runs nothing
    EXPECT_EQ(w.closings, 1);
    // Shown again, the next close runs the hook again.
    w.ShowCentred();
    w.close();
    EXPECT_EQ(w.closings, 2);
  }
}

TEST_F(WindowBaseTest, EscInsideAFieldStillClosesTheWindow) {
  SizedWindow w(QSize(200, 100));
  auto* field = new QLineEdit(&w);
  w.layout()->addWidget(field);
  w.ShowCentred();
  activate(&w);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(w.closings, 1);
}

// Esc belongs to an open pop-up list first: it closes the list and leaves the
// window; the next Esc closes the window. The key handed to the list, and as
// the window system delivers it, to the window.
TEST_F(WindowBaseTest, EscClosesAnOpenListBeforeTheWindow) {
  for (const bool toWindow : {false, true}) {
    SCOPED_TRACE(toWindow ? "to the window" : "to the list");
    SizedWindow w(QSize(200, 100));
    auto pressEsc = [&] {
      if (toWindow)
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
      else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    auto* list = new QComboBox(&w);
    list->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    w.layout()->addWidget(list);
    w.ShowCentred();
    activate(&w);
    list->setFocus();
    list->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    pressEsc();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.closings, 0);
    // The offscreen platform leaves the closed list the focused window,
    // where a window manager gives the focus back to the window.
    w.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }));
    pressEsc();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.closings, 1);
  }
}

// The application's own dialogs: modal for their window, never blocking, and
// the callback answers once with the user's choice.
class QtDialogServiceTest : public WindowBaseTest {
 protected:
  QtDialogServiceTest() { setDialogService(nullptr); }
  template <typename T>
  static T* openDialog(QWidget* parent) {
    T* found = nullptr;
    for (T* d : parent->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly))
      if (d->isVisible()) found = d;
    return found;
  }
};

TEST_F(QtDialogServiceTest, AnAlertIsWindowModalAndAnswersThroughItsCallback) {
  SizedWindow w(QSize(300, 200));
  w.ShowCentred();
  std::vector<int> answers;
  AlertSpec alert;
  alert.message = "<b>Preset</b> <img src=\"/dev/zero\">";
  alert.informative = "File <i>x</i>.zPres";
  alert.buttons = {"Replace", "Cancel"};
  trimvane::dialogs().ShowAlert(&w, alert, [&](int button) { answers.push_back(button); });
  // Returned at once, with the alert open.
  auto* box = openDialog<QMessageBox>(&w);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_TRUE(answers.empty());
  for (QLabel* label : box->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  }
  QAbstractButton* cancel = nullptr;
  for (QAbstractButton* b : box->buttons())
    if (b->text() == "Cancel") cancel = b;
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(answers, std::vector<int>{1});

  // Esc answers with the last button.
  trimvane::dialogs().ShowAlert(&w, alert, [&](int button) { answers.push_back(button); });
  box = openDialog<QMessageBox>(&w);
  ASSERT_NE(box, nullptr);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(answers, (std::vector<int>{1, 1}));
}

TEST_F(QtDialogServiceTest, AnAlertMayNameTheButtonThatEscAnswers) {
  SizedWindow w(QSize(300, 200));
  w.ShowCentred();
  std::vector<int> answers;
  AlertSpec alert;
  alert.message = "Start?";
  alert.buttons = {"Cancel", "OK"};
  alert.escapeButton = 0;
  trimvane::dialogs().ShowAlert(&w, alert, [&](int button) { answers.push_back(button); });
  auto* box = openDialog<QMessageBox>(&w);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->defaultButton()->text(), "Cancel");
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(answers, std::vector<int>{0});

  // A button that does not exist: the last, as without one.
  alert.escapeButton = 5;
  trimvane::dialogs().ShowAlert(&w, alert, [&](int button) { answers.push_back(button); });
  box = openDialog<QMessageBox>(&w);
  ASSERT_NE(box, nullptr);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(answers, (std::vector<int>{0, 1}));
}

TEST_F(QtDialogServiceTest, FileDialogsAnswerWithThePathOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath("preset.zPres");
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  SizedWindow w(QSize(300, 200));
  w.ShowCentred();
  std::vector<std::optional<std::filesystem::path>> answers;
  auto record = [&](std::optional<std::filesystem::path> p) { answers.push_back(std::move(p)); };
  FileDialogOptions options;
  options.title = "Import";
  options.nameFilters = {"Trimvane preset (*.zPres)"};
  options.directory = dir.path().toStdString();

  trimvane::dialogs().ChooseFileToOpen(&w, options, record);
  auto* open = openDialog<QFileDialog>(&w);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->windowModality(), Qt::WindowModal);
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->nameFilters(), options.nameFilters);
  EXPECT_TRUE(answers.empty());
  open->selectFile(existing);
  static_cast<QDialog*>(open)->accept();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::filesystem::path(existing.toStdString()));

  trimvane::dialogs().ChooseFileToOpen(&w, options, record);
  open = openDialog<QFileDialog>(&w);
  ASSERT_NE(open, nullptr);
  open->reject();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], std::nullopt);

  options.title = "Export";
  options.defaultSuffix = "zPres";
  options.suggestedName = "Mix";
  trimvane::dialogs().ChooseFileToSave(&w, options, record);
  auto* save = openDialog<QFileDialog>(&w);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  static_cast<QDialog*>(save)->accept();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2], std::filesystem::path(dir.filePath("Mix.zPres").toStdString()));
}

}  // namespace
}  // namespace trimvane::test
