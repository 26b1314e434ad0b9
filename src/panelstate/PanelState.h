#pragma once

// What the live layer of a panel picture shows, one holder per model:
// which controls are lit (highlight flags), how far each rotary control is
// turned (angles in degrees), which faders are touched and where each fader
// cap stands (design y), and the panel view that has to be redrawn when any
// of it changes.
//
// Each holder is a set of process-wide variables, read and written by name
// on the main thread only:
//   KelmPanel::IDKnobTranspPlay = true;  KelmPanel::Redraw();
//   KelmPanel::SetFaderPosition(0, 2048);   // the cap of fader 1 and a redraw
//   double y = VornPanel::FaderPosition3;   // what the artwork reads
// The pages go through the operations below (by flag name, by controller
// number, by touch note); the artwork reads the variables directly.
//
// Design coordinates: the first model's panel is 1148 x 633 units, the
// second model's 801 x 651, origin at the bottom left, y upwards. Raw fader
// positions run from 0 to 4096 with 2048 at mid-travel; 14.2 raw steps make
// one design unit.

#include <QPointer>
#include <QWidget>
#include <span>
#include <string_view>

// The highlight flags of each model, one list that declares the variables
// and names them for the lookup by name.
#define TRIMVANE_KELM_PANEL_FLAGS(X)                                                                                 \
  X(IDKnobFaderLeft1) X(IDKnobFaderLeft2) X(IDKnobFaderLeft3) X(IDKnobFaderLeft4) X(IDKnobFaderLeft5)                \
  X(IDKnobFaderLeft6) X(IDKnobFaderLeft7) X(IDKnobFaderLeft8)                                                        \
  X(IDKnobFaderRight1) X(IDKnobFaderRight2) X(IDKnobFaderRight3) X(IDKnobFaderRight4) X(IDKnobFaderRight5)           \
  X(IDKnobFaderRight6) X(IDKnobFaderRight7) X(IDKnobFaderRight8)                                                     \
  X(IDKnobFaderLower1) X(IDKnobFaderLower2) X(IDKnobFaderLower3) X(IDKnobFaderLower4) X(IDKnobFaderLower5)           \
  X(IDKnobFaderLower6) X(IDKnobFaderLower7) X(IDKnobFaderLower8)                                                     \
  X(IDKnobTranspPlay) X(IDKnobTranspStop) X(IDKnobTranspRec) X(IDKnobTranspSkipForward) X(IDKnobTranspSkipBack)      \
  X(IDKnobTranspLoop) X(IDKnobTranspMetronome) X(IDKnobTranspAssignable1) X(IDKnobTranspAssignable2)                 \
  X(IDKnobTranspMagic) X(IDKnobTranspEQShift) X(IDKnobTranspBankLeft) X(IDKnobTranspBankRight)                       \
  X(IDKnobTransp1) X(IDKnobTransp2) X(IDKnobTransp3) X(IDKnobTransp4) X(IDKnobTransp5) X(IDKnobTransp6)              \
  X(IDKnobTransp7) X(IDKnobTransp8)                                                                                  \
  X(BtnMute1Dbl) X(BtnMute2Dbl) X(BtnMute3Dbl) X(BtnMute4Dbl) X(BtnMute5Dbl) X(BtnMute6Dbl) X(BtnMute7Dbl)           \
  X(BtnMute8Dbl)                                                                                                     \
  X(BtnRec1Dbl) X(BtnRec2Dbl) X(BtnRec3Dbl) X(BtnRec4Dbl) X(BtnRec5Dbl) X(BtnRec6Dbl) X(BtnRec7Dbl) X(BtnRec8Dbl)    \
  X(BtnSelect1Dbl) X(BtnSelect2Dbl) X(BtnSelect3Dbl) X(BtnSelect4Dbl) X(BtnSelect5Dbl) X(BtnSelect6Dbl)              \
  X(BtnSelect7Dbl) X(BtnSelect8Dbl)                                                                                  \
  X(Btn1Dbl) X(Btn2Dbl) X(Btn3Dbl) X(Btn4Dbl) X(Btn5Dbl) X(Btn6Dbl) X(Btn7Dbl) X(Btn8Dbl)                            \
  X(BtnPlayDbl) X(BtnStopDbl) X(BtnRecordDbl) X(BtnSkipBackDbl) X(BtnSkipFwdDbl) X(BtnLoopDbl) X(BtnMetronomeDbl)    \
  X(BtnShiftDbl) X(BtnMagicDbl) X(BtnAssignableTopDbl) X(BtnAssignableBottomDbl) X(BtnBankLeftDbl)                   \
  X(BtnBankRightDbl)                                                                                                 \
  X(EncoHighlightEQ1) X(EncoHighlightEQ2) X(EncoHighlightEQ3) X(EncoHighlightEQ4) X(EncoHighlightPan)                \
  X(EncoHighlightVol) X(EncoHighlightNorth) X(EncoHighlightSouth)                                                    \
  X(EncoHighlightEQ1DDbl) X(EncoHighlightEQ2DDbl) X(EncoHighlightEQ3DDbl) X(EncoHighlightEQ4DDbl)                    \
  X(EncoHighlightPanDDbl) X(EncoHighlightVolDDbl) X(EncoHighlightNorthDDbl) X(EncoHighlightSouthDDbl)

