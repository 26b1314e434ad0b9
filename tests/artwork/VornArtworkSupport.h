#pragma once

// What the second model's drawing tests share, beyond the colour checks of
// every drawing test: an image of the 801 x 651 design at scale 2, a pixel by
// design coordinates, the painter state a layer must give back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "QtTestSupport.h"
#include "artwork/ArtworkTestSupport.h"

namespace trimvane::test {

// Legends need the application; the view tests need widgets.
[[maybe_unused]] inline ::testing::Environment* const g_vornQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);

constexpr double kVornScale = 2;

inline const QColor kBlack(0, 0, 0);
inline const QColor kWhite(255, 255, 255);

// The picture `paint` makes on an image of the design at scale 2 over
// `background`.
inline QImage vornImage(const std::function<void(QPainter&)>& paint, QColor background = Qt::transparent) {
  QImage image(static_cast<int>(801 * kVornScale), static_cast<int>(651 * kVornScale),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  QPainter painter(&image);
  paint(painter);
  return image;
}

// The pixel under design point (x, y) (y upwards) of such an image.
inline QColor at(const QImage& image, double x, double y) {
  return image.pixelColor(static_cast<int>(std::floor(x * kVornScale)),
                          static_cast<int>(std::floor((651 - y) * kVornScale)));
}

// The brightest pixel of the 3 x 3 around design point (x, y): thin lines
// need not fall on whole pixels.
inline QColor brightestAround(const QImage& image, double x, double y) {
  const int cx = static_cast<int>(std::floor(x * kVornScale)), cy = static_cast<int>(std::floor((651 - y) * kVornScale));
  QColor best(0, 0, 0, 0);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor c = image.pixelColor(cx + dx, cy + dy);
      if (c.alpha() + c.lightness() > best.alpha() + best.lightness()) best = c;
    }
  return best;
}

// What a layer must leave as it found it.
struct PainterState {
  QTransform transform;
  QPainter::CompositionMode mode;
  QBrush brush;
  QPen pen;
  bool clipping;
  double opacity;
  bool operator==(const PainterState&) const = default;
};
inline PainterState stateOf(const QPainter& p) {
  return {p.worldTransform(), p.compositionMode(), p.brush(), p.pen(), p.hasClipping(), p.opacity()};
}

}  // namespace trimvane::test
