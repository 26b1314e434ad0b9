#pragma once

#include "panel/PanelView.h"

namespace trimvane {

// The second model's panel picture: 801 x 651 design units on black, 44
// clickable controls, the eight faders of the active fader unit.
// Constructing it makes it VornPanel::View.
class VornView final : public PanelView {
  Q_OBJECT

 public:
  explicit VornView(QWidget* parent = nullptr);
  static const PanelModel& Description();
};

}  // namespace trimvane