#define TRIMVANE_VORN_PANEL_FLAGS(X)                                                                                 \
  X(IDKnobFaderLeft1) X(IDKnobFaderLeft2) X(IDKnobFaderLeft3) X(IDKnobFaderLeft4) X(IDKnobFaderLeft5)                \
  X(IDKnobFaderLeft6) X(IDKnobFaderLeft7) X(IDKnobFaderLeft8)                                                        \
  X(IDKnobFaderRight1) X(IDKnobFaderRight2) X(IDKnobFaderRight3) X(IDKnobFaderRight4) X(IDKnobFaderRight5)           \
  X(IDKnobFaderRight6) X(IDKnobFaderRight7) X(IDKnobFaderRight8)                                                     \
  X(IDKnobFaderLower1) X(IDKnobFaderLower2) X(IDKnobFaderLower3) X(IDKnobFaderLower4) X(IDKnobFaderLower5)           \
  X(IDKnobFaderLower6) X(IDKnobFaderLower7) X(IDKnobFaderLower8)                                                     \
  X(IDKnobFaderLowerLeft1) X(IDKnobFaderLowerLeft2) X(IDKnobFaderLowerLeft3) X(IDKnobFaderLowerLeft4)                \
  X(IDKnobFaderLowerLeft5) X(IDKnobFaderLowerLeft6) X(IDKnobFaderLowerLeft7) X(IDKnobFaderLowerLeft8)                \
  X(IDKnobTranspPlay) X(IDKnobTranspStop) X(IDKnobTranspRec) X(IDKnobTranspLoop) X(IDKnobTranspMetronome)            \
  X(IDKnobTranspMagic) X(IDKnobTranspBankLeft) X(IDKnobTranspBankRight)                                              \
  X(IDKnobTransp1) X(IDKnobTransp2) X(IDKnobTransp3) X(IDKnobTransp4)                                                \
  X(BtnMute1Dbl) X(BtnMute2Dbl) X(BtnMute3Dbl) X(BtnMute4Dbl) X(BtnMute5Dbl) X(BtnMute6Dbl) X(BtnMute7Dbl)           \
  X(BtnMute8Dbl)                                                                                                     \
  X(BtnSolo1Dbl) X(BtnSolo2Dbl) X(BtnSolo3Dbl) X(BtnSolo4Dbl) X(BtnSolo5Dbl) X(BtnSolo6Dbl) X(BtnSolo7Dbl)           \
  X(BtnSolo8Dbl)                                                                                                     \
  X(BtnRec1Dbl) X(BtnRec2Dbl) X(BtnRec3Dbl) X(BtnRec4Dbl) X(BtnRec5Dbl) X(BtnRec6Dbl) X(BtnRec7Dbl) X(BtnRec8Dbl)    \
  X(BtnSelect1Dbl) X(BtnSelect2Dbl) X(BtnSelect3Dbl) X(BtnSelect4Dbl) X(BtnSelect5Dbl) X(BtnSelect6Dbl)              \
  X(BtnSelect7Dbl) X(BtnSelect8Dbl)                                                                                  \
  X(Btn1Dbl) X(Btn2Dbl) X(Btn3Dbl) X(Btn4Dbl)                                                                        \
  X(BtnPlayDbl) X(BtnStopDbl) X(BtnRecordDbl) X(BtnLoopDbl) X(BtnMetronomeDbl) X(BtnMagicDbl) X(BtnBankLeftDbl)      \
  X(BtnBankRightDbl)                                                                                                 \
  X(EncoHighlightVol) X(EncoHighlightVolDDbl)                                                                        \
  X(EncoHighlightFader1) X(EncoHighlightFader2) X(EncoHighlightFader3) X(EncoHighlightFader4)                        \
  X(EncoHighlightFader5) X(EncoHighlightFader6) X(EncoHighlightFader7) X(EncoHighlightFader8)                        \
  X(EncoHighlightFader1Dbl) X(EncoHighlightFader2Dbl) X(EncoHighlightFader3Dbl) X(EncoHighlightFader4Dbl)            \
  X(EncoHighlightFader5Dbl) X(EncoHighlightFader6Dbl) X(EncoHighlightFader7Dbl) X(EncoHighlightFader8Dbl)

#define TRIMVANE_KELM_PANEL_ANGLES(X)                                                                                \
  X(AngleJog) X(AngleShuttle) X(AngleVolume) X(AnglePan) X(AngleAssignableNorth) X(AngleAssignableSouth) X(AngleEQ1) \
  X(AngleEQ2) X(AngleEQ3) X(AngleEQ4)

#define TRIMVANE_VORN_PANEL_ANGLES(X)                                                                                \
  X(AngleVolume) X(AnglePot1) X(AnglePot2) X(AnglePot3) X(AnglePot4) X(AnglePot5) X(AnglePot6) X(AnglePot7)         \
  X(AnglePot8)

