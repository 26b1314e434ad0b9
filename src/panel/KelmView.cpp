/*
 * Describes the first model's panel as static data: the clickable key shapes, each with an LED ID
 * and a name, and a PanelModel with the canvas size, background, per-strip values and KelmPanel
 * callbacks. The shapes are rounded rectangles for the strip and transport keys and SVG outlines
 * for the arc keys, built once into a shared list. KelmView is built from that description, then
 * builds its elements, installs the artwork and registers itself as KelmPanel::View.
 */
#include "panel/KelmView.h"

#include "artwork/KelmBack.h"
#include "artwork/KelmBackStatic.h"
#include "panelstate/PanelState.h"

namespace trimvane {

namespace {

// The three keys under each fader strip: Lower (Select), Left (Mute) and
// Right (Rec), each with its own left edge and LED index.
struct StripKeys {
  double lowerX;
  std::uint8_t lowerID;
  double leftX;
  std::uint8_t leftID;
  double rightX;
  std::uint8_t rightID;
};
// Strip 1, for example, gives a lower key at (75.12, 56.5), 38.25×24.1, with ID 191, named
// IDKnobFaderLower1.
constexpr StripKeys kStrips[8] = {
    {75.12, 191, 64.5, 189, 98.5, 190},     {153.08, 176, 142.45, 177, 176.45, 178},
    {231.03, 184, 220.4, 186, 254.4, 185},  {308.98, 181, 298.35, 179, 332.4, 180},
    {386.83, 168, 376.2, 169, 410.25, 170}, {464.78, 171, 454.15, 172, 488.2, 173},
    {542.73, 175, 532.1, 160, 566.15, 161}, {620.68, 163, 610.1, 162, 644.1, 164},
};
constexpr double kLowerY = 56.5, kLowerW = 38.25, kLowerH = 24.1;
constexpr double kLeftY = 90.33, kLeftW = 25.5, kLeftH = 18.45;
constexpr double kRightY = 90.35, kRightW = 25.5, kRightH = 18.4;

struct RectKey {
  const char* name;
  std::uint8_t id;
  double x, y, w, h;
};
// Most keys are 38.25×24.1. The bank keys are turned to 24.1×38.25, and Rec, Play and Stop are
// 51×34.
constexpr RectKey kTransport[] = {
    {"IDKnobTranspEQShift", 121, 764.33, 255.55, 38.25, 24.1},
    {"IDKnobTranspLoop", 122, 811.73, 206.35, 38.25, 24.1},
    {"IDKnobTranspAssignable1", 124, 764.33, 177, 38.25, 24.1},
    {"IDKnobTranspAssignable2", 123, 764.33, 144.85, 38.25, 24.1},
    {"IDKnobTranspSkipBack", 97, 836.58, 144.85, 38.25, 24.1},
    {"IDKnobTranspSkipForward", 98, 1015.12, 144.85, 38.25, 24.1},
    {"IDKnobTranspMetronome", 127, 1039.92, 206.35, 38.25, 24.1},
    {"IDKnobTranspMagic", 111, 764.33, 74.1, 38.25, 24.1},
    {"IDKnobTranspBankLeft", 126, 1068, 137.78, 24.1, 38.25},
    {"IDKnobTranspBankRight", 125, 1068, 72.03, 24.1, 38.25},
    {"IDKnobTranspRec", 101, 990.35, 74.15, 51, 34},
    {"IDKnobTranspPlay", 100, 919.45, 74.15, 51, 34},
    {"IDKnobTranspStop", 99, 848.6, 74.15, 51, 34},
};

// The eight numbered keys stand on an arc, each turned its own way.
struct OutlineKey {
  const char* name;
  std::uint8_t id;
  const char* outline;
};
// Each outline is SVG path data in absolute panel coordinates, read by PathFromSvgData, so these
// entries carry no x or y.
constexpr OutlineKey kNumbered[] = {
    {"IDKnobTransp3", 115,
     "M 1071.52,490.14 L 1069.79,480.37 C 1069.38,478.06 1070.93,475.85 1073.24,475.45 L 1089.99,472.49 C "
     "1092.3,472.08 1094.51,473.63 1094.92,475.94 L 1096.64,485.71 C 1097.05,488.03 1095.5,490.23 1093.19,490.64 L "
     "1076.44,493.59 C 1076.19,493.63 1075.94,493.66 1075.7,493.66 C 1073.67,493.66 1071.88,492.2 1071.52,490.14 Z"},
    {"IDKnobTransp4", 116,
     "M 1065.15,467.63 L 1060.19,459.04 C 1059.02,457 1059.72,454.4 1061.75,453.23 L 1076.48,444.72 C "
     "1078.51,443.55 1081.11,444.25 1082.29,446.28 L 1087.25,454.87 C 1088.42,456.91 1087.73,459.51 1085.69,460.68 L "
     "1070.96,469.18 C 1070.29,469.57 1069.56,469.75 1068.84,469.75 C 1067.37,469.75 1065.94,468.99 1065.15,467.63 Z"},
    {"IDKnobTransp2", 114,
     "M 1089.99,521.35 L 1073.24,518.4 C 1070.93,517.99 1069.38,515.79 1069.79,513.47 L 1071.52,503.7 C "
     "1071.92,501.39 1074.13,499.85 1076.44,500.25 L 1093.19,503.21 C 1095.5,503.62 1097.05,505.82 1096.64,508.13 L "
     "1094.92,517.9 C 1094.55,519.97 1092.76,521.42 1090.74,521.42 C 1090.49,521.42 1090.24,521.4 1089.99,521.35 Z"},
    {"IDKnobTransp1", 113,
     "M 1076.48,549.12 L 1061.75,540.62 C 1059.72,539.44 1059.02,536.84 1060.19,534.81 L 1065.15,526.22 C "
     "1066.33,524.18 1068.93,523.49 1070.96,524.66 L 1085.69,533.16 C 1087.73,534.34 1088.42,536.94 1087.25,538.97 L "
     "1082.29,547.57 C 1081.5,548.93 1080.07,549.69 1078.6,549.69 C 1077.88,549.69 1077.15,549.51 1076.48,549.12 Z"},
    {"IDKnobTransp7", 119,
     "M 1071.52,377.66 L 1069.79,367.89 C 1069.38,365.58 1070.93,363.37 1073.24,362.97 L 1089.99,360.01 C "
     "1092.3,359.61 1094.51,361.15 1094.92,363.46 L 1096.64,373.23 C 1097.05,375.55 1095.5,377.75 1093.19,378.16 L "
     "1076.44,381.11 C 1076.19,381.16 1075.94,381.18 1075.7,381.18 C 1073.67,381.18 1071.88,379.73 1071.52,377.66 Z"},
    {"IDKnobTransp8", 120,
     "M 1065.15,355.15 L 1060.19,346.56 C 1059.02,344.52 1059.72,341.92 1061.75,340.75 L 1076.48,332.24 C "
     "1078.51,331.07 1081.11,331.77 1082.29,333.8 L 1087.25,342.39 C 1088.42,344.43 1087.73,347.03 1085.69,348.2 L "
     "1070.96,356.7 C 1070.29,357.09 1069.56,357.28 1068.84,357.28 C 1067.37,357.28 1065.94,356.51 1065.15,355.15 Z"},
    {"IDKnobTransp6", 118,
     "M 1089.99,408.87 L 1073.24,405.92 C 1070.93,405.51 1069.38,403.31 1069.79,400.99 L 1071.52,391.22 C "
     "1071.92,388.91 1074.13,387.37 1076.44,387.78 L 1093.19,390.73 C 1095.5,391.13 1097.05,393.34 1096.64,395.65 L "
     "1094.92,405.42 C 1094.55,407.49 1092.76,408.94 1090.74,408.94 C 1090.49,408.94 1090.24,408.92 1089.99,408.87 Z"},
    {"IDKnobTransp5", 117,
     "M 1076.48,436.64 L 1061.75,428.14 C 1059.72,426.96 1059.02,424.36 1060.19,422.33 L 1065.15,413.74 C "
     "1066.33,411.7 1068.93,411.01 1070.96,412.18 L 1085.69,420.69 C 1087.73,421.86 1088.42,424.46 1087.25,426.49 L "
     "1082.29,435.09 C 1081.5,436.45 1080.07,437.21 1078.6,437.21 C 1077.88,437.21 1077.15,437.03 1076.48,436.64 Z"},
};

// Built once in a function-local static through an immediately invoked lambda. The order is 24
// strip keys (lower, left, right for each strip), then 13 transport keys, then 8 numbered keys: 45
// elements.
const std::vector<VectorElementPtr>& Elements() {
  static const std::vector<VectorElementPtr> elements = [] {
    std::vector<VectorElementPtr> list;
    auto add = [&](QPainterPath path, std::uint8_t id, std::string name) {
      list.push_back(std::make_shared<VectorElement>(std::move(path), id, std::move(name)));
    };
    for (int i = 0; i < 8; ++i) {
      const StripKeys& s = kStrips[i];
      // Element names number the strips from 1, while the arrays index them from 0.
      const std::string n = std::to_string(i + 1);
      add(RoundedRectPath(s.lowerX, kLowerY, kLowerW, kLowerH), s.lowerID, "IDKnobFaderLower" + n);
      add(RoundedRectPath(s.leftX, kLeftY, kLeftW, kLeftH), s.leftID, "IDKnobFaderLeft" + n);
      add(RoundedRectPath(s.rightX, kRightY, kRightW, kRightH), s.rightID, "IDKnobFaderRight" + n);
    }
    for (const RectKey& k : kTransport) add(RoundedRectPath(k.x, k.y, k.w, k.h), k.id, k.name);
    for (const OutlineKey& k : kNumbered) add(PathFromSvgData(k.outline), k.id, k.name);
    return list;
  }();
  return elements;
}

}  // namespace

// Positional PanelModel fields: a 1148×633 canvas, a near-black background, the element list and
// one entry for each of 1..8 (listed out of order), followed by KelmPanel's centre value and
// callbacks.
const PanelModel& KelmView::Description() {
  static const PanelModel model{
      1148,
      633,
      QColor(17, 17, 17),
      &Elements,
      {{{7, 550.12}, {1, 82.38}, {3, 238.28}, {4, 316.23}, {2, 160.32}, {5, 394.18}, {6, 472.12}, {8, 628.08}}},
      KelmPanel::FaderCentre,
      &KelmPanel::FaderPositionOf,
      &KelmPanel::FaderTouchOf,
      &KelmPanel::Flag,
  };
  return model;
}

// Elements are built before fader elements, and both before the artwork. The second drawing
// callback draws KelmBack with a new, default-built KelmPanel each time.
KelmView::KelmView(QWidget* parent) : PanelView(Description(), parent) {
  setObjectName(QStringLiteral("KelmView"));
  BuildElements();
  BuildFaderElements();
  SetArtwork({&KelmBackStatic::Draw, [](QPainter& p, double sx, double sy, double ox, double oy) {
                KelmBack::Draw(p, KelmPanel{}, sx, sy, ox, oy);
              },
              &KelmBack::Areas()});
  // Set last, once the view is fully set up, so KelmPanel's static pointer reaches a complete
  // widget.
  KelmPanel::View = this;
}

}  // namespace trimvane
