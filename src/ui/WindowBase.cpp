#include "ui/WindowBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/ApplicationFilter.h"
#include "ui/InfoButton.h"
#include "ui/WheelGuard.h"

namespace trimvane {

QLabel* MakeLabel(QWidget* parent, const char* objectName, const QString& text) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(objectName));
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

QLabel* MakeHeading(QWidget* parent, const char* objectName, const QString& text) {
  QLabel* label = MakeLabel(parent, objectName, text);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  label->setFont(f);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& title) {
  auto* button = new QPushButton(title, parent);
  button->setObjectName(QString::fromUtf8(objectName));
  return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* objectName, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(objectName));
  return box;
}

QRadioButton* MakeRadio(QWidget* parent, const char* objectName, const QString& text) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::fromLatin1(objectName));
  return radio;
}

InfoButton* MakeInfoButton(QWidget* parent, const char* objectName, const QString& content) {
  auto* info = new InfoButton(parent);
  info->setObjectName(QString::fromLatin1(objectName));
  info->setContent(content);
  return info;
}

namespace {
std::function<QWidget*()>& mainWindowSource() {
  static std::function<QWidget*()> source;
  return source;
}
}  // namespace

void SetApplicationMainWindowSource(std::function<QWidget*()> source) { mainWindowSource() = std::move(source); }

QWidget* ApplicationMainWindow() {
  const auto& source = mainWindowSource();
  return source ? source() : nullptr;
}

namespace {

// The room a window's frame takes around its client area. Before the window
// system has framed the window it reports none: a title bar and thin borders
// are assumed then, so that a window sized early still fits once framed.
QMargins frameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                       frame.bottom() - client.bottom());
  if (!known.isNull()) return known;
  return {4, 38, 4, 4};
}

// The screen area a window may cover: the available geometry of the main
// window's screen (the one the window is centred over), else its own.
QRect usableArea(const QWidget* window) {
  const QWidget* main = ApplicationMainWindow();
  const QScreen* screen = main != nullptr && main != window ? main->screen() : window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Esc on an open pop-up (a list, a menu) belongs to the pop-up: it closes the
// pop-up and nothing else. Qt asks the focus widget inside the pop-up first
// whether it takes the key; a list's pop-up then closes itself but does not
// say that it took the key, so the shortcut map goes on and hands Esc to the
// window's close shortcut, now that no pop-up is open any more, and the
// window closes with its edits. The guard, one event filter for the whole
// application, answers for the pop-up: while one is open, Esc is taken, and
// the pop-up still gets it.
class PopupEscGuard final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() != nullptr &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
      event->accept();
    return false;
  }
};

void InstallPopupEscGuard() { InstallApplicationFilter<PopupEscGuard>(); }

}  // namespace

QSize BoundedToScreen(const QWidget* window, QSize wanted) {
  const QRect area = usableArea(window);
  if (!area.isValid()) return wanted;
  const QMargins m = frameMargins(window);
  const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
  return wanted.boundedTo(room).expandedTo(window->minimumSize());
}

void MoveOntoScreen(QWidget* window) {
  const QRect area = usableArea(window);
  if (!area.isValid()) return;
  // The frame as it will be. A window not yet framed gets its title bar and
  // borders only when shown, around its client area where that is now: the
  // title bar above it must land inside the area too, or the window can be
  // neither moved nor closed from it.
  const QRect frame = window->geometry().marginsAdded(frameMargins(window));
  // Left and top edges win where the frame is larger than the area: the
  // title bar and the window's first controls stay reachable.
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  // pos() is the frame's corner once the frame is known and the client
  // area's before: moved by the same distance either way.
  if (x != frame.left() || y != frame.top()) window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}

void ShowWindowCentredOnMain(QWidget* window) {
  QWidget* main = ApplicationMainWindow();
  // Native windows first, so that the transient parent can be set and the
  // frame is known where the platform says it early.
  if (main != nullptr && main != window) main->winId();
  window->winId();
  // Size first: a window that was never shown still has Qt's default size
  // until its layout has run, and centring that size misplaces it. Only the
  // first showing sizes the window; later ones keep the size the user left.
  static const char* const sized = "trimvane.sizedForShowing";
  window->ensurePolished();
  if (!window->property(sized).toBool()) {
    window->setProperty(sized, true);
    QLayout* layout = window->layout();
    if (layout != nullptr) layout->activate();
    // The window's own size hint, not adjustSize(): that takes the height
    // for the width from the layout and so lets a wrapping note decide the
    // height of a window that asked for more.
    QSize size = window->sizeHint().isValid() ? window->sizeHint() : window->size();
    size = size.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    // Wrapped texts need the height for the width the window really gets.
    size = BoundedToScreen(window, size);
    if (layout != nullptr && layout->hasHeightForWidth())
      size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    window->resize(BoundedToScreen(window, size));
  }

  if (main != nullptr && main != window) {
    if (window->windowHandle() != nullptr) window->windowHandle()->setTransientParent(main->windowHandle());
    const QRect m = main->frameGeometry();
    const QSize w = window->frameGeometry().size();
    window->move(static_cast<int>(std::floor(m.x() + m.width() * 0.5 - w.width() * 0.5)),
                 static_cast<int>(std::floor(m.y() + m.height() * 0.5 - w.height() * 0.5)));
  }
  // Centred where it fits; moved only as far as needed to lie on the screen.
  MoveOntoScreen(window);
  window->show();
  window->raise();
  window->activateWindow();
}

WindowBase::WindowBase(const char* objectName, const QString& title) : QWidget(nullptr, Qt::Window) {
  setObjectName(QString::fromUtf8(objectName));
  setWindowTitle(title);
  InstallWheelGuard();
  InstallPopupEscGuard();
  // Esc and Ctrl+W close the window the way its title-bar button does (an
  // open pop-up takes Esc first, see PopupEscGuard).
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
}

void WindowBase::ShowCentred() { ShowWindowCentredOnMain(this); }

void WindowBase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  shown_ = true;
}

void WindowBase::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (!event->isAccepted() || !shown_) return;
  shown_ = false;
  WindowClosing();
  emit Closed();
}

PageBase::PageBase(const char* objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromUtf8(objectName));
  InstallWheelGuard();
}

}  // namespace trimvane
