#pragma once

// The clickable picture of a controller's front panel, shared by both
// models' views (KelmView, VornView).
//
// A device page creates the view of its model and lays it out:
//   auto* panel = new KelmView(page);          // becomes KelmPanel::View
// It paints the picture scaled uniformly into its bounds and centred: the
// panel colour and the static layer from a picture kept per view size and
// device-pixel ratio, the live layer from the panel state. Writers of the
// state ask for a redraw through KelmPanel::Redraw() (SetFaderPosition and
// SetHighlight do it themselves); the view then redraws only where the
// state changed since the last request. A click on a control posts
// "zlv.EventKeyButtonClicked" with "Result" = the control's VectorElementPtr;
// a drag on a fader cap writes the dragged fader of Shared::CurrentDevice's
// active fader unit, whose "zlv.EventKeyFaderPositionChanged" the page turns
// into KelmPanel::SetFaderPosition.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "panel/PanelArtwork.h"
#include "panel/VectorElement.h"
#include "panelstate/PanelState.h"

class QPainter;

namespace trimvane {

// What tells one model's panel picture from the other's.
struct PanelModel {
  double DesignWidth;
  double DesignHeight;
  QColor Background;  // shows wherever the layers paint nothing
  // The clickable controls in hit order, the same objects for the process.
  const std::vector<VectorElementPtr>& (*Elements)();
  // The fader hit rectangles in hit order: fader number and left edge.
  struct FaderSpot {
    std::uint8_t ID;
    double x;
  };
  std::array<FaderSpot, 8> Faders;
  // Design y of a cap at raw 2048.
  double FaderCentreY;
  // The model's panel state by fader index 0..7 and by flag name.
  double* (*FaderPositionOf)(int index);
  bool* (*FaderTouchOf)(int index);
  bool* (*Flag)(std::string_view name);
};

class PanelView : public QWidget, public PanelStateView {
  Q_OBJECT

 public:
  // Fader hit rectangles: bottom-left corner at the cap's design y.
  static constexpr double FaderWidth = 23.75;
  static constexpr double FaderHeight = 48.2;

  // The clickable controls in hit order, and the fader rectangles as they
  // stood when the latest drag began (or at construction).
  std::vector<VectorElementPtr> lsVectorElements;
  std::vector<VectorElementPtr> lsVectorFaders;
  // Fader 1..8 being dragged, 0 for none; and its raw position when the drag
  // began.
  std::uint8_t currentFaderDrag = 0;
  double currentFaderStart = 0;

  // The transform of the latest paint (scale 1 and no offset before the
  // first): design point (x, y) is at (DrawOffsetX + x * DrawScale,
  // DrawOffsetY + y * DrawScale) measured from the view's bottom-left
  // corner, y up.
  double DrawScale() const { return drawScale_; }
  double DrawOffsetX() const { return drawOffsetX_; }
  double DrawOffsetY() const { return drawOffsetY_; }

  const PanelModel& Model() const { return model_; }

  // Replaces the drawing of the two layers, and redraws.
  void SetArtwork(PanelArtwork artwork);
  const PanelArtwork& Artwork() const { return artwork_; }

  void BuildElements();
  // Refills lsVectorFaders from the current cap positions.
  void BuildFaderElements();

  // The whole picture at the view's current size: the panel colour over the
  // whole view, then the static and the live layer. Sets the transform. What
  // lies outside the painter's clip is left alone.
  //
  // The view keeps, for its size and the painter's device-pixel ratio, the
  // static picture (panel colour and static layer), painted once, and the
  // whole picture over it together with the live state it shows; a paint
  // redraws in the whole picture only what the state changed since, and
  // copies it out. A size or ratio of its own paints both anew. Without
  // the artwork's live areas the live layer is painted anew on every paint.
  void Paint(QPainter& painter);

  // Compares the panel state with what it was at the last request and asks
  // for a redraw of the parts of the view the differences touch.
  void PanelStateChanged() override;
  // The part of the view (device-independent pixels, y down) that the
  // design box (y up) covers at the view's size, antialiasing included.
  QRect ViewRect(const QRectF& designBox) const;

  // A click at a point in widget coordinates (Qt's: y down): the first
  // control whose outline holds it is announced; nothing else happens.
  void Click(QPointF widgetPoint);
  // A drag: its phase, where it began and where the pointer is now, in
  // widget coordinates. The phase Began picks the fader under the start
  // point; every phase then moves the picked fader by the vertical distance.
  enum class PanPhase { Began, Changed, Ended };
  void Pan(PanPhase phase, QPointF start, QPointF current);

  // The design point under a widget point with the latest transform.
  QPointF DesignPoint(QPointF widgetPoint) const;

  QSize sizeHint() const override;

 protected:
  explicit PanelView(const PanelModel& model, QWidget* parent);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Fit {
    double scale, offsetX, offsetY;
  };
  Fit FitTo(QSizeF size) const;
  bool TransformUsable() const;
  // The panel colour and the static layer at the view's size and `ratio`.
  const QImage& StaticPicture(double ratio);
  // The whole picture at the view's size and `ratio`, brought up to the
  // live state as it is now by redrawing what changed since it was drawn.
  const QImage& LivePicture(double ratio);
  // Paints the live layer over the static picture, within `painter`'s clip.
  void PaintLayers(QPainter& painter, const QImage& staticPicture);

  // The live state as it was at some moment, in the order of the artwork's
  // areas.
  struct LiveState {
    std::vector<bool> flags;
    std::vector<double> angles;
    std::vector<std::pair<double, bool>> caps;
    // Takes the state as it is now.
    void Take(const artwork::LiveAreas* areas);
    // The parts of `view` whose picture differs between the state taken
    // and the state now; takes the state now.
    QRegion Changes(const artwork::LiveAreas& areas, const PanelView& view);
  };

  const PanelModel& model_;
  PanelArtwork artwork_;
  double drawScale_ = 1.0;
  double drawOffsetX_ = 0.0;
  double drawOffsetY_ = 0.0;
  // The mouse: pressed at pressPoint_; panning once it moved the drag
  // distance.
  bool pressed_ = false;
  bool panning_ = false;
  QPointF pressPoint_;
  // The static picture, the whole picture over it, and the size and ratio
  // both were painted for.
  QImage staticPicture_;
  QImage livePicture_;
  QSize pictureSize_;
  double pictureRatio_ = 0;
  // The live state at the last redraw request, and the one the whole
  // picture shows.
  LiveState requested_;
  LiveState pictured_;
};

// A stand-in drawing of a model's panel from the view's own tables: control
// outlines and fader slots, lit controls and fader caps from the panel state.
PanelArtwork OutlineArtwork(const PanelModel& model);

}  // namespace trimvane
