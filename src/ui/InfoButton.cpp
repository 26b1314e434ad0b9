#include "ui/InfoButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyleHints>

#include <string>
#include <vector>

#include "link/Funcs.h"

namespace trimvane {

InfoButton::InfoButton(QWidget* parent, int side) : QWidget(parent), mainSize_(side) {
  setFixedSize(side, side);
  setMouseTracking(true);
  // Chosen once, from the look the application has when the button is made.
  const bool dark = QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
  primaryColor = dark ? QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f) : QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
}

QString InfoButton::WrapText(const QString& text) {
  // Offsets count user-perceived characters; an inserted line break counts
  // as one character, as a CR LF pair is one.
  std::vector<std::string> chars = Characters(text.toStdString());
  if (static_cast<int>(chars.size()) <= WrapWidth) return text;
  std::size_t start = 0;
  while (start + WrapWidth < chars.size()) {
    std::size_t at = start + 57;  // no space in the line: break inside the word
    std::size_t next = start + 58;
    for (std::size_t i = start + WrapWidth; i >= start + 1; --i)
      if (chars[i] == " ") {
        at = i + 1;  // the space stays at the end of the line
        next = i + 2;
        break;
      }
    chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at), NewLineSeq);
    start = next;
  }
  std::string out;
  for (const auto& c : chars) out += c;
  return QString::fromStdString(out);
}

void InfoButton::setContent(const QString& text) { content_ = WrapText(text); }

bool InfoButton::popoverShown() const { return popover_ != nullptr && popover_->isVisible(); }

QWidget* InfoButton::popover() const { return popover_; }

void InfoButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor c = primaryColor;
  if (!(mouseInside_ || popoverShown())) c.setAlphaF(0.35f);
  const QRectF circle(2, 2, mainSize_ - 4, mainSize_ - 4);
  QColor mark;
  if (fillMode) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(circle);
    mark = secondaryColor;
  } else {
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    mark = primaryColor;
    if (!mouseInside_) mark.setAlphaF(0.35f);
  }
  QFont f = font();
  f.setPixelSize(static_cast<int>(mainSize_ * 0.6));
  p.setFont(f);
  p.setPen(mark);
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
}

void InfoButton::buildPopover() {
  if (popover_ != nullptr) return;
  // Opened by a click, the popover is a popup that closes when the user
  // clicks elsewhere. Opened by hovering, it must not take the mouse: a popup
  // grabs it, so the button would never learn that the pointer left. It is
  // then a tool-tip window that the pointer passes through.
  popover_ = new QFrame(this, showOnHover ? Qt::ToolTip | Qt::FramelessWindowHint : Qt::Popup);
  popover_->setObjectName(QStringLiteral("InfoPopover"));
  popover_->setFrameShape(QFrame::StyledPanel);
  if (showOnHover) {
    popover_->setAttribute(Qt::WA_ShowWithoutActivating);
    popover_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  auto* layout = new QHBoxLayout(popover_);
  layout->setContentsMargins(20, 20, 20, 20);
  auto* label = new QLabel(popover_);
  label->setObjectName(QStringLiteral("InfoText"));
  label->setTextFormat(Qt::PlainText);
  label->setText(content_);
  layout->addWidget(label);
  popover_->adjustSize();
}

void InfoButton::showPopover() {
  // Beside the button's right-hand edge.
  popover_->move(mapToGlobal(QPoint(width(), height() / 2 - popover_->height() / 2)));
  popover_->show();
  update();
}

void InfoButton::mousePressEvent(QMouseEvent*) {
  buildPopover();
  if (popover_->isVisible())
    popover_->hide();
  else
    showPopover();
  update();
}

void InfoButton::enterEvent(QEnterEvent*) {
  mouseInside_ = true;
  HoverChanged();
}

void InfoButton::leaveEvent(QEvent*) {
  mouseInside_ = false;
  HoverChanged();
}

void InfoButton::HoverChanged() {
  update();
  if (!showOnHover) return;
  buildPopover();
  if (mouseInside_)
    showPopover();
  else
    popover_->hide();
}

}  // namespace trimvane
