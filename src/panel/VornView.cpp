/*
 * Describes the second model's panel to the shared PanelView code and builds its view. Elements()
 * turns two coordinate tables into 44 rounded hit outlines, once per process: four keys for each
 * of the eight strips, then twelve transport keys. Description() bundles those outlines with the
 * fader x positions and VornPanel's cap, touch and flag lookups. The constructor hands that model
 * to PanelView, builds the elements and fader elements, sets the artwork and only then registers
 * itself as VornPanel::View.
 */
#include "panel/VornView.h"

#include "artwork/VornBack.h"
#include "artwork/VornBackStatic.h"
#include "panelstate/PanelState.h"

namespace trimvane {

namespace {

// The four keys above each fader strip: LowerLeft (Solo) and Left (Mute)
// share the left edge, Lower (Select) and Right (Rec) the right one.
struct StripKeys {
  double leftX;
  double rightX;
  std::uint8_t lowerID, lowerLeftID, leftID, rightID;
};
constexpr StripKeys kStrips[8] = {
    {46.97, 80.97, 175, 174, 172, 173},   {124.92, 158.97, 163, 162, 160, 161},
    {202.87, 236.92, 165, 164, 166, 167}, {280.82, 314.88, 170, 171, 169, 168},
    {358.77, 392.82, 191, 190, 188, 189}, {436.77, 470.77, 179, 177, 176, 178},
    {514.72, 548.72, 181, 180, 182, 183}, {592.67, 626.67, 186, 187, 185, 184},
};
constexpr double kKeyW = 25.5, kKeyH = 18.45;
constexpr double kLowerY = 449.48, kUpperY = 477.68;

struct RectKey {
  const char* name;
  std::uint8_t id;
  double x, y, w, h;
};
constexpr RectKey kTransport[] = {
    {"IDKnobTranspLoop", 122, 720.2, 289.9, 38.25, 24.1},
    {"IDKnobTranspMetronome", 127, 720.2, 325.7, 38.25, 24.1},
    {"IDKnobTranspMagic", 111, 720.2, 451.65, 38.25, 24.1},
    {"IDKnobTranspBankLeft", 126, 727.33, 77.93, 24.1, 38.25},
    {"IDKnobTranspBankRight", 125, 727.33, 27.98, 24.1, 38.25},
    {"IDKnobTranspRec", 101, 713.78, 232.25, 51, 34},
    {"IDKnobTranspPlay", 100, 713.78, 186.05, 51, 34},
    {"IDKnobTranspStop", 99, 713.78, 139.85, 51, 34},
    // The encoder-assignment keys Pan, EQ, Send and FX.
    {"IDKnobTransp1", 113, 726.58, 582.25, 25.5, 18.4},
    {"IDKnobTransp2", 114, 726.58, 554.1, 25.5, 18.4},
    {"IDKnobTransp3", 115, 726.58, 525.9, 25.5, 18.4},
    {"IDKnobTransp4", 116, 726.58, 497.7, 25.5, 18.4},
};

const std::vector<VectorElementPtr>& Elements() {
  static const std::vector<VectorElementPtr> elements = [] {
    std::vector<VectorElementPtr> list;
    auto add = [&](double x, double y, double w, double h, std::uint8_t id, std::string name) {
      list.push_back(std::make_shared<VectorElement>(RoundedRectPath(x, y, w, h), id, std::move(name)));
    };
    // Strip keys come first, each strip in the order Lower, LowerLeft, Left, Right. Strip 3 (i =
    // 2), for example, adds IDKnobFaderLower3 with ID 165 at x 236.92, y 449.48.
    for (int i = 0; i < 8; ++i) {
      const StripKeys& s = kStrips[i];
      const std::string n = std::to_string(i + 1);
      add(s.rightX, kLowerY, kKeyW, kKeyH, s.lowerID, "IDKnobFaderLower" + n);
      add(s.leftX, kLowerY, kKeyW, kKeyH, s.lowerLeftID, "IDKnobFaderLowerLeft" + n);
      add(s.leftX, kUpperY, kKeyW, kKeyH, s.leftID, "IDKnobFaderLeft" + n);
      add(s.rightX, kUpperY, kKeyW, kKeyH, s.rightID, "IDKnobFaderRight" + n);
    }
    for (const RectKey& k : kTransport) add(k.x, k.y, k.w, k.h, k.id, k.name);
    return list;
  }();
  return elements;
}

}  // namespace

const PanelModel& VornView::Description() {
  // Faders 1 to 8 sit 77.95 design units apart in x, from 64.8 to 610.45.
  static const PanelModel model{
      801,
      651,
      QColor(0, 0, 0),
      &Elements,
      {{{1, 64.8}, {2, 142.75}, {3, 220.7}, {4, 298.65}, {5, 376.6}, {6, 454.55}, {7, 532.5}, {8, 610.45}}},
      VornPanel::FaderCentre,
      &VornPanel::FaderPositionOf,
      &VornPanel::FaderTouchOf,
      &VornPanel::Flag,
  };
  return model;
}

VornView::VornView(QWidget* parent) : PanelView(Description(), parent) {
  setObjectName(QStringLiteral("VornView"));
  BuildElements();
  BuildFaderElements();
  // The lambda hands VornBack::Draw an empty VornPanel value; all its members are static, so the
  // drawing reads the live panel state.
  SetArtwork({&VornBackStatic::Draw, [](QPainter& p, double sx, double sy, double ox, double oy) {
                VornBack::Draw(p, VornPanel{}, sx, sy, ox, oy);
              },
              &VornBack::Areas()});
  // A VornView constructed later takes this place. Because View is a QPointer, Redraw stops
  // reaching this view once it is destroyed.
  VornPanel::View = this;
}

}  // namespace trimvane
