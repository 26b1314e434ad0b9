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

namespace trimvane::test {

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

}  // namespace trimvane::test
