#pragma once

// The small drawing toolkit both panel pictures are painted with, over
// QPainter.
//
// Coordinates are the picture's design coordinates: origin at the bottom
// left, x to the right, y upwards, in design units. A Canvas maps them onto
// the painter so that the design rect (0, 0, width, height) lands on the
// painter rect (offsetX, offsetY, width * scaleX, height * scaleY); y is
// turned over on the way, since QPainter counts y downwards.
//
// The defaults are those of the pictures' own drawing model, not Qt's:
//   - fills use the non-zero winding rule (Path(Qt::OddEvenFill) where a
//     shape says even-odd);
//   - strokes use the butt cap, the miter join and a miter limit of 10, the
//     limit being the ratio of miter length to line width beyond which the
//     join is bevelled (Stroke{...} says otherwise where a shape does);
//   - gradients extend at both ends: the first colour before the start, the
//     last beyond the end, so a gradient fills all of the area it is given;
//   - antialiasing is on.
//
// Nothing of a picture is kept between paints: every path, colour and
// gradient is made on the call that paints it; only the legend face is
// loaded once for the application. A painter's clip is honoured early: what
// lies wholly outside it is not drawn at all. Legends are set as text (glyph runs), so Qt
// rasterises their glyphs at the device's resolution, or draws them as
// outlines when they are large.
//
//   Canvas canvas(painter, {1148, 633}, s, s, dx, dy);
//   if (!canvas) return;                       // inactive painter
//   canvas.fill(Path().roundedRect({75.03, 56.5, 38.25, 24.1}, 4.2), kWhite);
//   canvas.stroke(Path().oval({86, 168, 8.5, 8.5}), kGrey, Stroke{0.71});
//   { Canvas::Turn turn(canvas, {944.95, 227.05}, angleDegrees); ... }
//   canvas.legend({"Mute", 67.59, 119.93, 19.34, 5.78}, kGrey);
//
// A panel view passes its centring offsets as they are: for a centred
// picture the offset from the view's top equals the one from its bottom. A
// view point (px, py) (y downwards) is the design point
// ((px - offsetX) / scaleX, height - (py - offsetY) / scaleY).

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <initializer_list>
#include <memory>
#include <span>

class QGlyphRun;
class QImage;

namespace trimvane::artwork {

// A colour as red, green, blue and alpha from 0 to 1 (sRGB).
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
  QColor color() const;
};

// A box by its lower-left corner and its size, in design units.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  QRectF rect() const { return {x, y, w, h}; }
  QPointF centre() const { return {x + w / 2, y + h / 2}; }
};

// How a path is stroked.
struct Stroke {
  double width = 1;
  Qt::PenCapStyle cap = Qt::FlatCap;
  Qt::PenJoinStyle join = Qt::SvgMiterJoin;  // Qt's miter join that turns to a bevel beyond the limit
  double miterLimit = 10;

  // Round cap and round join, as the icons and knob grips are drawn.
  static Stroke round(double width) { return {width, Qt::RoundCap, Qt::RoundJoin, 10}; }
};

// One colour stop of a gradient, at a location from 0 to 1.
struct GradientStop {
  double at;
  Rgba colour;
};
using Gradient = std::span<const GradientStop>;

// Degrees (counter-clockwise positive) to radians, as angle x pi / 180.
double radians(double degrees);

// A path in design coordinates. Curves take the end point first and then the
// two control points. Every closed shape (rect, oval, polygon) starts a
// sub-path of its own.
class Path {
 public:
  explicit Path(Qt::FillRule rule = Qt::WindingFill);

  Path& moveTo(double x, double y);
  Path& lineTo(double x, double y);
  Path& curveTo(double x, double y, double c1x, double c1y, double c2x, double c2y);
  Path& close();

  Path& rect(const Box& box);
  Path& roundedRect(const Box& box, double radius);
  Path& oval(const Box& box);
  // A closed polygon through the points.
  Path& polygon(std::initializer_list<QPointF> points);
  Path& polygon(std::span<const QPointF> points);
  // An open line from a to b.
  Path& line(QPointF a, QPointF b);
  // Another path, mapped through a transform.
  Path& add(const QPainterPath& path, const QTransform& transform = {});

  // The same path turned by `degrees` about `centre` (counter-clockwise).
  Path turned(QPointF centre, double degrees) const;

  const QPainterPath& qt() const { return path_; }

 private:
  QPainterPath path_;
};

