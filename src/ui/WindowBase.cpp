#include "ui/WindowBase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLayout>
#include <QRadioButton>
#include <QShortcut>
#include <QVariant>
#include <QWindow>
#include <cmath>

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

void ShowWindowCentredOnMain(QWidget* window) {
  // Size first: a window that was never shown still has Qt's default size
  // until its layout has run, and centring that size misplaces it. Only the
  // first showing sizes the window; later ones keep the size the user left.
  static const char* const sized = "trimvane.sizedForShowing";
  window->ensurePolished();
  if (!window->property(sized).toBool()) {
    window->setProperty(sized, true);
    if (QLayout* layout = window->layout()) layout->activate();
    window->adjustSize();
    // Wrapped texts need the height for the width the window really got.
    if (QLayout* layout = window->layout(); layout != nullptr && layout->hasHeightForWidth()) {
      const int height = layout->totalHeightForWidth(window->width());
      if (height > window->height()) window->resize(window->width(), height);
    }
  }

  QWidget* main = ApplicationMainWindow();
  if (main != nullptr && main != window) {
    // Native windows for both, so that the transient parent can be set and
    // the frame is known where the platform says it early.
    main->winId();
    window->winId();
    if (window->windowHandle() != nullptr) window->windowHandle()->setTransientParent(main->windowHandle());
    const QRect m = main->frameGeometry();
    const QSize w = window->frameGeometry().size();
    window->move(static_cast<int>(std::floor(m.x() + m.width() * 0.5 - w.width() * 0.5)),
                 static_cast<int>(std::floor(m.y() + m.height() * 0.5 - w.height() * 0.5)));
  }
  window->show();
  window->raise();
  window->activateWindow();
}

WindowBase::WindowBase(const char* objectName, const QString& title) : QWidget(nullptr, Qt::Window) {
  setObjectName(QString::fromUtf8(objectName));
  setWindowTitle(title);
  InstallWheelGuard();
  // Esc and Ctrl+W close the window the way its title-bar button does.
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
