#pragma once

#include "panel/PanelView.h"

namespace trimvane {

// The first model's panel picture: 1148 x 633 design units on panel grey,
// 45 clickable controls, the eight faders of the active fader unit.
// Constructing it makes it KelmPanel::View.
class KelmView final : public PanelView {
  Q_OBJECT

 public:
  explicit KelmView(QWidget* parent = nullptr);
  static const PanelModel& Description();
};

}  // namespace trimvane