// What the legend face sets a text into.
enum class Fit {
  Box,      // the text's ink box fills the given width and height exactly
  Spaced,   // the height is filled; the glyphs keep their proportions and the
            // room left over in the width goes between them evenly
  Height,   // the height is filled; the width follows the face (width unused)
};

// A legend: a text whose ink box, once turned by `angle` degrees
// (counter-clockwise), has its lower-left corner at (x, y). `w` and `h` are
// the ink box's size before the turn.
// `weight` thickens every stroke of the glyphs by that many design units
// (an outline of that width drawn around them), for a heavier cut than the
// face's own; the ink box, outline included, stays the given one.
struct Legend {
  const char* text;
  double x, y, w, h;
  double angle = 0;
  Fit fit = Fit::Box;
  double weight = 0;
};

// Maps design coordinates onto a painter for the length of one draw call;
// the painter's state is saved on construction and restored on destruction,
// so a call leaves the painter as it found it. An inactive painter gives an
// inactive canvas (false), on which every operation does nothing.
class Canvas {
 public:
  Canvas(QPainter& painter, QSizeF design, double scaleX, double scaleY, double offsetX, double offsetY);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  explicit operator bool() const { return active_; }

  void fill(const Path& path, const Rgba& colour);
  void stroke(const Path& path, const Rgba& colour, const Stroke& stroke);
  // Fills `area` with a linear gradient from `from` to `to`. Gradients are
  // interpolated between their stops in sRGB and worked out per device pixel.
  void fillLinear(const Path& area, Gradient gradient, QPointF from, QPointF to);
  // Fills `area` with a radial gradient about `centre`, from radius 0 to
  // `radius`.
  void fillRadial(const Path& area, Gradient gradient, QPointF centre, double radius);
  // Copy blend: within `face` the colour replaces what lies underneath
  // (alpha included) instead of being laid over it; outside the face nothing
  // changes.
  void fillCopy(const Path& face, const Rgba& colour);

  // A legend in the legend face.
  void legend(const Legend& legend, const Rgba& colour);
  // One line of text at `size` design units, centred horizontally in `box`
  // and centred vertically by its line height, clipped to the box.
  void textInBox(const char* text, const Box& box, double size, const Rgba& colour);

  // Adds `path` to the clip until the enclosing Saved (or Turn) ends.
  void clip(const Path& path);

  QPainter& painter() { return *painter_; }

  // Saves the painter state and restores it at the end of the scope.
  class Saved {
   public:
    explicit Saved(Canvas& canvas);
    ~Saved();
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

   protected:
    Canvas& canvas_;
  };

  // Within the scope, the origin is `centre` and the axes are turned by
  // `degrees` counter-clockwise (converted as degrees x pi / 180; neither
  // wrapped nor clamped).
  class Turn : public Saved {
   public:
    Turn(Canvas& canvas, QPointF centre, double degrees);
  };

  // Within the scope, the origin is moved to `origin`.
  class Moved : public Saved {
   public:
    Moved(Canvas& canvas, QPointF origin);
  };

  // A transparency layer: what is painted within the scope is gathered on a
  // transparent layer of its own and composited onto the canvas as one image
  // when the scope ends, with `opacity`. `bounds` (design units) limits the
  // layer; nothing painted outside it shows.
  class Layer {
   public:
    Layer(Canvas& canvas, const Box& bounds, double opacity = 1);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

   private:
    Canvas& canvas_;
    QPainter* outer_ = nullptr;
    std::unique_ptr<QImage> image_;
    std::unique_ptr<QPainter> painter_;
    QRect deviceRect_;
    double opacity_;
    bool skipped_ = false;  // wholly outside the clip
  };

 private:
  struct Face;
  Face* face();
  // Whether `area` (current coordinates) can show through the painter's
  // clip: a partial redraw skips what lies wholly outside it.
  bool showsAny(const QRectF& area) const;
  void drawRun(const QGlyphRun& run, const QTransform& place, const Rgba& colour);
  void drawOutlined(const QGlyphRun& run, const QTransform& place, const Rgba& colour, double weight);

  QPainter* painter_;
  bool active_;
};

// The legend face: DejaVu Sans from the system's fonts-dejavu-core, loaded
// from its file so that every machine sets the legends alike. Invalid (and
// legends are left out) while no QGuiApplication exists. At `pixelSize`
// pixels per em, or the size legends are laid out at.
QRawFont legendFace(int pixelSize = 0);

}  // namespace trimvane::artwork
