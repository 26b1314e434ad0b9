#include "artwork/Toolkit.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <numbers>
#include <vector>

namespace trimvane::artwork {

namespace {

// The size the legend face is set at before a legend is scaled into its box.
constexpr double kFaceSize = 64;

constexpr const char* kLegendFamily = "DejaVu Sans";
constexpr const char* kLegendFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr int kGradientPlaces = 256;
using GradientTable = std::array<QRgb, kGradientPlaces>;

// The gradient's premultiplied colour at kGradientPlaces evenly spaced
// places from 0 to 1: interpolated between neighbouring stops in sRGB, the
// first stop's colour before it and the last one's beyond it.
GradientTable gradientTable(Gradient gradient) {
  GradientTable table{};
  if (gradient.empty()) return table;
  std::size_t k = 0;
  for (int i = 0; i < kGradientPlaces; ++i) {
    const double t = static_cast<double>(i) / (kGradientPlaces - 1);
    while (k + 1 < gradient.size() && gradient[k + 1].at <= t) ++k;
    Rgba c = gradient[k].colour;
    if (t > gradient[k].at && k + 1 < gradient.size()) {
      const GradientStop& a = gradient[k];
      const GradientStop& b = gradient[k + 1];
      const double f = (t - a.at) / (b.at - a.at);
      c = {a.colour.r + (b.colour.r - a.colour.r) * f, a.colour.g + (b.colour.g - a.colour.g) * f,
           a.colour.b + (b.colour.b - a.colour.b) * f, a.colour.a + (b.colour.a - a.colour.a) * f};
    }
    auto byte = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
    table[static_cast<std::size_t>(i)] = qRgba(byte(c.r * c.a), byte(c.g * c.a), byte(c.b * c.a), byte(c.a));
  }
  return table;
}

// The radial gradient's colours by squared place: entry j holds the colour
// at place sqrt(j / (kSquaredPlaces - 1)).
constexpr int kSquaredPlaces = 4096;
using SquaredTable = std::array<QRgb, kSquaredPlaces>;

SquaredTable squaredTable(const GradientTable& table) {
  SquaredTable squared{};
  std::size_t j = 0;
  for (std::size_t i = 0; i < table.size() && j < squared.size(); ++i) {
    // Places that round to i reach up to (i + 0.5) / 255.
    const double upper = (static_cast<double>(i) + 0.5) / (kGradientPlaces - 1);
    const double last = upper * upper * (kSquaredPlaces - 1);
    for (; j < squared.size() && static_cast<double>(j) < last; ++j) squared[j] = table[i];
  }
  for (; j < squared.size(); ++j) squared[j] = table.back();
  return squared;
}

// A premultiplied colour times a coverage from 0 to 255 (rounded as Qt does).
QRgb scaled(QRgb colour, unsigned coverage) {
  unsigned redBlue = (colour & 0xff00ffu) * coverage;
  redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  unsigned alphaGreen = ((colour >> 8) & 0xff00ffu) * coverage;
  alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return alphaGreen | redBlue;
}

// A text laid out in the legend face at kFaceSize pixels per em: its glyphs
// on one baseline through the origin (y downwards, as glyphs are drawn) and
// the box their ink covers.
struct SetText {
  QGlyphRun run;
  QRectF ink;
  double advance = 0;  // from the origin to the pen after the last glyph
};

SetText setText(const QRawFont& face, const QString& text, double spacing) {
  SetText out;
  const QList<quint32> glyphs = face.glyphIndexesForString(text);
  const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  QPointF pen(0, 0);
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    positions.append(pen);
    out.ink |= face.boundingRect(glyphs[i]).translated(pen);
    if (i < advances.size()) pen += advances[i];
    if (i + 1 < glyphs.size()) pen.rx() += spacing;
  }
  out.advance = pen.x();
  out.run.setRawFont(face);
  out.run.setGlyphIndexes(glyphs);
  out.run.setPositions(positions);
  return out;
}

}  // namespace

// The legend face, taken once for the application: at kFaceSize for laying
// out and measuring, and at the whole pixel size nearest to each legend's
// for drawing. Qt keeps a few rasterised glyph sets per size and transform; with
// one size for every legend, the panels' score of sizes and turns would
// push each other out of them on every paint.
struct Canvas::Face {
  QRawFont raw = legendFace();
  std::map<int, QRawFont> bySize;

  const QRawFont& atSize(int pixels) {
    auto found = bySize.find(pixels);
    if (found == bySize.end()) found = bySize.emplace(pixels, legendFace(pixels)).first;
    return found->second;
  }
};

