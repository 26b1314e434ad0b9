#pragma once

// What the drawing tests share: the offscreen application, images to paint
// on, and reading a pixel by design coordinates.

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <QPainter>
#include <QRectF>

namespace trimvane::test {

// The canvas colour the pictures are drawn on: no drawing uses it, so a
// pixel of it is a pixel left unpainted.
inline const QColor kBackground(0x20, 0x40, 0x60);

// An image of `width` x `height` device pixels filled with `background`.
inline QImage canvasImage(int width, int height, QColor background) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  return image;
}

// The pixel under design point (x, y) of a picture `designHeight` units high
// painted at `scale` with no offsets (y upwards in design units).
inline QColor pixelAt(const QImage& image, double x, double y, double designHeight, double scale) {
  const int px = static_cast<int>(std::floor(x * scale));
  const int py = static_cast<int>(std::floor((designHeight - y) * scale));
  return image.pixelColor(px, py);
}

inline ::testing::AssertionResult near(QColor actual, QColor expected, int tolerance = 3) {
  const bool close = std::abs(actual.red() - expected.red()) <= tolerance &&
                     std::abs(actual.green() - expected.green()) <= tolerance &&
                     std::abs(actual.blue() - expected.blue()) <= tolerance &&
                     std::abs(actual.alpha() - expected.alpha()) <= tolerance;
  if (close) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour " << actual.name(QColor::HexArgb).toStdString() << ", expected "
                                       << expected.name(QColor::HexArgb).toStdString();
}

// A colour from 0..1 components, rounded as the painter rounds them.
inline QColor rgbF(double r, double g, double b, double a = 1) {
  return QColor(static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
                static_cast<int>(std::lround(b * 255)), static_cast<int>(std::lround(a * 255)));
}

// A small part of a picture at a large scale: the design rect whose
// lower-left corner is (area.x, area.y) (y upwards), `draw` painting a layer
// with the scale and offsets it is given onto a transparent image.
class DesignWindow {
 public:
  using Draw = std::function<void(QPainter&, double scale, double offsetX, double offsetY)>;
  DesignWindow(double designHeight, QRectF area, double scale, const Draw& draw)
      : area_(area), scale_(scale),
        image_(static_cast<int>(std::ceil(area.width() * scale)), static_cast<int>(std::ceil(area.height() * scale)),
               QImage::Format_ARGB32_Premultiplied) {
    image_.fill(Qt::transparent);
    QPainter painter(&image_);
    draw(painter, scale, -area.x() * scale, -(designHeight - (area.y() + area.height())) * scale);
  }

  // Coverage (0..255) of the pixel under design point (x, y).
  int alpha(double x, double y) const { return image_.pixelColor(px(x), py(y)).alpha(); }
  // The ink along the design row y from x0 to x1, in design units: the
  // pixels' coverage summed.
  double inkAlongRow(double y, double x0, double x1) const {
    double sum = 0;
    for (int x = std::max(px(x0), 0); x <= std::min(px(x1), image_.width() - 1); ++x) {
      sum += image_.pixelColor(x, py(y)).alpha() / 255.0;
    }
    return sum / scale_;
  }
  // The design x of the first and of the last inked pixel along row y
  // between x0 and x1 (outer pixel edges); {0, 0} without ink.
  std::pair<double, double> inkSpan(double y, double x0, double x1, int threshold = 128) const {
    int first = -1, last = -1;
    for (int x = std::max(px(x0), 0); x <= std::min(px(x1), image_.width() - 1); ++x) {
      if (image_.pixelColor(x, py(y)).alpha() < threshold) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) return {0, 0};
    return {area_.x() + first / scale_, area_.x() + (last + 1) / scale_};
  }
  const QImage& image() const { return image_; }

 private:
  int px(double x) const { return static_cast<int>(std::floor((x - area_.x()) * scale_)); }
  int py(double y) const { return static_cast<int>(std::floor((area_.y() + area_.height() - y) * scale_)); }

  QRectF area_;
  double scale_;
  QImage image_;
};

}  // namespace trimvane::test
