#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;

namespace trimvane {

// The small circular help button beside a control: a click (or, where set,
// hovering) shows its help text in a popup next to it.
class InfoButton : public QWidget {
  Q_OBJECT

 public:
  // The button is square: its side is the width it is given.
  explicit InfoButton(QWidget* parent = nullptr, int side = 20);

  static constexpr const char* NewLineSeq = "\r\n";
  static constexpr int WrapWidth = 60;

  QString content() const { return content_; }
  // Stores the text wrapped to lines of about 60 characters. A popup already
  // built keeps the text it was built with.
  void setContent(const QString& text);
  static QString WrapText(const QString& text);

  bool showOnHover = false;
  bool fillMode = true;
  bool animatePopover = false;

  QColor primaryColor;
  QColor secondaryColor = Qt::white;
  bool mouseInside() const { return mouseInside_; }
  bool popoverShown() const;
  QWidget* popover() const;  // none until first shown
  int mainSize() const { return mainSize_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void HoverChanged();
  void buildPopover();
  void showPopover();

  int mainSize_;
  QString content_;
  bool mouseInside_ = false;
  QFrame* popover_ = nullptr;
};

}  // namespace trimvane