namespace {

// The whole device in device pixels, where the painter's device coordinates
// put it: for a widget painted into its window's backing store that is
// offset by the widget's place in the window, and scaled by the pixel ratio.
QRect deviceRect(QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (device == nullptr) return {};
  const double ratio = device->devicePixelRatio();
  const int type = device->devType();
  // Images and pixmaps count their own pixels; other devices count logical
  // units.
  const double perUnit = (type == QInternal::Image || type == QInternal::Pixmap) ? ratio : 1.0;
  const QRectF logical(0, 0, device->width() / perUnit, device->height() / perUnit);
  painter.save();
  painter.resetTransform();
  const QTransform base = painter.deviceTransform();
  painter.restore();
  return base.mapRect(logical).toAlignedRect();
}

// A gradient's place t (0 at its start, 1 at its end) as a function of the
// point p: linear, t = (p - a) . (b - a) / |b - a|^2; radial, t = |p - a| / r.
struct Shading {
  bool radial;
  QPointF a, b;
  double radius;
};

// Fills `area` with a gradient, worked out per device pixel within the
// area's antialiased coverage and laid onto the device as one image: as
// sharp as the device, and without Qt's gradient blending, which hands every
// fill of more than a few dozen spans to its thread pool and, for areas as
// small as these, pays more for the hand-over than it gains.
void shade(QPainter& painter, const QPainterPath& area, Gradient gradient, const Shading& shading) {
  const QTransform toDevice = painter.deviceTransform();
  QRect box = toDevice.mapRect(area.boundingRect()).toAlignedRect() & deviceRect(painter);
  if (painter.hasClipping()) box &= toDevice.mapRect(painter.clipBoundingRect()).toAlignedRect();
  bool invertible = false;
  const QTransform toDesign = toDevice.inverted(&invertible);
  if (box.isEmpty() || !invertible) return;

  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter coverage(&image);
    coverage.setRenderHint(QPainter::Antialiasing, true);
    coverage.setWorldTransform(toDevice * QTransform::fromTranslate(-box.x(), -box.y()));
    coverage.fillPath(area, Qt::white);
  }

  const GradientTable table = gradientTable(gradient);
  SquaredTable bySquare{};
  if (shading.radial) bySquare = squaredTable(table);
  constexpr double kLast = kGradientPlaces - 1;
  const QPointF axis = shading.b - shading.a;
  const double axis2 = QPointF::dotProduct(axis, axis);
  for (int y = 0; y < box.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Pixel centres of the row relative to the gradient's start, one step
    // per pixel.
    const QPointF first = toDesign.map(QPointF(box.x() + 0.5, box.y() + y + 0.5)) - shading.a;
    const QPointF step = toDesign.map(QPointF(box.x() + 1.5, box.y() + y + 0.5)) - shading.a - first;
    if (shading.radial) {
      // Looked up by the squared distance, which saves a square root per
      // pixel; single precision is ample for a place among 256.
      const auto x0 = static_cast<float>(first.x()), y0 = static_cast<float>(first.y());
      const auto dx = static_cast<float>(step.x()), dy = static_cast<float>(step.y());
      const auto toSquared =
          static_cast<float>(shading.radius > 0 ? (kSquaredPlaces - 1) / (shading.radius * shading.radius) : 0);
      for (int x = 0; x < box.width(); ++x) {
        const unsigned covered = line[x] >> 24;
        if (covered == 0) continue;
        const float px = x0 + dx * static_cast<float>(x), py = y0 + dy * static_cast<float>(x);
        const float squared = shading.radius > 0 ? (px * px + py * py) * toSquared : float(kSquaredPlaces);
        const QRgb colour =
            squared >= kSquaredPlaces - 1 ? table.back() : bySquare[static_cast<std::size_t>(squared + 0.5f)];
        line[x] = covered == 255 ? colour : scaled(colour, covered);
      }
    } else {
      double place = 0, placeStep = 0;
      if (axis2 > 0) {
        place = QPointF::dotProduct(first, axis) / axis2 * kLast;
        placeStep = QPointF::dotProduct(step, axis) / axis2 * kLast;
      }
      for (int x = 0; x < box.width(); ++x, place += placeStep) {
        const unsigned covered = line[x] >> 24;
        if (covered == 0) continue;
        const double clamped = place < 0 ? 0 : (place > kLast ? kLast : place);
        const QRgb colour = table[static_cast<std::size_t>(clamped + 0.5)];
        line[x] = covered == 255 ? colour : scaled(colour, covered);
      }
    }
  }

  painter.save();
  painter.resetTransform();
  const QTransform ratio = painter.deviceTransform();
  if (!ratio.isIdentity()) painter.setWorldTransform(ratio.inverted());
  painter.drawImage(box.topLeft(), image);
  painter.restore();
}

}  // namespace

