#pragma once

#include "panel/ViewExtensionsDraw.h"
#include "panelstate/PanelState.h"

namespace trimvane::test {

// Puts both holders back to their initial values: the state lives for the
// process, the tests each start from the beginning.
inline void ResetPanelState() {
  ViewExtensionsDraw::ExtensionDisplayValue = 9;
  for (const auto& f : KelmPanel::Flags()) *f.flag = false;
  for (const auto& f : VornPanel::Flags()) *f.flag = false;
  for (const auto& a : KelmPanel::Angles()) *a.angle = 0;
  for (const auto& a : VornPanel::Angles()) *a.angle = 0;
  for (int i = 0; i < 8; ++i) {
    *KelmPanel::FaderPositionOf(i) = 322.8;
    *VornPanel::FaderPositionOf(i) = 198.9;
    *KelmPanel::FaderTouchOf(i) = false;
    *VornPanel::FaderTouchOf(i) = false;
  }
}

}  // namespace trimvane::test
