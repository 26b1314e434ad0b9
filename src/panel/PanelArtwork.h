#pragma once

#include <functional>

class QPainter;

namespace trimvane {

// The two layers of a panel picture, as the panel view calls them on every
// redraw: first the static layer (flag false: the view has already filled
// its background), then the live layer, which reads the model's panel state
// (panel/PanelState.h).
//
// The painter is in the view's own coordinates with the origin at its
// bottom-left corner and y growing upwards. Each layer saves the painter's
// state, translates by (offsetX, offsetY), scales by (scaleX, scaleY), draws
// in the model's design coordinates and restores the state, so that design
// point (x, y) lands at view point (offsetX + x * scaleX, offsetY + y * scaleY).
// With flag true the static layer fills the design canvas with the panel's
// colour first.
//
// The models' drawings plug in here, for example
//   view.SetArtwork({&KelmBackStatic::Draw, &KelmBack::Draw});
// where both are free functions or static members with these signatures.
struct PanelArtwork {
  std::function<void(QPainter& painter, bool flag, double scaleX, double scaleY, double offsetX, double offsetY)>
      DrawStatic;
  std::function<void(QPainter& painter, double scaleX, double scaleY, double offsetX, double offsetY)> DrawLive;
};

}  // namespace trimvane