QColor Rgba::color() const {
  QColor colour;
  colour.setRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
  return colour;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// ---- Path ------------------------------------------------------------------

Path::Path(Qt::FillRule rule) { path_.setFillRule(rule); }

Path& Path::moveTo(double x, double y) {
  path_.moveTo(x, y);
  return *this;
}

Path& Path::lineTo(double x, double y) {
  path_.lineTo(x, y);
  return *this;
}

Path& Path::curveTo(double x, double y, double c1x, double c1y, double c2x, double c2y) {
  path_.cubicTo(c1x, c1y, c2x, c2y, x, y);
  return *this;
}

Path& Path::close() {
  path_.closeSubpath();
  return *this;
}

Path& Path::rect(const Box& box) {
  path_.addRect(box.rect());
  return *this;
}

Path& Path::roundedRect(const Box& box, double radius) {
  path_.addRoundedRect(box.rect(), radius, radius);
  return *this;
}

Path& Path::oval(const Box& box) {
  path_.addEllipse(box.rect());
  return *this;
}

Path& Path::polygon(std::initializer_list<QPointF> points) {
  return polygon(std::span<const QPointF>(points.begin(), points.size()));
}

Path& Path::polygon(std::span<const QPointF> points) {
  if (points.empty()) return *this;
  path_.moveTo(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) path_.lineTo(points[i]);
  path_.closeSubpath();
  return *this;
}

Path& Path::line(QPointF a, QPointF b) {
  path_.moveTo(a);
  path_.lineTo(b);
  return *this;
}

Path& Path::add(const QPainterPath& path, const QTransform& transform) {
  const Qt::FillRule rule = path_.fillRule();
  path_.addPath(transform.isIdentity() ? path : transform.map(path));
  path_.setFillRule(rule);
  return *this;
}

Path Path::turned(QPointF centre, double degrees) const {
  QTransform turn;
  turn.translate(centre.x(), centre.y());
  turn.rotateRadians(radians(degrees));
  turn.translate(-centre.x(), -centre.y());
  Path out(path_.fillRule());
  out.add(path_, turn);
  return out;
}

// ---- Canvas ----------------------------------------------------------------

Canvas::Canvas(QPainter& painter, QSizeF design, double scaleX, double scaleY, double offsetX, double offsetY)
    : painter_(&painter), active_(painter.isActive()) {
  if (!active_) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::NoBrush);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Offsets in view units, then the scale, then y turned upwards within the
  // design rect.
  painter.translate(offsetX, offsetY);
  painter.scale(scaleX, scaleY);
  painter.translate(0, design.height());
  painter.scale(1, -1);
}

Canvas::~Canvas() {
  if (active_) painter_->restore();
}

Canvas::Face* Canvas::face() {
  // One for the application: making the faces costs more than a live
  // layer's whole paint. Let go with the application, as fonts may not
  // outlive it.
  static std::unique_ptr<Face> shared;
  if (!shared) {
    QCoreApplication* app = QGuiApplication::instance();
    if (app == nullptr) return nullptr;
    shared = std::make_unique<Face>();
    QObject::connect(app, &QObject::destroyed, [] { shared.reset(); });
  }
  return shared->raw.isValid() ? shared.get() : nullptr;
}

bool Canvas::showsAny(const QRectF& area) const {
  if (!painter_->hasClipping()) return true;
  // A device pixel of antialiasing either side.
  const QRectF onDevice = painter_->deviceTransform().mapRect(area).adjusted(-1, -1, 1, 1);
  const QRectF clip = painter_->deviceTransform().mapRect(painter_->clipBoundingRect());
  return onDevice.intersects(clip);
}

void Canvas::fill(const Path& path, const Rgba& colour) {
  if (!active_ || !showsAny(path.qt().controlPointRect())) return;
  painter_->fillPath(path.qt(), colour.color());
}

void Canvas::stroke(const Path& path, const Rgba& colour, const Stroke& stroke) {
  // Joins reach out by up to half the width times the miter limit.
  const double reach = stroke.width * std::max(1.0, stroke.miterLimit) / 2;
  if (!active_ || !showsAny(path.qt().controlPointRect().adjusted(-reach, -reach, reach, reach))) return;
  QPen pen(colour.color(), stroke.width, Qt::SolidLine, stroke.cap, stroke.join);
  pen.setMiterLimit(stroke.miterLimit);
  pen.setCosmetic(false);
  painter_->strokePath(path.qt(), pen);
}

