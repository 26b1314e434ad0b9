#pragma once

#include <functional>

#include "artwork/LiveAreas.h"

class QPainter;

namespace trimvane {

// The two layers of a panel picture, as the panel view calls them on every
// redraw: first the static layer (flag false: the view has already filled
// its background), then the live layer, which reads the model's panel state
// (panelstate/PanelState.h).
//
// The painter is in the view's own coordinates (Qt's: origin at the top-left
// corner, y down). Each layer puts the design rectangle of its model onto the
// painter rectangle (offsetX, offsetY, designWidth * scaleX,
// designHeight * scaleY) with the design's y turned upwards inside it, so
// design point (x, y) lands at (offsetX + x * scaleX,
// offsetY + (designHeight - y) * scaleY), and leaves the painter's state as
// it found it. The view centres the picture, so offsetY is also the margin
// under it: the same place as offsetY measured upwards from the bottom.
// With flag true the static layer fills the design rectangle with the
// panel's colour first.
//
// The models' drawings plug in here, for example
//   view.SetArtwork({&KelmBackStatic::Draw,
//                    [](QPainter& p, double sx, double sy, double ox, double oy) {
//                      KelmBack::Draw(p, KelmPanel{}, sx, sy, ox, oy);
//                    },
//                    &KelmBack::Areas()});
//
// The static layer reads nothing, so the view paints it once per size and
// device-pixel ratio and keeps the picture. LiveAreas, when given, tell the
// view where the live layer paints each variable of the state, so that a
// change redraws only that part; without them every change redraws the
// whole view.
struct PanelArtwork {
  std::function<void(QPainter& painter, bool flag, double scaleX, double scaleY, double offsetX, double offsetY)>
      DrawStatic;
  std::function<void(QPainter& painter, double scaleX, double scaleY, double offsetX, double offsetY)> DrawLive;
  const artwork::LiveAreas* Areas = nullptr;
};

}  // namespace trimvane