#define TRIMVANE_PANEL_DECLARE_FLAG(name) static inline bool name = false;
#define TRIMVANE_PANEL_DECLARE_ANGLE(name) static inline double name = 0.0;

namespace trimvane {

// A panel view that works out for itself what changed in the panel state
// since it was last asked, and redraws only that part of its picture.
// Redraw() asks a view of this kind so; any other view is redrawn whole.
class PanelStateView {
 public:
  virtual void PanelStateChanged() = 0;

 protected:
  ~PanelStateView() = default;
};

// One named variable of a holder, for the lookups by name.
struct PanelFlagName {
  const char* name;
  bool* flag;
};
struct PanelAngleName {
  const char* name;
  double* angle;
};

// The first model's panel state.
struct KelmPanel {
  TRIMVANE_KELM_PANEL_FLAGS(TRIMVANE_PANEL_DECLARE_FLAG)
  TRIMVANE_KELM_PANEL_ANGLES(TRIMVANE_PANEL_DECLARE_ANGLE)

  static inline bool FaderTouch1 = false, FaderTouch2 = false, FaderTouch3 = false, FaderTouch4 = false,
                     FaderTouch5 = false, FaderTouch6 = false, FaderTouch7 = false, FaderTouch8 = false;
  // Design y of each fader cap.
  static inline double FaderPosition1 = 322.8, FaderPosition2 = 322.8, FaderPosition3 = 322.8,
                       FaderPosition4 = 322.8, FaderPosition5 = 322.8, FaderPosition6 = 322.8,
                       FaderPosition7 = 322.8, FaderPosition8 = 322.8;

  // The model's panel view constructed last; redraw requests go to it while
  // it exists.
  static inline QPointer<QWidget> View;

  // Design y of fader mid-travel (raw 2048).
  static constexpr double FaderCentre = 322.8;

  // Index 0..7 names fader index + 1; value is a raw position. Any other
  // index changes nothing. Otherwise the cap stands at
  // (value - 2048) / 14.2 + 322.8, unclamped, and the view is redrawn.
  static void SetFaderPosition(int index, int value);

  // Asks View (when there is one) to redraw what changed.
  static void Redraw();

  // The highlight flag or angle of that name, or none.
  static bool* Flag(std::string_view name);
  static double* Angle(std::string_view name);
  static std::span<const PanelFlagName> Flags();
  static std::span<const PanelAngleName> Angles();

  // Sets the flag of that name and redraws; a name the model lacks changes
  // nothing and redraws nothing. Returns whether the name was found.
  static bool SetHighlight(std::string_view name, bool on);

  // The DAW turned a control: changes the angle that controller number
  // moves, by the message's value. Returns whether the number moves an
  // angle (the caller then redraws); other numbers change nothing.
  static bool ApplyController(int controller, int value);
  // A note-on on the shown unit's cable: notes 48..55 touch fader 1..8
  // (velocity 2) or release it (any other velocity). Returns whether the
  // note was a touch note.
  static bool ApplyTouchNote(int note, int velocity);

  // By index 0..7 (fader index + 1); an index outside gives none.
  static double* FaderPositionOf(int index);
  static bool* FaderTouchOf(int index);
};

// The second model's panel state; the same operations with its own flags,
// angles and fader centre line.
struct VornPanel {
  TRIMVANE_VORN_PANEL_FLAGS(TRIMVANE_PANEL_DECLARE_FLAG)
  TRIMVANE_VORN_PANEL_ANGLES(TRIMVANE_PANEL_DECLARE_ANGLE)

  static inline bool FaderTouch1 = false, FaderTouch2 = false, FaderTouch3 = false, FaderTouch4 = false,
                     FaderTouch5 = false, FaderTouch6 = false, FaderTouch7 = false, FaderTouch8 = false;
  // The caps start a little below where a raw 2048 puts them (199.1).
  static inline double FaderPosition1 = 198.9, FaderPosition2 = 198.9, FaderPosition3 = 198.9,
                       FaderPosition4 = 198.9, FaderPosition5 = 198.9, FaderPosition6 = 198.9,
                       FaderPosition7 = 198.9, FaderPosition8 = 198.9;

  static inline QPointer<QWidget> View;

  static constexpr double FaderCentre = 199.1;

  static void SetFaderPosition(int index, int value);
  static void Redraw();
  static bool* Flag(std::string_view name);
  static double* Angle(std::string_view name);
  static std::span<const PanelFlagName> Flags();
  static std::span<const PanelAngleName> Angles();
  static bool SetHighlight(std::string_view name, bool on);
  static bool ApplyController(int controller, int value);
  static bool ApplyTouchNote(int note, int velocity);
  static double* FaderPositionOf(int index);
  static bool* FaderTouchOf(int index);
};

// Raw fader steps per design unit, for the caps and for fader drags.
inline constexpr double kRawStepsPerDesignUnit = 14.2;
// Raw position of fader mid-travel.
inline constexpr int kRawFaderCentre = 2048;

}  // namespace trimvane

#undef TRIMVANE_PANEL_DECLARE_FLAG
#undef TRIMVANE_PANEL_DECLARE_ANGLE