void Canvas::fillLinear(const Path& area, Gradient gradient, QPointF from, QPointF to) {
  if (active_) shade(*painter_, area.qt(), gradient, {false, from, to, 0});
}

void Canvas::fillRadial(const Path& area, Gradient gradient, QPointF centre, double radius) {
  if (active_) shade(*painter_, area.qt(), gradient, {true, centre, centre, radius});
}

void Canvas::fillCopy(const Path& face, const Rgba& colour) {
  if (!active_ || !showsAny(face.qt().controlPointRect())) return;
  // Qt's source mode writes only the pixels the fill covers, so the copy
  // stays within the face instead of clearing the rest of the canvas.
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->fillPath(face.qt(), colour.color());
  painter_->restore();
}

void Canvas::clip(const Path& path) {
  if (!active_) return;
  painter_->setClipPath(path.qt(), Qt::IntersectClip);
}

void Canvas::legend(const Legend& given, const Rgba& colour) {
  if (!active_ || given.h <= 0) return;
  // A thickened legend's glyphs fill the box less half the outline on each
  // side.
  Legend legend = given;
  if (legend.weight > 0) {
    legend.x += legend.weight / 2;
    legend.y += legend.weight / 2;
    legend.w = std::max(0.0, legend.w - legend.weight);
    legend.h -= legend.weight;
    if (legend.h <= 0) return;
  }
  Face* face = this->face();
  if (face == nullptr) return;
  const QString text = QString::fromUtf8(legend.text);
  SetText set = setText(face->raw, text, 0);
  if (legend.weight > 0) {
    // Drawn as outlines: fitted by the outlines' own extent, which the
    // face's glyph boxes only approximate.
    QRectF ink;
    const QList<quint32> glyphs = set.run.glyphIndexes();
    const QList<QPointF> positions = set.run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
      ink |= face->raw.pathForGlyph(glyphs[i]).translated(positions[i]).boundingRect();
    }
    set.ink = ink;
  }
  if (set.ink.isEmpty()) return;

  double scaleX = legend.h / set.ink.height();
  const double scaleY = scaleX;
  const qsizetype glyphs = set.run.glyphIndexes().size();
  if (legend.fit == Fit::Spaced && glyphs > 1 && legend.w > 0) {
    const double spacing = (legend.w / scaleX - set.ink.width()) / static_cast<double>(glyphs - 1);
    set = setText(face->raw, text, spacing);
  }
  if (legend.fit != Fit::Height && legend.w > 0) scaleX = legend.w / set.ink.width();

  // Glyph space (y downwards) onto the upright ink box at the origin (y
  // upwards), turned; then moved so the turned box's lower-left corner is
  // the legend's corner.
  QTransform place;
  place.rotateRadians(radians(legend.angle));
  place.scale(scaleX, -scaleY);
  place.translate(-set.ink.left(), -set.ink.bottom());
  const QRectF turnedInk = place.mapRect(set.ink);
  place = place * QTransform::fromTranslate(legend.x - turnedInk.left(), legend.y - turnedInk.top());
  if (legend.weight > 0)
    drawOutlined(set.run, place, colour, legend.weight);
  else
    drawRun(set.run, place, colour);
}

void Canvas::drawOutlined(const QGlyphRun& run, const QTransform& place, const Rgba& colour, double weight) {
  const QRawFont face = run.rawFont();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  QPainterPath outline;
  outline.setFillRule(Qt::WindingFill);
  for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
    outline.addPath(face.pathForGlyph(glyphs[i]).translated(positions[i]));
  }
  const QPainterPath placed = place.map(outline);
  painter_->fillPath(placed, colour.color());
  QPen pen(colour.color(), weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter_->strokePath(placed, pen);
}

void Canvas::textInBox(const char* text, const Box& box, double size, const Rgba& colour) {
  if (!active_ || size <= 0) return;
  Face* face = this->face();
  if (face == nullptr) return;
  const QRawFont& raw = face->raw;
  const double k = size / kFaceSize;
  const SetText set = setText(raw, QString::fromUtf8(text), 0);
  const double ascent = raw.ascent() * k;
  const double lineHeight = (raw.ascent() + raw.descent() + raw.leading()) * k;
  // The line stands centred in the box by its height; the baseline is an
  // ascent below the line's top.
  const double lineBottom = box.y + (box.h - lineHeight) / 2;
  const double baseline = lineBottom + lineHeight - ascent;
  const double left = box.x + (box.w - set.advance * k) / 2;

  QTransform place;
  place.translate(left, baseline);
  place.scale(k, -k);
  painter_->save();
  painter_->setClipRect(box.rect(), Qt::IntersectClip);
  drawRun(set.run, place, colour);
  painter_->restore();
}

