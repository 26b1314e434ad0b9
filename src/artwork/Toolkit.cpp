#include "artwork/Toolkit.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QRadialGradient>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace trimvane::artwork {

namespace {

// The size the legend face is set at before a legend is scaled into its box.
constexpr double kFaceSize = 64;

constexpr const char* kLegendFamily = "DejaVu Sans";
constexpr const char* kLegendFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QGradientStops stopsOf(Gradient gradient) {
  QGradientStops stops;
  stops.reserve(static_cast<qsizetype>(gradient.size()));
  for (const GradientStop& stop : gradient) stops.append({stop.at, stop.colour.color()});
  return stops;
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

// The legend face, taken once per canvas.
struct Canvas::Face {
  QRawFont raw = legendFace();
};

namespace {

// The whole device in device pixels, for bounding a layer.
QRect deviceRect(QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (device == nullptr) return {};
  const int type = device->devType();
  if (type == QInternal::Image || type == QInternal::Pixmap) return {0, 0, device->width(), device->height()};
  const double ratio = device->devicePixelRatio();
  return {0, 0, static_cast<int>(std::ceil(device->width() * ratio)),
          static_cast<int>(std::ceil(device->height() * ratio))};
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
  if (!face_) face_ = std::make_unique<Face>();
  return face_->raw.isValid() ? face_.get() : nullptr;
}

void Canvas::fill(const Path& path, const Rgba& colour) {
  if (!active_) return;
  painter_->fillPath(path.qt(), colour.color());
}

void Canvas::stroke(const Path& path, const Rgba& colour, const Stroke& stroke) {
  if (!active_) return;
  QPen pen(colour.color(), stroke.width, Qt::SolidLine, stroke.cap, stroke.join);
  pen.setMiterLimit(stroke.miterLimit);
  pen.setCosmetic(false);
  painter_->strokePath(path.qt(), pen);
}

void Canvas::fillLinear(const Path& area, Gradient gradient, QPointF from, QPointF to) {
  if (!active_) return;
  QLinearGradient brush(from, to);
  brush.setStops(stopsOf(gradient));
  brush.setSpread(QGradient::PadSpread);  // extends at both ends
  painter_->fillPath(area.qt(), brush);
}

void Canvas::fillRadial(const Path& area, Gradient gradient, QPointF centre, double radius) {
  if (!active_) return;
  QRadialGradient brush(centre, radius, centre);
  brush.setStops(stopsOf(gradient));
  brush.setSpread(QGradient::PadSpread);
  painter_->fillPath(area.qt(), brush);
}

void Canvas::fillCopy(const Path& face, const Rgba& colour) {
  if (!active_) return;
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

void Canvas::legend(const Legend& legend, const Rgba& colour) {
  if (!active_ || legend.h <= 0) return;
  Face* face = this->face();
  if (face == nullptr) return;
  const QString text = QString::fromUtf8(legend.text);
  SetText set = setText(face->raw, text, 0);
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
  drawRun(set.run, place, colour);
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
  painter_->save();
  painter_->setWorldTransform(place, true);
  painter_->setPen(colour.color());
  painter_->drawGlyphRun(QPointF(0, 0), run);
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
  outer_->setWorldTransform(outer_->deviceTransform().inverted());
  outer_->drawImage(deviceRect_.topLeft(), *image_);
  outer_->restore();
}

// ---- Legend face -----------------------------------------------------------

QRawFont legendFace() {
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
  font.setPixelSize(static_cast<int>(kFaceSize));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  return QRawFont::fromFont(font);
}

}  // namespace trimvane::artwork
