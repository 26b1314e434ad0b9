/*
 * Paints the back layer of the Kelm panel artwork and describes where that layer can change.
 * Constant tables hold the design-space geometry of every key glow, knob, fader cap, wheel and key
 * symbol, each with pointers to KelmPanel's static flags, angles and positions. Draw maps design
 * space onto the painter through a Canvas and walks the tables in a fixed order, so later items
 * cover earlier ones. Areas turns the same tables, once per process, into rectangles tied to each
 * pointed-at variable. The costly shapes (the knob grip, the loop arrow and the metronome) are
 * built on first use and kept in function-local statics.
 */
#include "artwork/KelmBack.h"

#include <QPainterPathStroker>
#include <array>

#include "artwork/KelmBackStatic.h"
#include "artwork/Toolkit.h"
#include "panelstate/PanelState.h"

namespace trimvane {

using artwork::Box;
using artwork::Canvas;
using artwork::GradientStop;
using artwork::Legend;
using artwork::Path;
using artwork::Rgba;
using artwork::Stroke;

namespace {

// ---- Colours and gradients ---------------------------------------------------

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kLightOrange{1, 0.647, 0.404, 1};
constexpr Rgba kOrange{1, 0.412, 0, 1};
constexpr Rgba kLightBlue{0, 0.655, 1, 1};
constexpr Rgba kBlue{0, 0.475, 1, 1};
constexpr Rgba kDarkGrey{0.239, 0.239, 0.239, 1};
constexpr Rgba kPaleGrey{0.894, 0.894, 0.894, 1};
constexpr Rgba kDarkerGrey{0.169, 0.169, 0.169, 1};
constexpr Rgba kBandOrange{1, 0.502, 0, 1};
constexpr Rgba kLineGrey{0.898, 0.898, 0.898, 1};
constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kRecordRed{0.8, 0.111, 0.098, 1};

// Glow gradients: each stop is a position and a colour. fillRadial lays position 0 at the glow
// centre and 1 at the radius, so a lit key is white in the middle and fades out to the full colour
// at its edge.
constexpr std::array<GradientStop, 3> kOrangeGlow{{{0, kWhite}, {0.57, kLightOrange}, {1, kOrange}}};
constexpr std::array<GradientStop, 3> kBlueGlow{{{0, kWhite}, {0.57, kLightBlue}, {1, kBlue}}};
// The resting fader cap: dark at both ends, light in between, with a narrow pale line from 0.47 to
// 0.53. The touched gradient keeps the dark ends and turns the band from 0.47 to 0.53 orange; Draw
// paints it over the resting one.
constexpr std::array<GradientStop, 5> kCapGradient{
    {{0, kDarkGrey}, {0.47, kWhite}, {0.5, kPaleGrey}, {0.53, kWhite}, {1, kDarkerGrey}}};
constexpr std::array<GradientStop, 4> kTouchedCapGradient{
    {{0, kDarkGrey}, {0.47, kBandOrange}, {0.53, kBandOrange}, {1, kDarkerGrey}}};

// ---- Glows of keys -----------------------------------------------------------

// One glow: the flag that lights it, the outline it fills (a rounded rect,
// turned by `angle` about its centre), and the centre and radius of its
// gradient.
struct Glow {
  // Dereferenced on each paint, so the table can stay constexpr while the lit state changes.
  const bool* flag;
  Box outline;
  double corner;
  // Zero leaves the outline unturned, and glowOutline then skips the turn altogether.
  double angle;
  QPointF centre;
  double radius;
};

constexpr double kKeyCorner = 4.2;
constexpr double kSelectR = 15.99, kSmallR = 11.13;

// Fader-strip keys, strips 1 to 8, per strip Select, Mute, Rec. The orange
// and the blue glow of a key were measured apart and differ by a few
// hundredths on some strips; each is used as measured.
constexpr std::array<Glow, 24> kStripOrange{{
    {&KelmPanel::IDKnobFaderLower1, {75.12, 56.5, 38.25, 24.1}, kKeyCorner, 0, {94.25, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft1, {64.5, 90.33, 25.5, 18.45}, kKeyCorner, 0, {77.25, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight1, {98.5, 90.35, 25.5, 18.4}, kKeyCorner, 0, {111.27, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderLower2, {153.08, 56.5, 38.25, 24.1}, kKeyCorner, 0, {172.2, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft2, {142.45, 90.33, 25.5, 18.45}, kKeyCorner, 0, {155.21, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight2, {176.45, 90.35, 25.5, 18.4}, kKeyCorner, 0, {189.22, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderLower3, {231.03, 56.5, 38.25, 24.1}, kKeyCorner, 0, {250.16, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft3, {220.4, 90.33, 25.5, 18.45}, kKeyCorner, 0, {233.16, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight3, {254.4, 90.35, 25.5, 18.4}, kKeyCorner, 0, {267.17, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderLower4, {308.98, 56.5, 38.25, 24.1}, kKeyCorner, 0, {328.11, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft4, {298.35, 90.33, 25.5, 18.45}, kKeyCorner, 0, {311.11, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight4, {332.4, 90.35, 25.5, 18.4}, kKeyCorner, 0, {345.13, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderLower5, {386.83, 56.5, 38.25, 24.1}, kKeyCorner, 0, {405.97, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft5, {376.2, 90.33, 25.5, 18.45}, kKeyCorner, 0, {388.97, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight5, {410.25, 90.35, 25.5, 18.4}, kKeyCorner, 0, {422.98, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderLower6, {464.78, 56.5, 38.25, 24.1}, kKeyCorner, 0, {483.92, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft6, {454.15, 90.33, 25.5, 18.45}, kKeyCorner, 0, {466.92, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight6, {488.2, 90.35, 25.5, 18.4}, kKeyCorner, 0, {500.94, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderLower7, {542.73, 56.5, 38.25, 24.1}, kKeyCorner, 0, {561.87, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft7, {532.1, 90.33, 25.5, 18.45}, kKeyCorner, 0, {544.87, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight7, {566.15, 90.35, 25.5, 18.4}, kKeyCorner, 0, {578.89, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderLower8, {620.68, 56.5, 38.25, 24.1}, kKeyCorner, 0, {639.82, 68.57}, kSelectR},
    {&KelmPanel::IDKnobFaderLeft8, {610.1, 90.33, 25.5, 18.45}, kKeyCorner, 0, {622.83, 99.56}, kSmallR},
    {&KelmPanel::IDKnobFaderRight8, {644.1, 90.35, 25.5, 18.4}, kKeyCorner, 0, {656.84, 99.56}, kSmallR},
}};

// Same layout as kStripOrange: three entries per strip, Select, Mute and Rec, strips in order.
// Draw indexes this table as strip * 3 + key, so this order has to stay.
constexpr std::array<Glow, 24> kStripBlue{{
    {&KelmPanel::BtnSelect1Dbl, {75.12, 56.5, 38.25, 24.1}, kKeyCorner, 0, {94.25, 68.56}, kSelectR},
    {&KelmPanel::BtnMute1Dbl, {64.5, 90.35, 25.5, 18.4}, kKeyCorner, 0, {77.25, 99.56}, kSmallR},
    {&KelmPanel::BtnRec1Dbl, {98.5, 90.35, 25.5, 18.4}, kKeyCorner, 0, {111.27, 99.56}, kSmallR},
    {&KelmPanel::BtnSelect2Dbl, {152.98, 56.5, 38.25, 24.1}, kKeyCorner, 0, {172.11, 68.56}, kSelectR},
    {&KelmPanel::BtnMute2Dbl, {142.35, 90.33, 25.5, 18.45}, kKeyCorner, 0, {155.11, 99.56}, kSmallR},
    {&KelmPanel::BtnRec2Dbl, {176.4, 90.35, 25.5, 18.4}, kKeyCorner, 0, {189.13, 99.56}, kSmallR},
    {&KelmPanel::BtnSelect3Dbl, {231.03, 56.5, 38.25, 24.1}, kKeyCorner, 0, {250.16, 68.57}, kSelectR},
    {&KelmPanel::BtnMute3Dbl, {220.4, 90.33, 25.5, 18.45}, kKeyCorner, 0, {233.16, 99.56}, kSmallR},
    {&KelmPanel::BtnRec3Dbl, {254.4, 90.35, 25.5, 18.4}, kKeyCorner, 0, {267.17, 99.56}, kSmallR},
    {&KelmPanel::BtnSelect4Dbl, {308.98, 56.5, 38.25, 24.1}, kKeyCorner, 0, {328.11, 68.56}, kSelectR},
    {&KelmPanel::BtnMute4Dbl, {298.35, 90.35, 25.5, 18.4}, kKeyCorner, 0, {311.11, 99.56}, kSmallR},
    {&KelmPanel::BtnRec4Dbl, {332.4, 90.35, 25.5, 18.4}, kKeyCorner, 0, {345.13, 99.56}, kSmallR},
    {&KelmPanel::BtnSelect5Dbl, {386.93, 56.5, 38.25, 24.1}, kKeyCorner, 0, {406.06, 68.56}, kSelectR},
    {&KelmPanel::BtnMute5Dbl, {376.3, 90.35, 25.5, 18.4}, kKeyCorner, 0, {389.06, 99.56}, kSmallR},
    {&KelmPanel::BtnRec5Dbl, {410.35, 90.35, 25.5, 18.4}, kKeyCorner, 0, {423.08, 99.56}, kSmallR},
    {&KelmPanel::BtnSelect6Dbl, {464.88, 56.5, 38.25, 24.1}, kKeyCorner, 0, {484.01, 68.56}, kSelectR},
    {&KelmPanel::BtnMute6Dbl, {454.25, 90.35, 25.5, 18.4}, kKeyCorner, 0, {467.02, 99.56}, kSmallR},
    {&KelmPanel::BtnRec6Dbl, {488.3, 90.35, 25.5, 18.4}, kKeyCorner, 0, {501.03, 99.56}, kSmallR},
    {&KelmPanel::BtnSelect7Dbl, {542.73, 56.5, 38.25, 24.1}, kKeyCorner, 0, {561.87, 68.56}, kSelectR},
    {&KelmPanel::BtnMute7Dbl, {532.1, 90.35, 25.5, 18.4}, kKeyCorner, 0, {544.87, 99.56}, kSmallR},
    {&KelmPanel::BtnRec7Dbl, {566.15, 90.35, 25.5, 18.4}, kKeyCorner, 0, {578.89, 99.56}, kSmallR},
    {&KelmPanel::BtnSelect8Dbl, {620.78, 56.5, 38.25, 24.1}, kKeyCorner, 0, {639.92, 68.56}, kSelectR},
    {&KelmPanel::BtnMute8Dbl, {610.15, 90.35, 25.5, 18.4}, kKeyCorner, 0, {622.92, 99.56}, kSmallR},
    {&KelmPanel::BtnRec8Dbl, {644.2, 90.35, 25.5, 18.4}, kKeyCorner, 0, {656.94, 99.56}, kSmallR},
}};

// Strips 2 to 8 and then strip 1 (zero-based).
constexpr std::array<int, 8> kBlueStripOrder{1, 2, 3, 4, 5, 6, 7, 0};

// Transport-unit keys: both glows of a key share its outline. Keys 1 to 8
// are their turned caps, 25.5 x 18.4 with corners of 4.25, centred on the
// glow centre.
struct KeyGlows {
  // Lights the orange glow; paintKeyGlow reads this one or the blue one, depending on which pass
  // is running.
  const bool* orange;
  const bool* blue;
  Box outline;
  double corner;
  double angle;
  QPointF centre;
  double radius;
};

constexpr Box capAround(double cx, double cy) { return {cx - 25.5 / 2, cy - 18.4 / 2, 25.5, 18.4}; }
constexpr double kTurnedCorner = 4.25;

// The first eight entries are the turned caps, with angles 30, 10, -10 and -30 repeated; the rest
// are unturned. Both order arrays below index this table, so adding or moving a key means changing
// them and the count of 21 as well.
constexpr std::array<KeyGlows, 21> kTransportKeys{{
    {&KelmPanel::IDKnobTransp1, &KelmPanel::Btn1Dbl, capAround(1073.72, 536.89), kTurnedCorner, 30, {1073.72, 536.89}, 13.46},
    {&KelmPanel::IDKnobTransp2, &KelmPanel::Btn2Dbl, capAround(1083.22, 510.8), kTurnedCorner, 10, {1083.22, 510.8}, 12.14},
    {&KelmPanel::IDKnobTransp3, &KelmPanel::Btn3Dbl, capAround(1083.22, 483.04), kTurnedCorner, -10, {1083.22, 483.04}, 12.14},
    {&KelmPanel::IDKnobTransp4, &KelmPanel::Btn4Dbl, capAround(1073.72, 456.95), kTurnedCorner, -30, {1073.72, 456.95}, 13.46},
    {&KelmPanel::IDKnobTransp5, &KelmPanel::Btn5Dbl, capAround(1073.72, 424.41), kTurnedCorner, 30, {1073.72, 424.41}, 13.46},
    {&KelmPanel::IDKnobTransp6, &KelmPanel::Btn6Dbl, capAround(1083.22, 398.32), kTurnedCorner, 10, {1083.22, 398.32}, 12.14},
    {&KelmPanel::IDKnobTransp7, &KelmPanel::Btn7Dbl, capAround(1083.22, 370.56), kTurnedCorner, -10, {1083.22, 370.56}, 12.14},
    {&KelmPanel::IDKnobTransp8, &KelmPanel::Btn8Dbl, capAround(1073.72, 344.47), kTurnedCorner, -30, {1073.72, 344.47}, 13.46},
    {&KelmPanel::IDKnobTranspEQShift, &KelmPanel::BtnShiftDbl, {764.33, 255.55, 38.25, 24.1}, kKeyCorner, 0, {783.47, 267.58}, 15.99},
    {&KelmPanel::IDKnobTranspLoop, &KelmPanel::BtnLoopDbl, {811.73, 206.35, 38.25, 24.1}, kKeyCorner, 0, {830.87, 218.41}, 15.99},
    {&KelmPanel::IDKnobTranspAssignable1, &KelmPanel::BtnAssignableTopDbl, {764.33, 177, 38.25, 24.1}, kKeyCorner, 0, {783.47, 189.05}, 15.99},
    {&KelmPanel::IDKnobTranspAssignable2, &KelmPanel::BtnAssignableBottomDbl, {764.33, 144.85, 38.25, 24.1}, kKeyCorner, 0, {783.47, 156.88}, 15.99},
    {&KelmPanel::IDKnobTranspSkipBack, &KelmPanel::BtnSkipBackDbl, {836.58, 144.85, 38.25, 24.1}, kKeyCorner, 0, {855.68, 156.88}, 15.99},
    {&KelmPanel::IDKnobTranspSkipForward, &KelmPanel::BtnSkipFwdDbl, {1015.12, 144.85, 38.25, 24.1}, kKeyCorner, 0, {1034.25, 156.88}, 15.99},
    {&KelmPanel::IDKnobTranspMetronome, &KelmPanel::BtnMetronomeDbl, {1039.92, 206.35, 38.25, 24.1}, kKeyCorner, 0, {1059.06, 218.41}, 15.99},
    {&KelmPanel::IDKnobTranspMagic, &KelmPanel::BtnMagicDbl, {764.33, 74.1, 38.25, 24.1}, kKeyCorner, 0, {783.47, 86.15}, 15.99},
    {&KelmPanel::IDKnobTranspBankLeft, &KelmPanel::BtnBankLeftDbl, {1068, 137.78, 24.1, 38.25}, kKeyCorner, 0, {1080.04, 156.88}, 15.99},
    {&KelmPanel::IDKnobTranspBankRight, &KelmPanel::BtnBankRightDbl, {1068, 72.03, 24.1, 38.25}, kKeyCorner, 0, {1080.04, 91.13}, 15.99},
    {&KelmPanel::IDKnobTranspRec, &KelmPanel::BtnRecordDbl, {990.35, 74.15, 51, 34}, kKeyCorner, 0, {1015.83, 91.13}, 21.68},
    {&KelmPanel::IDKnobTranspPlay, &KelmPanel::BtnPlayDbl, {919.45, 74.15, 51, 34}, kKeyCorner, 0, {944.97, 91.13}, 21.68},
    {&KelmPanel::IDKnobTranspStop, &KelmPanel::BtnStopDbl, {848.6, 74.15, 51, 34}, kKeyCorner, 0, {874.1, 91.13}, 21.68},
}};
// Indices into kTransportKeys: keys 3, 4, 2, 1, 7, 8, 6, 5 (orange) or
// 7, 8, 6, 5, 3, 4, 2, 1 (blue), then the other keys in table order.
constexpr std::array<int, 21> kTransportOrangeOrder{2, 3, 1, 0, 6, 7, 5, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// The same as the orange order, with the two groups of four turned keys swapped.
constexpr std::array<int, 21> kTransportBlueOrder{6, 7, 5, 4, 2, 3, 1, 0, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// ---- Knobs -------------------------------------------------------------------

// An encoder or EQ knob: its two glows (clipped to the glow oval), its ring
// and its grip turned by its angle about the rotation centre.
struct Knob {
  // Lights the orange glow oval; the blue flag below paints over it when both are set.
  const bool* orange;
  const bool* blue;
  // Read at paint time as the grip's turn; the ring and the glows are not turned.
  const double* angle;
  // Top-left of the kKnobSize square whose oval the glows fill; the gradient is centred on
  // glowCentre.
  QPointF glowCorner;
  QPointF glowCentre;
  // Top-left of the ring's square. It matches glowCorner on most knobs, but differs by a few
  // hundredths on EQ 1 and EQ 2.
  QPointF ringCorner;
  QPointF turnCentre;
};
// kKnobSize is both the width and the height of the glow oval and of the ring. kKnobGlowR is the
// gradient radius, and kKnobLine the stroke width of the ring and the grip.
constexpr double kKnobSize = 37.9, kKnobGlowR = 18.96, kKnobLine = 1.5;

// Assignable South, Assignable North, Volume, Pan (drawn before the orange
// transport glows), then EQ 1 to 4 (after them).
constexpr std::array<Knob, 4> kEncoders{{
    {&KelmPanel::EncoHighlightSouth, &KelmPanel::EncoHighlightSouthDDbl, &KelmPanel::AngleAssignableSouth,
     {985.55, 365.5}, {1004.49, 384.44}, {985.55, 365.5}, {1004.49, 384.44}},
    {&KelmPanel::EncoHighlightNorth, &KelmPanel::EncoHighlightNorthDDbl, &KelmPanel::AngleAssignableNorth,
     {985.3, 477.85}, {1004.25, 496.82}, {985.3, 477.85}, {1004.25, 496.82}},
    {&KelmPanel::EncoHighlightVol, &KelmPanel::EncoHighlightVolDDbl, &KelmPanel::AngleVolume,
     {866.5, 478.45}, {885.44, 497.39}, {866.5, 478.45}, {885.44, 497.39}},
    {&KelmPanel::EncoHighlightPan, &KelmPanel::EncoHighlightPanDDbl, &KelmPanel::AnglePan,
     {866.25, 365.5}, {885.2, 384.44}, {866.25, 365.5}, {885.2, 384.44}},
}};
// Draw paints these after the orange transport glows and before the blue ones.
constexpr std::array<Knob, 4> kEqKnobs{{
    {&KelmPanel::EncoHighlightEQ1, &KelmPanel::EncoHighlightEQ1DDbl, &KelmPanel::AngleEQ1,
     {764.5, 498.05}, {783.47, 516.99}, {764.5, 497.8}, {783.47, 516.99}},
    {&KelmPanel::EncoHighlightEQ2, &KelmPanel::EncoHighlightEQ2DDbl, &KelmPanel::AngleEQ2,
     {764.5, 432.95}, {783.47, 451.93}, {764.5, 433}, {783.47, 451.93}},
    {&KelmPanel::EncoHighlightEQ3, &KelmPanel::EncoHighlightEQ3DDbl, &KelmPanel::AngleEQ3,
     {764.75, 367.9}, {783.71, 386.86}, {764.75, 367.9}, {783.7, 386.85}},
    {&KelmPanel::EncoHighlightEQ4, &KelmPanel::EncoHighlightEQ4DDbl, &KelmPanel::AngleEQ4,
     {764.5, 302.7}, {783.47, 321.66}, {764.5, 302.7}, {783.47, 321.66}},
}};

// One scallop of a grip; the grip is nine of them, each the previous one
// turned clockwise by 40 degrees.
struct Scallop {
  // Small offsets around the origin: paintKnob strokes the scallops under a Canvas::Turn about the
  // knob's turn centre.
  QPointF start;
  std::array<QPointF, 3> first;   // end, control 1, control 2
  std::array<QPointF, 3> second;  // end, control 1, control 2
};
constexpr Scallop kScallop{{-9.61, 16.29}, {{{-4.61, 14.71}, {-8.66, 14.48}, {-6.42, 13.77}}},
                           {{{-2.68, 18.71}, {-3.15, 15.47}, {-2.37, 17.1}}}};
// Nine steps of 40 degrees come to 360, so the copies close the circle.
constexpr int kScallops = 9;
constexpr double kScallopStep = -40;
// Width, cap, join and miter limit, in the same order as the symbol stroke in paintSymbol.
constexpr Stroke kGripStroke{kKnobLine, Qt::RoundCap, Qt::RoundJoin, 4};

// ---- Fader caps, jog wheel, shuttle ring -----------------------------------

struct FaderCap {
  // Left edge of the cap in design units. The cap rect sits at the origin and is moved to (x,
  // *position).
  double x;
  // Read as the cap's top edge on each paint.
  const double* position;
  const bool* touched;
};
constexpr std::array<FaderCap, 8> kFaderCaps{{
    {82.38, &KelmPanel::FaderPosition1, &KelmPanel::FaderTouch1},
    {160.32, &KelmPanel::FaderPosition2, &KelmPanel::FaderTouch2},
    {238.28, &KelmPanel::FaderPosition3, &KelmPanel::FaderTouch3},
    {316.23, &KelmPanel::FaderPosition4, &KelmPanel::FaderTouch4},
    {394.18, &KelmPanel::FaderPosition5, &KelmPanel::FaderTouch5},
    {472.12, &KelmPanel::FaderPosition6, &KelmPanel::FaderTouch6},
    {550.12, &KelmPanel::FaderPosition7, &KelmPanel::FaderTouch7},
    {628.08, &KelmPanel::FaderPosition8, &KelmPanel::FaderTouch8},
}};
// One-based fader numbers; Draw subtracts one to index kFaderCaps. Where caps overlap, those later
// in this list cover the earlier ones.
constexpr std::array<int, 8> kFaderCapOrder{7, 1, 3, 4, 2, 5, 6, 8};
constexpr Box kCapRect{0, 0, 23.75, 48.2};
constexpr double kCapGradientFrom = 0.02, kCapGradientTo = 48.21;

// The jog wheel and the shuttle ring use centres 0.45 apart in x, and each is turned about its own
// centre.
constexpr QPointF kJogCentre{944.95, 227.05};
// Centred on the origin, diameter 113.4. Areas takes half the width plus the line width as the
// radius of the region that can change.
constexpr Box kJogRim{-56.7, -56.7, 113.4, 113.4};
// Off-centre, so that turning the wheel moves it visibly; the rim alone looks the same at any
// angle.
constexpr Box kJogDimple{4.45, -40.9, 24.3, 24.3};
constexpr QPointF kShuttleCentre{944.5, 227.05};
constexpr Box kShuttleRing{-77.95, -77.95, 155.9, 155.9};
// A small bar whose span from 67.18 to 77.83 lies inside the ring's radius of 77.95, so it marks
// the shuttle angle as the ring turns.
constexpr Box kShuttleMarker{-2.1, 67.18, 4.2, 10.65};
// Stroke width of the jog rim, the dimple and the shuttle ring.
constexpr double kWheelLine = 0.71;

// ---- Key symbols ---------------------------------------------------------------

constexpr Box kMagicTextBox{777.46, 70.53, 10.48, 25};
// Text size passed to textInBox for the single "*" drawn in kMagicTextBox.
constexpr double kMagicTextSize = 21;

enum class Mark {
  Triangle,          // filled
  OutlinedTriangle,  // filled, then stroked
  Bar,               // a stroked line from points[0] to points[1]
  Square,            // box, filled (also the plain bars of a legend)
  Dot,               // box's oval, filled
  Loop,              // the loop arrow in box, even-odd
  Metronome,         // the metronome in box, even-odd
  Text,              // legend, filled
};
// One key symbol. Only the fields its mark reads matter: points for triangles and bars, width for
// the stroked marks, box for squares, dots, loop and metronome, text for legends.
struct Symbol {
  Mark mark;
  std::array<QPointF, 3> points{};
  double width = 0;
  Box box{};
  Legend text{nullptr, 0, 0, 0, 0};
  // Black unless set; in kSymbols only the record dot sets its own colour.
  Rgba colour = kBlack;
};
// Painted last and in table order, so the symbols lie on top of the glows beneath them.
constexpr std::array<Symbol, 22> kSymbols{{
    // Skip back
    {Mark::Triangle, {{{850.83, 156.88}, {860.18, 150.6}, {860.18, 163.17}}}},
    {Mark::Bar, {{{851.38, 163.17}, {851.38, 150.59}}}, 2},
    // Skip forward
    {Mark::Triangle, {{{1039.48, 156.88}, {1030.13, 163.17}, {1030.13, 150.6}}}},
    {Mark::Bar, {{{1038.93, 150.59}, {1038.93, 163.17}}}, 2},
    {Mark::Loop, {}, 0, {821.08, 213.17, 17.61, 10.61}},
    {Mark::Metronome, {}, 0, {1053.9, 211.46, 10.8, 13.92}},
    {Mark::Text, {}, 0, {}, {"1", 780.71, 184.63, 3.76, 8.51}},
    {Mark::Text, {}, 0, {}, {"2", 780.64, 152.8, 5.67, 8.5}},
    // SHIFT: the S, then the H's two stems and bar and the I as plain
    // rects, then the F and the T.
    {Mark::Text, {}, 0, {}, {"S", 769.86, 264.07, 5.1, 7.09}},
    {Mark::Square, {}, 0, {777.25, 267.2, 3.3, 1}},
    {Mark::Square, {}, 0, {780.52, 264.15, 1.15, 6.9}},
    {Mark::Square, {}, 0, {776.08, 264.15, 1.15, 6.9}},
    {Mark::Square, {}, 0, {783.73, 264.15, 1.15, 6.9}},
    {Mark::Text, {}, 0, {}, {"F", 786.0, 264.15, 4.0, 6.9}},
    {Mark::Text, {}, 0, {}, {"T", 790.9, 264.15, 5.86, 6.9}},
    {Mark::Square, {}, 0, {869.85, 86.2, 9.9, 9.9}},
    {Mark::OutlinedTriangle, {{{950.76, 91.13}, {943.69, 96.26}, {943.69, 86}}}, 2},
    {Mark::Dot, {}, 0, {1011.9, 86.2, 9.9, 9.9}, {nullptr, 0, 0, 0, 0}, kRecordRed},
    // Bank left: shaft, head
    {Mark::Bar, {{{1079.52, 157.22}, {1083.77, 149.86}}}, 7},
    {Mark::OutlinedTriangle, {{{1076.08, 154.67}, {1076.08, 163.17}, {1083.45, 158.92}}}, 2},
    // Bank right: shaft, head
    {Mark::Bar, {{{1076.07, 96.79}, {1080.32, 89.42}}}, 7},
    {Mark::OutlinedTriangle, {{{1084, 91.55}, {1084, 83.04}, {1076.64, 87.3}}}, 2},
}};
// Miter limit for stroked symbols, so that the sharp corners of the outlined triangles stay
// pointed up to this limit.
constexpr double kSymbolMiterLimit = 4;

// ---- Shapes --------------------------------------------------------------------

Path glowOutline(const Box& box, double corner, double angle, QPointF centre) {
  // A rounded rect turned about `centre`. Areas uses the same outline, so a glow's painted shape
  // and its region stay in step.
  Path outline;
  outline.roundedRect(box, corner);
  return angle == 0 ? outline : outline.turned(centre, angle);
}

// Picks the blue or the orange stops. The outline limits the fill, while the centre and radius
// place the gradient.
void paintGlow(Canvas& canvas, const Path& outline, bool blue, QPointF centre, double radius) {
  canvas.fillRadial(outline, blue ? artwork::Gradient(kBlueGlow) : artwork::Gradient(kOrangeGlow), centre, radius);
}

// The grip's scallops, each the previous one turned clockwise by 40 degrees.
std::array<Path, kScallops> grip() {
  // One scallop: a start point and two cubic curves, each given as end, control 1, control 2 to
  // match the Scallop fields.
  Path one;
  one.moveTo(kScallop.start.x(), kScallop.start.y());
  for (const auto& c : {kScallop.first, kScallop.second}) {
    one.curveTo(c[0].x(), c[0].y(), c[1].x(), c[1].y(), c[2].x(), c[2].y());
  }
  std::array<Path, kScallops> scallops;
  // Copy i is turned by -40 * i degrees: copy 0 is unturned, copy 1 is at -40, and copy 8 is at
  // -320.
  for (int i = 0; i < kScallops; ++i) {
    QTransform turn;
    turn.rotateRadians(artwork::radians(kScallopStep * i));
    scallops[static_cast<std::size_t>(i)].add(one.qt(), turn);
  }
  return scallops;
}

// Paints the orange glow, then the blue one over it, then the ring, and last the grip under the
// knob's angle.
void paintKnob(Canvas& canvas, const Knob& knob, const std::array<Path, kScallops>& grip) {
  const Box glowOval{knob.glowCorner.x(), knob.glowCorner.y(), kKnobSize, kKnobSize};
  if (*knob.orange) paintGlow(canvas, Path().oval(glowOval), false, knob.glowCentre, kKnobGlowR);
  if (*knob.blue) paintGlow(canvas, Path().oval(glowOval), true, knob.glowCentre, kKnobGlowR);
  canvas.stroke(Path().oval({knob.ringCorner.x(), knob.ringCorner.y(), kKnobSize, kKnobSize}), kLineGrey,
                Stroke{kKnobLine});
  // Held until the function returns, so only the grip strokes that follow are turned.
  Canvas::Turn turn(canvas, knob.turnCentre, *knob.angle);
  // Each scallop stroked on its own: the same grip as one path of nine, and
  // quicker for the rasteriser.
  for (const Path& scallop : grip) canvas.stroke(scallop, kLineGrey, kGripStroke);
}

// A loop track with a gap, its end running into an arrowhead that points
// right at the top; one outline filled even-odd.
Path loopArrow(const Box& b) {
  // Works from the symbol's box {821.08, 213.17, 17.61, 10.61}: left 821.88, bottom 213.97, right
  // 831.99, top 220.5, head base 832.99, head tip 838.69.
  const double line = 1.6, corner = 3.0;
  const double left = b.x + line / 2, bottom = b.y + line / 2;
  const double right = b.x + b.w - 6.7, top = b.y + 7.33;
  const double headBase = right + 1.0, headTip = b.x + b.w;
  QPainterPath track;
  // Starts 0.3 past the head base so that the track overlaps the head and the two merge into one
  // shape.
  track.moveTo(headBase + 0.3, top);
  track.lineTo(left + corner, top);
  track.quadTo(left, top, left, top - corner);
  track.lineTo(left, bottom + corner);
  track.quadTo(left, bottom, left + corner, bottom);
  track.lineTo(right - corner, bottom);
  track.quadTo(right, bottom, right, bottom + corner);
  // Stops 0.8 short of the next corner, which leaves the gap between the track's end and its
  // start.
  track.lineTo(right, top - corner - 0.8);
  QPainterPathStroker stroker;
  stroker.setWidth(line);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  // Turns the centre line into an outline 1.6 wide. Flat caps keep the ends square at the gap and
  // at the head.
  QPainterPath shape = stroker.createStroke(track);
  QPainterPath head;
  head.moveTo(headTip, top);
  head.lineTo(headBase, b.y + b.h);
  // The head's base runs from 223.78 to 217.22, mirrored about `top` (220.5), so the tip sits on
  // the track's line.
  head.lineTo(headBase, 2 * top - (b.y + b.h));
  head.closeSubpath();
  shape.addPath(head);
  // The stroke outline overlaps itself at its joins, and it overlaps the head. With winding fill,
  // simplified() merges them into one outline with no crossing edges. An even-odd fill of the
  // unmerged parts would punch holes wherever they overlap.
  shape.setFillRule(Qt::WindingFill);
  Path out(Qt::OddEvenFill);
  out.add(shape.simplified());
  return out;
}

// A metronome: a tapering body with a window, the pendulum standing in the
// window; one outline filled even-odd.
Path metronome(const Box& b) {
  // The box {1053.9, 211.46, 10.8, 13.92} gives cx 1059.3 and slope (5.4 - 2) / 13.92, about
  // 0.244. The body narrows from the full 10.8 at b.y to a width of 4 at b.y + b.h.
  const double cx = b.x + b.w / 2, topHalf = 2.0, inset = 1.5;
  const double slope = (b.w / 2 - topHalf) / b.h;  // x per unit of height on each side
  auto halfAt = [&](double y) { return b.w / 2 - slope * (y - b.y); };
  const double winBottom = b.y + 2.1, winTop = b.y + b.h - 2.0;
  Path out(Qt::OddEvenFill);
  out.polygon({{b.x, b.y}, {b.x + b.w, b.y}, {cx + topHalf, b.y + b.h}, {cx - topHalf, b.y + b.h}});
  // The window follows the body's taper, inset 1.5 on each side. At winBottom 213.56, halfAt is
  // about 4.89, so the window there is about 3.39 each side of cx. Even-odd fill makes it a hole.
  out.polygon({{cx - halfAt(winBottom) + inset, winBottom},
               {cx + halfAt(winBottom) - inset, winBottom},
               {cx + halfAt(winTop) - inset, winTop},
               {cx - halfAt(winTop) + inset, winTop}});
  const double armBottom = winBottom + 0.8, armTop = winTop - 2.6;
  // The pendulum lies inside the window, so even-odd fills it again. It is 0.8 wide at its foot on
  // cx and leans right, to between cx + 0.5 and cx + 1.3, at its top.
  out.polygon({{cx - 0.4, armBottom}, {cx + 0.4, armBottom}, {cx + 1.3, armTop}, {cx + 0.5, armTop}});
  return out;
}

void paintSymbol(Canvas& canvas, const Symbol& s) {
  // Built for every mark, but only Bar and OutlinedTriangle stroke with it; the other marks have
  // width 0 and ignore it.
  const Stroke line{s.width, Qt::FlatCap, Qt::SvgMiterJoin, kSymbolMiterLimit};
  switch (s.mark) {
    case Mark::Triangle:
      canvas.fill(Path().polygon(s.points), s.colour);
      break;
    case Mark::OutlinedTriangle:
      canvas.fill(Path().polygon(s.points), s.colour);
      canvas.stroke(Path().polygon(s.points), s.colour, line);
      break;
    case Mark::Bar:
      canvas.stroke(Path().line(s.points[0], s.points[1]), s.colour, line);
      break;
    case Mark::Square:
      canvas.fill(Path().rect(s.box), s.colour);
      break;
    case Mark::Dot:
      canvas.fill(Path().oval(s.box), s.colour);
      break;
    case Mark::Loop: {
      // Fixed outlines, and costly to build (the loop merges its parts):
      // built once.
      static const Path loop = loopArrow(s.box);
      canvas.fill(loop, s.colour);
      break;
    }
    case Mark::Metronome: {
      static const Path shape = metronome(s.box);
      canvas.fill(shape, s.colour);
      break;
    }
    case Mark::Text:
      canvas.legend(s.text, s.colour);
      break;
  }
}

}  // namespace

void KelmBack::Draw(QPainter& painter, [[maybe_unused]] const KelmPanel& panel, double scaleX, double scaleY,
                    double offsetX, double offsetY) {
  // The holder's variables are process-wide; the tables above point at them
  // and every flag, angle and position is read as its item is painted.
  Canvas canvas(painter, KelmBackStatic::DesignSize, scaleX, scaleY, offsetX, offsetY);
  // Nothing is drawn when the canvas reports itself unusable.
  if (!canvas) return;

  // Draws nothing for a key whose flag is clear; otherwise fills its outline, turned if needed,
  // with the chosen glow.
  auto paintStripGlow = [&](const Glow& glow, bool blue) {
    if (!*glow.flag) return;
    paintGlow(canvas, glowOutline(glow.outline, glow.corner, glow.angle, glow.centre), blue, glow.centre, glow.radius);
  };
  for (const Glow& glow : kStripOrange) paintStripGlow(glow, false);
  for (int strip : kBlueStripOrder) {
    // Index strip * 3 + key: the zero-based strip 7 with key 2 gives 23, BtnRec8Dbl.
    for (int key = 0; key < 3; ++key) paintStripGlow(kStripBlue[static_cast<std::size_t>(strip * 3 + key)], true);
  }

  for (int fader : kFaderCapOrder) {
    // Fader number 7 gives index 6, the cap at x 550.12.
    const FaderCap& cap = kFaderCaps[static_cast<std::size_t>(fader - 1)];
    Canvas::Moved moved(canvas, {cap.x, *cap.position});
    const Path rect = Path().rect(kCapRect);
    canvas.fillLinear(rect, kCapGradient, {0, kCapGradientFrom}, {0, kCapGradientTo});
    // The touched gradient goes over the resting one, on the same rect and gradient axis.
    if (*cap.touched) canvas.fillLinear(rect, kTouchedCapGradient, {0, kCapGradientFrom}, {0, kCapGradientTo});
  }

  {
    // The braces end each turn before the next item, so the jog and the shuttle each turn only
    // about their own centre.
    Canvas::Turn turn(canvas, kJogCentre, KelmPanel::AngleJog);
    canvas.stroke(Path().oval(kJogRim), kLineGrey, Stroke{kWheelLine});
    canvas.stroke(Path().oval(kJogDimple), kLineGrey, Stroke{kWheelLine});
  }
  {
    Canvas::Turn turn(canvas, kShuttleCentre, KelmPanel::AngleShuttle);
    canvas.stroke(Path().oval(kShuttleRing), kLineGrey, Stroke{kWheelLine});
    canvas.fill(Path().rect(kShuttleMarker), kLineGrey);
  }

  // Built on the first Draw and shared by every knob and every later call; the turn is applied at
  // stroke time, not here.
  static const std::array<Path, kScallops> gripPath = grip();
  for (const Knob& knob : kEncoders) paintKnob(canvas, knob, gripPath);

  // The flag is chosen by colour, but the outline and gradient geometry is the same for both
  // passes over a key.
  auto paintKeyGlow = [&](const KeyGlows& key, bool blue) {
    if (!*(blue ? key.blue : key.orange)) return;
    paintGlow(canvas, glowOutline(key.outline, key.corner, key.angle, key.centre), blue, key.centre, key.radius);
  };
  for (int i : kTransportOrangeOrder) paintKeyGlow(kTransportKeys[static_cast<std::size_t>(i)], false);

  for (const Knob& knob : kEqKnobs) paintKnob(canvas, knob, gripPath);

  for (int i : kTransportBlueOrder) paintKeyGlow(kTransportKeys[static_cast<std::size_t>(i)], true);

  // Drawn after all glows, so a lit Magic key never covers its mark.
  canvas.textInBox("*", kMagicTextBox, kMagicTextSize, kBlack);

  for (const Symbol& symbol : kSymbols) paintSymbol(canvas, symbol);
}

// Built once, on the first call. It holds 106 flag regions (48 strip, 42 transport, 16 knob), 10
// angle regions (8 knobs, jog, shuttle) and 8 caps. Each region is the bounding rect of the shape
// the flag or angle affects.
const artwork::LiveAreas& KelmBack::Areas() {
  static const artwork::LiveAreas areas = [] {
    artwork::LiveAreas a;
    auto outline = [](const Box& box, double corner, double angle, QPointF centre) {
      return glowOutline(box, corner, angle, centre).qt().boundingRect();
    };
    for (const auto* strip : {&kStripOrange, &kStripBlue}) {
      for (const Glow& g : *strip) a.flags.push_back({g.flag, outline(g.outline, g.corner, g.angle, g.centre)});
    }
    for (const KeyGlows& k : kTransportKeys) {
      // Both glows of a transport key share one outline, so one box serves both flags.
      const QRectF box = outline(k.outline, k.corner, k.angle, k.centre);
      a.flags.push_back({k.orange, box});
      a.flags.push_back({k.blue, box});
    }
    for (const auto* knobs : {&kEncoders, &kEqKnobs}) {
      for (const Knob& k : *knobs) {
        const QRectF oval(k.glowCorner.x(), k.glowCorner.y(), kKnobSize, kKnobSize);
        a.flags.push_back({k.orange, oval});
        a.flags.push_back({k.blue, oval});
        // The grip turns inside the ring; the stroke reaches half a line
        // beyond it.
        a.angles.push_back({k.angle, artwork::around(k.turnCentre, kKnobSize / 2 + kKnobLine)});
      }
    }
    // Jog: 56.7 + 0.71 = 57.41. Shuttle, on the next line: 77.95 + 0.71 = 78.66.
    a.angles.push_back({&KelmPanel::AngleJog, artwork::around(kJogCentre, kJogRim.w / 2 + kWheelLine)});
    a.angles.push_back({&KelmPanel::AngleShuttle, artwork::around(kShuttleCentre, kShuttleRing.w / 2 + kWheelLine)});
    // Caps carry their pointers, left edge, width and height, but no fixed y: their vertical place
    // depends on the position read at use time.
    for (const FaderCap& c : kFaderCaps) a.caps.push_back({c.position, c.touched, c.x, kCapRect.w, kCapRect.h});
    return a;
  }();
  return areas;
}

}  // namespace trimvane