void Canvas::drawRun(const QGlyphRun& run, const QTransform& place, const Rgba& colour) {
  // `run` is laid out at kFaceSize; it is drawn in the face at the size it
  // comes out at (in design units), the rest of the scale left to `place`.
  const double designSize = kFaceSize * std::sqrt(std::abs(place.determinant()));
  const int pixels = std::clamp(static_cast<int>(std::lround(designSize)), 1, 1024);
  const QRawFont& sized = face()->atSize(pixels);
  const double toFace = kFaceSize / pixels;
  QGlyphRun drawn = run;
  QList<QPointF> positions = run.positions();
  for (QPointF& p : positions) p /= toFace;
  drawn.setRawFont(sized);
  drawn.setPositions(positions);
  painter_->save();
  painter_->setWorldTransform(QTransform::fromScale(toFace, toFace) * place, true);
  painter_->setPen(colour.color());
  painter_->drawGlyphRun(QPointF(0, 0), drawn);
  painter_->restore();
}

Canvas::Saved::Saved(Canvas& canvas) : canvas_(canvas) {
  if (canvas_.active_) canvas_.painter_->save();
}

Canvas::Saved::~Saved() {
  if (canvas_.active_) canvas_.painter_->restore();
}

Canvas::Turn::Turn(Canvas& canvas, QPointF centre, double degrees) : Saved(canvas) {
  if (!canvas_.active_) return;
  QPainter& painter = *canvas_.painter_;
  painter.translate(centre);
  QTransform turn;
  turn.rotateRadians(radians(degrees));
  painter.setWorldTransform(turn, true);
}

Canvas::Moved::Moved(Canvas& canvas, QPointF origin) : Saved(canvas) {
  if (canvas_.active_) canvas_.painter_->translate(origin);
}

Canvas::Layer::Layer(Canvas& canvas, const Box& bounds, double opacity) : canvas_(canvas), opacity_(opacity) {
  if (!canvas_.active_) return;
  if (!canvas_.showsAny(bounds.rect())) {
    // Outside the clip: nothing painted in the scope can show, so nothing
    // is painted at all.
    canvas_.active_ = false;
    skipped_ = true;
    return;
  }
  outer_ = canvas_.painter_;
  const QTransform toDevice = outer_->deviceTransform();
  deviceRect_ = toDevice.mapRect(bounds.rect()).toAlignedRect() & deviceRect(*outer_);
  if (deviceRect_.isEmpty()) {
    // Nothing of it can show: paint into a layer that is never composited.
    deviceRect_ = QRect(0, 0, 1, 1);
    opacity_ = 0;
  }
  image_ = std::make_unique<QImage>(deviceRect_.size(), QImage::Format_ARGB32_Premultiplied);
  image_->fill(Qt::transparent);
  painter_ = std::make_unique<QPainter>(image_.get());
  painter_->setRenderHints(outer_->renderHints());
  painter_->setWorldTransform(toDevice * QTransform::fromTranslate(-deviceRect_.x(), -deviceRect_.y()));
  canvas_.painter_ = painter_.get();
}

Canvas::Layer::~Layer() {
  if (skipped_) canvas_.active_ = true;
  if (outer_ == nullptr) return;
  painter_->end();
  canvas_.painter_ = outer_;
  if (opacity_ <= 0) return;
  outer_->save();
  outer_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  outer_->setOpacity(outer_->opacity() * opacity_);
  // Back to device pixels, so the layer lands pixel for pixel where it was
  // painted.
  outer_->resetTransform();
  const QTransform ratio = outer_->deviceTransform();
  if (!ratio.isIdentity()) outer_->setWorldTransform(ratio.inverted());
  outer_->drawImage(deviceRect_.topLeft(), *image_);
  outer_->restore();
}

// ---- Legend face -----------------------------------------------------------

QRawFont legendFace(int pixelSize) {
  if (QGuiApplication::instance() == nullptr) return {};
  // The file is registered once; Qt keeps the font engines for the life of
  // the application, so taking the face from there on each call is cheap and
  // nothing of it outlives the application.
  static bool registered = false;
  if (!registered) {
    registered = true;
    if (QFile::exists(QString::fromLatin1(kLegendFile))) {
      QFontDatabase::addApplicationFont(QString::fromLatin1(kLegendFile));
    }
  }
  QFont font(QString::fromLatin1(kLegendFamily));
  font.setPixelSize(pixelSize > 0 ? pixelSize : static_cast<int>(kFaceSize));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  return QRawFont::fromFont(font);
}

}  // namespace trimvane::artwork
