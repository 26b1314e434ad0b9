/*
 * Names the fixed key, LED and controller numbers of the two controller models and groups them
 * into arrays for walking. KelmConsts and VornConsts are parallel constant-only structs with no
 * state. Each gives a press value, the keys that own an LED together with that LED's number, every
 * remaining key function, and the controller indices. KeyWithLed pairs a key with its LED so that
 * KeysWithLed can be walked in one pass, while OtherKeys and Controllers hold plain numbers. A key
 * number is a place in the preset's key table, so changing a value moves that function to another
 * row of the preset.
 */
#pragma once

#include <array>
#include <cstdint>

namespace trimvane {

// Key, LED and controller numbers of both models. Three separate number
// spaces share the same 8-bit values: a key index is a function's place in a
// preset's key table (a double-click function, ending in Dbl, has its own), a
// controller index its place in the controller table, and an LED index the
// value the preset's LED tables hold. Key 100 of the first model is the
// double-click of Play while LED 100 is the Play LED.

// A key function together with the LED that belongs to it.
struct KeyWithLed {
  // Index into the model's key table. A double-click function is a key of its own and appears in
  // neither model's KeysWithLed list.
  std::uint8_t Key;
  // LED number as the preset's LED tables hold it. In both models every value lies between 80 and
  // 199, so none equals the 0xFF that marks an empty LED entry.
  std::uint8_t Led;
};

// Numbers of the first model. Each key with a double-click function has it 24 numbers higher (Stop
// 71 gives 95), except EQ Shift and the encoder clicks.
struct KelmConsts {
  // A note-on whose value equals this is a key press.
  static constexpr std::uint8_t PressedValue = 2;

  // ----- keys with an LED and a double-click function -----
  static constexpr std::uint8_t KeyStop = 71, KeyStopDbl = 95, LedStop = 99;
  static constexpr std::uint8_t KeyPlay = 76, KeyPlayDbl = 100, LedPlay = 100;
  static constexpr std::uint8_t KeyRecord = 81, KeyRecordDbl = 105, LedRecord = 101;
  static constexpr std::uint8_t KeySkipBack = 73, KeySkipBackDbl = 97, LedSkipBack = 97;
  static constexpr std::uint8_t KeySkipForward = 78, KeySkipForwardDbl = 102, LedSkipForward = 98;
  // The transport LEDs fill 97 to 101, and the bank, loop, metronome, assignable and EQ Shift LEDs
  // fill 121 to 127. No rule derives an LED from its key.
  static constexpr std::uint8_t KeyBankLeft = 82, KeyBankLeftDbl = 106, LedBankLeft = 126;
  static constexpr std::uint8_t KeyBankRight = 67, KeyBankRightDbl = 91, LedBankRight = 125;
  static constexpr std::uint8_t KeyLoop = 68, KeyLoopDbl = 92, LedLoop = 122;
  static constexpr std::uint8_t KeyMetronome = 83, KeyMetronomeDbl = 107, LedMetronome = 127;
  static constexpr std::uint8_t KeyAssignable1 = 77, KeyAssignable1Dbl = 101, LedAssignable1 = 124;
  static constexpr std::uint8_t KeyAssignable2 = 72, KeyAssignable2Dbl = 96, LedAssignable2 = 123;
  // Magic's LED 111 is the only one between the transport LEDs 97 to 101 and the button and
  // function LEDs 113 to 127.
  static constexpr std::uint8_t KeyMagic = 66, KeyMagicDbl = 90, LedMagic = 111;
  // EQ Shift's double-click is 111, one above its key 110, instead of 110 + 24 = 134, which is the
  // shuttle -2 key.
  static constexpr std::uint8_t KeyEQShift = 110, KeyEQShiftDbl = 111, LedEQShift = 121;

  // Buttons 1 to 8 take keys 64 to 80 interleaved (1, 5, 2, 6, 3, 7, 4, 8 in rising key order),
  // but their LEDs run straight, button n at 112 + n. Button 7's double-click 99 equals Stop's LED
  // 99 in the other number space.
  static constexpr std::uint8_t KeyButton1 = 64, KeyButton1Dbl = 88, LedButton1 = 113;
  static constexpr std::uint8_t KeyButton2 = 69, KeyButton2Dbl = 93, LedButton2 = 114;
  static constexpr std::uint8_t KeyButton3 = 74, KeyButton3Dbl = 98, LedButton3 = 115;
  static constexpr std::uint8_t KeyButton4 = 79, KeyButton4Dbl = 103, LedButton4 = 116;
  static constexpr std::uint8_t KeyButton5 = 65, KeyButton5Dbl = 89, LedButton5 = 117;
  static constexpr std::uint8_t KeyButton6 = 70, KeyButton6Dbl = 94, LedButton6 = 118;
  static constexpr std::uint8_t KeyButton7 = 75, KeyButton7Dbl = 99, LedButton7 = 119;
  static constexpr std::uint8_t KeyButton8 = 80, KeyButton8Dbl = 104, LedButton8 = 120;

  // Strip keys are not in strip order: Select 1 is key 7, Select 2 is 9 and Select 3 is 8. A
  // strip's numbers have to be taken from its name, not computed from its position.
  static constexpr std::uint8_t KeySelect1 = 7, KeySelect1Dbl = 31, LedSelect1 = 191;
  static constexpr std::uint8_t KeySelect2 = 9, KeySelect2Dbl = 33, LedSelect2 = 176;
  static constexpr std::uint8_t KeySelect3 = 8, KeySelect3Dbl = 32, LedSelect3 = 184;
  static constexpr std::uint8_t KeySelect4 = 18, KeySelect4Dbl = 42, LedSelect4 = 181;
  static constexpr std::uint8_t KeySelect5 = 20, KeySelect5Dbl = 44, LedSelect5 = 168;
  static constexpr std::uint8_t KeySelect6 = 21, KeySelect6Dbl = 45, LedSelect6 = 171;
  static constexpr std::uint8_t KeySelect7 = 22, KeySelect7Dbl = 46, LedSelect7 = 175;
  static constexpr std::uint8_t KeySelect8 = 23, KeySelect8Dbl = 47, LedSelect8 = 163;

  // The Select, Rec and Mute keys together fill keys 0 to 23 exactly, with Rec 2 at 0, and their
  // double-clicks fill 24 to 47.
  static constexpr std::uint8_t KeyRec1 = 1, KeyRec1Dbl = 25, LedRec1 = 190;
  static constexpr std::uint8_t KeyRec2 = 0, KeyRec2Dbl = 24, LedRec2 = 178;
  static constexpr std::uint8_t KeyRec3 = 3, KeyRec3Dbl = 27, LedRec3 = 185;
  static constexpr std::uint8_t KeyRec4 = 19, KeyRec4Dbl = 43, LedRec4 = 180;
  static constexpr std::uint8_t KeyRec5 = 16, KeyRec5Dbl = 40, LedRec5 = 170;
  static constexpr std::uint8_t KeyRec6 = 14, KeyRec6Dbl = 38, LedRec6 = 173;
  static constexpr std::uint8_t KeyRec7 = 12, KeyRec7Dbl = 36, LedRec7 = 161;
  static constexpr std::uint8_t KeyRec8 = 10, KeyRec8Dbl = 34, LedRec8 = 164;

  // The 24 strip LEDs use 24 of the numbers 160 to 191. 165 to 167, 174, 182, 183, 187 and 188
  // belong to no key of this model.
  static constexpr std::uint8_t KeyMute1 = 6, KeyMute1Dbl = 30, LedMute1 = 189;
  static constexpr std::uint8_t KeyMute2 = 5, KeyMute2Dbl = 29, LedMute2 = 177;
  static constexpr std::uint8_t KeyMute3 = 4, KeyMute3Dbl = 28, LedMute3 = 186;
  static constexpr std::uint8_t KeyMute4 = 2, KeyMute4Dbl = 26, LedMute4 = 179;
  static constexpr std::uint8_t KeyMute5 = 15, KeyMute5Dbl = 39, LedMute5 = 169;
  static constexpr std::uint8_t KeyMute6 = 17, KeyMute6Dbl = 41, LedMute6 = 172;
  static constexpr std::uint8_t KeyMute7 = 13, KeyMute7Dbl = 37, LedMute7 = 160;
  static constexpr std::uint8_t KeyMute8 = 11, KeyMute8Dbl = 35, LedMute8 = 162;

  // ----- keys without an LED -----
  static constexpr std::uint8_t KeyFaderTouch1 = 48, KeyFaderTouch2 = 49, KeyFaderTouch3 = 50, KeyFaderTouch4 = 51,
                                KeyFaderTouch5 = 52, KeyFaderTouch6 = 53, KeyFaderTouch7 = 54, KeyFaderTouch8 = 55;
  // The encoder and EQ clicks hold keys 112 to 119, and each double-click is its click plus 8,
  // filling 120 to 127. None of them has an LED.
  static constexpr std::uint8_t KeyVolClick = 112, KeyVolClickDbl = 120;
  static constexpr std::uint8_t KeyPanClick = 113, KeyPanClickDbl = 121;
  static constexpr std::uint8_t KeyAssignableNorthClick = 114, KeyAssignableNorthClickDbl = 122;
  static constexpr std::uint8_t KeyAssignableSouthClick = 115, KeyAssignableSouthClickDbl = 123;
  static constexpr std::uint8_t KeyEQ1Click = 116, KeyEQ2Click = 117, KeyEQ3Click = 118, KeyEQ4Click = 119;
  static constexpr std::uint8_t KeyEQ1ClickDbl = 124, KeyEQ2ClickDbl = 125, KeyEQ3ClickDbl = 126, KeyEQ4ClickDbl = 127;
  // The per-knob clicks of the assignable rows use keys 56 to 63, right after the fader touches at
  // 48 to 55, and they have no double-click function.
  static constexpr std::uint8_t KeyAssignableNorth1Click = 56, KeyAssignableNorth2Click = 57,
                                KeyAssignableNorth3Click = 58, KeyAssignableNorth4Click = 59;
  static constexpr std::uint8_t KeyAssignableSouth5Click = 60, KeyAssignableSouth6Click = 61,
                                KeyAssignableSouth7Click = 62, KeyAssignableSouth8Click = 63;
  // Jog right and left are keys 84 and 85, apart from the jog controller CcJog.
  static constexpr std::uint8_t KeyJogRight = 84, KeyJogLeft = 85;
  static constexpr std::uint8_t KeyPedalSustain = 108;
  // Shuttle positions -7 to +7 are fifteen consecutive keys with position 0 at 136, so position p
  // is key 136 + p (-7 gives 129, +7 gives 143).
  static constexpr std::uint8_t KeyShuttleMinus7 = 129, KeyShuttleMinus6 = 130, KeyShuttleMinus5 = 131,
                                KeyShuttleMinus4 = 132, KeyShuttleMinus3 = 133, KeyShuttleMinus2 = 134,
                                KeyShuttleMinus1 = 135, KeyShuttle0 = 136, KeyShuttlePlus1 = 137,
                                KeyShuttlePlus2 = 138, KeyShuttlePlus3 = 139, KeyShuttlePlus4 = 140,
                                KeyShuttlePlus5 = 141, KeyShuttlePlus6 = 142, KeyShuttlePlus7 = 143;

  // ----- controllers -----
  static constexpr std::uint8_t CcIndex000 = 0;
  static constexpr std::uint8_t CcJog = 1, CcShuttle = 2;
  static constexpr std::uint8_t CcVolume = 3, CcVolumePressed = 4;
  static constexpr std::uint8_t CcPan = 5, CcPanPressed = 6;
  static constexpr std::uint8_t CcPedalExpression = 7;
  // Fader n is controller 7 + n, so fader 1 is 8 and fader 8 is 15. The same fader numbers hold in
  // the second model.
  static constexpr std::uint8_t CcFader1 = 8, CcFader2 = 9, CcFader3 = 10, CcFader4 = 11, CcFader5 = 12,
                                CcFader6 = 13, CcFader7 = 14, CcFader8 = 15;
  // The north row takes controllers 16 to 19, knob n at 15 + n.
  static constexpr std::uint8_t CcAssignableNorth1 = 16, CcAssignableNorth2 = 17, CcAssignableNorth3 = 18,
                                CcAssignableNorth4 = 19;
  // The south row restarts at 32, so south knob n is 27 + n (knob 5 gives 32).
  static constexpr std::uint8_t CcAssignableSouth5 = 32, CcAssignableSouth6 = 33, CcAssignableSouth7 = 34,
                                CcAssignableSouth8 = 35;
  // Band n keeps its frequency at 46 + 2n and its gain at 47 + 2n, so band 3 is 52 and 53.
  static constexpr std::uint8_t CcEQ1Freq = 48, CcEQ1Gain = 49, CcEQ2Freq = 50, CcEQ2Gain = 51, CcEQ3Freq = 52,
                                CcEQ3Gain = 53, CcEQ4Freq = 54, CcEQ4Gain = 55;
  // Band n's width is 55 + n, so band 3's set is 52, 53 and 58.
  static constexpr std::uint8_t CcEQ1Width = 56, CcEQ2Width = 57, CcEQ3Width = 58, CcEQ4Width = 59;

  // ----- the same numbers listed for iteration -----
  static constexpr std::array KeysWithLed = {
      KeyWithLed{KeyStop, LedStop},         KeyWithLed{KeyPlay, LedPlay},
      KeyWithLed{KeyRecord, LedRecord},     KeyWithLed{KeySkipBack, LedSkipBack},
      KeyWithLed{KeySkipForward, LedSkipForward}, KeyWithLed{KeyBankLeft, LedBankLeft},
      KeyWithLed{KeyBankRight, LedBankRight}, KeyWithLed{KeyLoop, LedLoop},
      KeyWithLed{KeyMetronome, LedMetronome}, KeyWithLed{KeyAssignable1, LedAssignable1},
      KeyWithLed{KeyAssignable2, LedAssignable2}, KeyWithLed{KeyMagic, LedMagic},
      KeyWithLed{KeyEQShift, LedEQShift},
      KeyWithLed{KeyButton1, LedButton1},   KeyWithLed{KeyButton2, LedButton2},
      KeyWithLed{KeyButton3, LedButton3},   KeyWithLed{KeyButton4, LedButton4},
      KeyWithLed{KeyButton5, LedButton5},   KeyWithLed{KeyButton6, LedButton6},
      KeyWithLed{KeyButton7, LedButton7},   KeyWithLed{KeyButton8, LedButton8},
      KeyWithLed{KeySelect1, LedSelect1},   KeyWithLed{KeySelect2, LedSelect2},
      KeyWithLed{KeySelect3, LedSelect3},   KeyWithLed{KeySelect4, LedSelect4},
      KeyWithLed{KeySelect5, LedSelect5},   KeyWithLed{KeySelect6, LedSelect6},
      KeyWithLed{KeySelect7, LedSelect7},   KeyWithLed{KeySelect8, LedSelect8},
      KeyWithLed{KeyRec1, LedRec1},         KeyWithLed{KeyRec2, LedRec2},
      KeyWithLed{KeyRec3, LedRec3},         KeyWithLed{KeyRec4, LedRec4},
      KeyWithLed{KeyRec5, LedRec5},         KeyWithLed{KeyRec6, LedRec6},
      KeyWithLed{KeyRec7, LedRec7},         KeyWithLed{KeyRec8, LedRec8},
      KeyWithLed{KeyMute1, LedMute1},       KeyWithLed{KeyMute2, LedMute2},
      KeyWithLed{KeyMute3, LedMute3},       KeyWithLed{KeyMute4, LedMute4},
      KeyWithLed{KeyMute5, LedMute5},       KeyWithLed{KeyMute6, LedMute6},
      KeyWithLed{KeyMute7, LedMute7},       KeyWithLed{KeyMute8, LedMute8},
  };
  // Every other key function: the double-click functions and the keys
  // without an LED.
  static constexpr std::array OtherKeys = {
      KeyStopDbl, KeyPlayDbl, KeyRecordDbl, KeySkipBackDbl, KeySkipForwardDbl, KeyBankLeftDbl, KeyBankRightDbl,
      KeyLoopDbl, KeyMetronomeDbl, KeyAssignable1Dbl, KeyAssignable2Dbl, KeyMagicDbl, KeyEQShiftDbl,
      KeyButton1Dbl, KeyButton2Dbl, KeyButton3Dbl, KeyButton4Dbl, KeyButton5Dbl, KeyButton6Dbl, KeyButton7Dbl,
      KeyButton8Dbl, KeySelect1Dbl, KeySelect2Dbl, KeySelect3Dbl, KeySelect4Dbl, KeySelect5Dbl, KeySelect6Dbl,
      KeySelect7Dbl, KeySelect8Dbl, KeyRec1Dbl, KeyRec2Dbl, KeyRec3Dbl, KeyRec4Dbl, KeyRec5Dbl, KeyRec6Dbl,
      KeyRec7Dbl, KeyRec8Dbl, KeyMute1Dbl, KeyMute2Dbl, KeyMute3Dbl, KeyMute4Dbl, KeyMute5Dbl, KeyMute6Dbl,
      KeyMute7Dbl, KeyMute8Dbl,
      KeyFaderTouch1, KeyFaderTouch2, KeyFaderTouch3, KeyFaderTouch4, KeyFaderTouch5, KeyFaderTouch6,
      KeyFaderTouch7, KeyFaderTouch8, KeyVolClick, KeyVolClickDbl, KeyPanClick, KeyPanClickDbl,
      KeyAssignableNorthClick, KeyAssignableNorthClickDbl, KeyAssignableSouthClick, KeyAssignableSouthClickDbl,
      KeyEQ1Click, KeyEQ2Click, KeyEQ3Click, KeyEQ4Click, KeyEQ1ClickDbl, KeyEQ2ClickDbl, KeyEQ3ClickDbl,
      KeyEQ4ClickDbl, KeyAssignableNorth1Click, KeyAssignableNorth2Click, KeyAssignableNorth3Click,
      KeyAssignableNorth4Click, KeyAssignableSouth5Click, KeyAssignableSouth6Click, KeyAssignableSouth7Click,
      KeyAssignableSouth8Click, KeyJogRight, KeyJogLeft, KeyPedalSustain, KeyShuttleMinus7, KeyShuttleMinus6,
      KeyShuttleMinus5, KeyShuttleMinus4, KeyShuttleMinus3, KeyShuttleMinus2, KeyShuttleMinus1, KeyShuttle0,
      KeyShuttlePlus1, KeyShuttlePlus2, KeyShuttlePlus3, KeyShuttlePlus4, KeyShuttlePlus5, KeyShuttlePlus6,
      KeyShuttlePlus7,
  };
  // The 36 controllers are listed in rising number and include CcIndex000 at 0, so a loop over
  // this list also visits controller 0. In this struct KeysWithLed pairs 45 keys and OtherKeys
  // holds 95 more, for key numbers 0 to 143 without 86, 87, 109 and 128.
  static constexpr std::array Controllers = {
      CcIndex000, CcJog, CcShuttle, CcVolume, CcVolumePressed, CcPan, CcPanPressed, CcPedalExpression,
      CcFader1, CcFader2, CcFader3, CcFader4, CcFader5, CcFader6, CcFader7, CcFader8,
      CcAssignableNorth1, CcAssignableNorth2, CcAssignableNorth3, CcAssignableNorth4,
      CcAssignableSouth5, CcAssignableSouth6, CcAssignableSouth7, CcAssignableSouth8,
      CcEQ1Freq, CcEQ1Gain, CcEQ2Freq, CcEQ2Gain, CcEQ3Freq, CcEQ3Gain, CcEQ4Freq, CcEQ4Gain,
      CcEQ1Width, CcEQ2Width, CcEQ3Width, CcEQ4Width,
  };
};

// Numbers of the second model. The transport keys, their double-clicks and their LEDs equal the
// first model's, and the four mode keys take the first model's Button 1 to 4 keys and LEDs.
// Double-clicks are +24 for transport and mode keys (EQ Shift again +1), +112 for Select and Rec,
// +32 for Mute and Solo, and +8 for the volume and pot clicks.
struct VornConsts {
  // A note-on whose value equals this is a key press.
  static constexpr std::uint8_t PressedValue = 2;

  // ----- keys with an LED and a double-click function -----
  static constexpr std::uint8_t KeyStop = 71, KeyStopDbl = 95, LedStop = 99;
  static constexpr std::uint8_t KeyPlay = 76, KeyPlayDbl = 100, LedPlay = 100;
  static constexpr std::uint8_t KeyRecord = 81, KeyRecordDbl = 105, LedRecord = 101;
  static constexpr std::uint8_t KeySkipBack = 73, KeySkipBackDbl = 97, LedSkipBack = 97;
  static constexpr std::uint8_t KeySkipForward = 78, KeySkipForwardDbl = 102, LedSkipForward = 98;
  static constexpr std::uint8_t KeyBankLeft = 82, KeyBankLeftDbl = 106, LedBankLeft = 126;
  static constexpr std::uint8_t KeyBankRight = 67, KeyBankRightDbl = 91, LedBankRight = 125;
  static constexpr std::uint8_t KeyLoop = 68, KeyLoopDbl = 92, LedLoop = 122;
  static constexpr std::uint8_t KeyMetronome = 83, KeyMetronomeDbl = 107, LedMetronome = 127;
  static constexpr std::uint8_t KeyAssignable1 = 77, KeyAssignable1Dbl = 101, LedAssignable1 = 124;
  static constexpr std::uint8_t KeyAssignable2 = 72, KeyAssignable2Dbl = 96, LedAssignable2 = 123;
  static constexpr std::uint8_t KeyMagic = 66, KeyMagicDbl = 90, LedMagic = 111;
  static constexpr std::uint8_t KeyEQShift = 110, KeyEQShiftDbl = 111, LedEQShift = 121;

  // Mode n has key and LED of the first model's Button n: Pan is 64 and 113, FX is 79 and 116.
  static constexpr std::uint8_t KeyModePan = 64, KeyModePanDbl = 88, LedModePan = 113;
  static constexpr std::uint8_t KeyModeEQ = 69, KeyModeEQDbl = 93, LedModeEQ = 114;
  static constexpr std::uint8_t KeyModeSend = 74, KeyModeSendDbl = 98, LedModeSend = 115;
  static constexpr std::uint8_t KeyModeFX = 79, KeyModeFXDbl = 103, LedModeFX = 116;

  // Strip keys run in strip order here: Solo 0 to 7, Mute 8 to 15, Rec 16 to 23 and Select 24 to
  // 31. Strip n is its row's first key plus n - 1, but the LEDs are scattered over all 32 numbers
  // 160 to 191.
  static constexpr std::uint8_t KeySelect1 = 24, KeySelect1Dbl = 136, LedSelect1 = 175;
  static constexpr std::uint8_t KeySelect2 = 25, KeySelect2Dbl = 137, LedSelect2 = 163;
  static constexpr std::uint8_t KeySelect3 = 26, KeySelect3Dbl = 138, LedSelect3 = 165;
  static constexpr std::uint8_t KeySelect4 = 27, KeySelect4Dbl = 139, LedSelect4 = 170;
  static constexpr std::uint8_t KeySelect5 = 28, KeySelect5Dbl = 140, LedSelect5 = 191;
  static constexpr std::uint8_t KeySelect6 = 29, KeySelect6Dbl = 141, LedSelect6 = 179;
  static constexpr std::uint8_t KeySelect7 = 30, KeySelect7Dbl = 142, LedSelect7 = 181;
  static constexpr std::uint8_t KeySelect8 = 31, KeySelect8Dbl = 143, LedSelect8 = 186;

  // Rec double-clicks are 128 to 135 and Select double-clicks 136 to 143, so this model's key
  // indices pass 127 and use the full byte.
  static constexpr std::uint8_t KeyRec1 = 16, KeyRec1Dbl = 128, LedRec1 = 173;
  static constexpr std::uint8_t KeyRec2 = 17, KeyRec2Dbl = 129, LedRec2 = 161;
  static constexpr std::uint8_t KeyRec3 = 18, KeyRec3Dbl = 130, LedRec3 = 167;
  static constexpr std::uint8_t KeyRec4 = 19, KeyRec4Dbl = 131, LedRec4 = 168;
  static constexpr std::uint8_t KeyRec5 = 20, KeyRec5Dbl = 132, LedRec5 = 189;
  static constexpr std::uint8_t KeyRec6 = 21, KeyRec6Dbl = 133, LedRec6 = 178;
  static constexpr std::uint8_t KeyRec7 = 22, KeyRec7Dbl = 134, LedRec7 = 183;
  static constexpr std::uint8_t KeyRec8 = 23, KeyRec8Dbl = 135, LedRec8 = 184;

  // Mute and Solo double-clicks fill 32 to 47, directly above the strip keys, each its key plus
  // 32.
  static constexpr std::uint8_t KeyMute1 = 8, KeyMute1Dbl = 40, LedMute1 = 172;
  static constexpr std::uint8_t KeyMute2 = 9, KeyMute2Dbl = 41, LedMute2 = 160;
  static constexpr std::uint8_t KeyMute3 = 10, KeyMute3Dbl = 42, LedMute3 = 166;
  static constexpr std::uint8_t KeyMute4 = 11, KeyMute4Dbl = 43, LedMute4 = 169;
  static constexpr std::uint8_t KeyMute5 = 12, KeyMute5Dbl = 44, LedMute5 = 188;
  static constexpr std::uint8_t KeyMute6 = 13, KeyMute6Dbl = 45, LedMute6 = 176;
  static constexpr std::uint8_t KeyMute7 = 14, KeyMute7Dbl = 46, LedMute7 = 182;
  static constexpr std::uint8_t KeyMute8 = 15, KeyMute8Dbl = 47, LedMute8 = 185;

  static constexpr std::uint8_t KeySolo1 = 0, KeySolo1Dbl = 32, LedSolo1 = 174;
  static constexpr std::uint8_t KeySolo2 = 1, KeySolo2Dbl = 33, LedSolo2 = 162;
  static constexpr std::uint8_t KeySolo3 = 2, KeySolo3Dbl = 34, LedSolo3 = 164;
  static constexpr std::uint8_t KeySolo4 = 3, KeySolo4Dbl = 35, LedSolo4 = 171;
  static constexpr std::uint8_t KeySolo5 = 4, KeySolo5Dbl = 36, LedSolo5 = 190;
  static constexpr std::uint8_t KeySolo6 = 5, KeySolo6Dbl = 37, LedSolo6 = 177;
  static constexpr std::uint8_t KeySolo7 = 6, KeySolo7Dbl = 38, LedSolo7 = 180;
  static constexpr std::uint8_t KeySolo8 = 7, KeySolo8Dbl = 39, LedSolo8 = 187;

  // ----- other keys and LEDs -----
  static constexpr std::uint8_t KeyFaderTouch1 = 48, KeyFaderTouch2 = 49, KeyFaderTouch3 = 50, KeyFaderTouch4 = 51,
                                KeyFaderTouch5 = 52, KeyFaderTouch6 = 53, KeyFaderTouch7 = 54, KeyFaderTouch8 = 55;
  // Volume and pot clicks are the only encoder keys with an LED. LedVol 80 is the lowest LED
  // number of either model.
  static constexpr std::uint8_t KeyVolClick = 112, KeyVolClickDbl = 120, LedVol = 80;
  // Pot n's click is key 143 + n, its double-click 151 + n and its LED 191 + n, so pot 1 is 144,
  // 152 and 192.
  static constexpr std::uint8_t KeyPot1Click = 144, KeyPot1ClickDbl = 152, LedPot1 = 192;
  static constexpr std::uint8_t KeyPot2Click = 145, KeyPot2ClickDbl = 153, LedPot2 = 193;
  static constexpr std::uint8_t KeyPot3Click = 146, KeyPot3ClickDbl = 154, LedPot3 = 194;
  static constexpr std::uint8_t KeyPot4Click = 147, KeyPot4ClickDbl = 155, LedPot4 = 195;
  static constexpr std::uint8_t KeyPot5Click = 148, KeyPot5ClickDbl = 156, LedPot5 = 196;
  static constexpr std::uint8_t KeyPot6Click = 149, KeyPot6ClickDbl = 157, LedPot6 = 197;
  static constexpr std::uint8_t KeyPot7Click = 150, KeyPot7ClickDbl = 158, LedPot7 = 198;
  static constexpr std::uint8_t KeyPot8Click = 151, KeyPot8ClickDbl = 159, LedPot8 = 199;
  // Only the double-click functions of these keys are assignable.
  static constexpr std::uint8_t KeyButton5Dbl = 89, KeyButton6Dbl = 94, KeyButton7Dbl = 99, KeyButton8Dbl = 104;
  // Key 86 and the sustain pedal key 108 have no double-click function in this model. 108 matches
  // the first model's pedal key.
  static constexpr std::uint8_t KeyVirtualTrackView = 86;
  static constexpr std::uint8_t KeyPedalSustain = 108;

  // ----- controllers -----
  static constexpr std::uint8_t CcIndex000 = 0;
  // This model has no jog, shuttle or pan controller, so 1, 2, 5 and 6 are unused. Volume, its
  // pressed form and the expression pedal keep the first model's 3, 4 and 7.
  static constexpr std::uint8_t CcVolume = 3, CcVolumePressed = 4;
  static constexpr std::uint8_t CcPedalExpression = 7;
  static constexpr std::uint8_t CcFader1 = 8, CcFader2 = 9, CcFader3 = 10, CcFader4 = 11, CcFader5 = 12,
                                CcFader6 = 13, CcFader7 = 14, CcFader8 = 15;
  // Pot n is controller 19 + n, so pot 1 is 20 and pot 8 is 27.
  static constexpr std::uint8_t CcPot1 = 20, CcPot2 = 21, CcPot3 = 22, CcPot4 = 23, CcPot5 = 24, CcPot6 = 25,
                                CcPot7 = 26, CcPot8 = 27;
  // The pressed pot controllers are 32 to 39, pot n at 31 + n.
  static constexpr std::uint8_t CcPot1Pressed = 32, CcPot2Pressed = 33, CcPot3Pressed = 34, CcPot4Pressed = 35,
                                CcPot5Pressed = 36, CcPot6Pressed = 37, CcPot7Pressed = 38, CcPot8Pressed = 39;

  // ----- the same numbers listed for iteration -----
  static constexpr std::array KeysWithLed = {
      KeyWithLed{KeyStop, LedStop},         KeyWithLed{KeyPlay, LedPlay},
      KeyWithLed{KeyRecord, LedRecord},     KeyWithLed{KeySkipBack, LedSkipBack},
      KeyWithLed{KeySkipForward, LedSkipForward}, KeyWithLed{KeyBankLeft, LedBankLeft},
      KeyWithLed{KeyBankRight, LedBankRight}, KeyWithLed{KeyLoop, LedLoop},
      KeyWithLed{KeyMetronome, LedMetronome}, KeyWithLed{KeyAssignable1, LedAssignable1},
      KeyWithLed{KeyAssignable2, LedAssignable2}, KeyWithLed{KeyMagic, LedMagic},
      KeyWithLed{KeyEQShift, LedEQShift},
      KeyWithLed{KeyModePan, LedModePan},   KeyWithLed{KeyModeEQ, LedModeEQ},
      KeyWithLed{KeyModeSend, LedModeSend}, KeyWithLed{KeyModeFX, LedModeFX},
      KeyWithLed{KeySelect1, LedSelect1},   KeyWithLed{KeySelect2, LedSelect2},
      KeyWithLed{KeySelect3, LedSelect3},   KeyWithLed{KeySelect4, LedSelect4},
      KeyWithLed{KeySelect5, LedSelect5},   KeyWithLed{KeySelect6, LedSelect6},
      KeyWithLed{KeySelect7, LedSelect7},   KeyWithLed{KeySelect8, LedSelect8},
      KeyWithLed{KeyRec1, LedRec1},         KeyWithLed{KeyRec2, LedRec2},
      KeyWithLed{KeyRec3, LedRec3},         KeyWithLed{KeyRec4, LedRec4},
      KeyWithLed{KeyRec5, LedRec5},         KeyWithLed{KeyRec6, LedRec6},
      KeyWithLed{KeyRec7, LedRec7},         KeyWithLed{KeyRec8, LedRec8},
      KeyWithLed{KeyMute1, LedMute1},       KeyWithLed{KeyMute2, LedMute2},
      KeyWithLed{KeyMute3, LedMute3},       KeyWithLed{KeyMute4, LedMute4},
      KeyWithLed{KeyMute5, LedMute5},       KeyWithLed{KeyMute6, LedMute6},
      KeyWithLed{KeyMute7, LedMute7},       KeyWithLed{KeyMute8, LedMute8},
      KeyWithLed{KeySolo1, LedSolo1},       KeyWithLed{KeySolo2, LedSolo2},
      KeyWithLed{KeySolo3, LedSolo3},       KeyWithLed{KeySolo4, LedSolo4},
      KeyWithLed{KeySolo5, LedSolo5},       KeyWithLed{KeySolo6, LedSolo6},
      KeyWithLed{KeySolo7, LedSolo7},       KeyWithLed{KeySolo8, LedSolo8},
      KeyWithLed{KeyVolClick, LedVol},
      KeyWithLed{KeyPot1Click, LedPot1},    KeyWithLed{KeyPot2Click, LedPot2},
      KeyWithLed{KeyPot3Click, LedPot3},    KeyWithLed{KeyPot4Click, LedPot4},
      KeyWithLed{KeyPot5Click, LedPot5},    KeyWithLed{KeyPot6Click, LedPot6},
      KeyWithLed{KeyPot7Click, LedPot7},    KeyWithLed{KeyPot8Click, LedPot8},
  };
  // Every other key function: the double-click functions and the keys
  // without an LED.
  static constexpr std::array OtherKeys = {
      KeyStopDbl, KeyPlayDbl, KeyRecordDbl, KeySkipBackDbl, KeySkipForwardDbl, KeyBankLeftDbl, KeyBankRightDbl,
      KeyLoopDbl, KeyMetronomeDbl, KeyAssignable1Dbl, KeyAssignable2Dbl, KeyMagicDbl, KeyEQShiftDbl,
      KeyModePanDbl, KeyModeEQDbl, KeyModeSendDbl, KeyModeFXDbl,
      KeySelect1Dbl, KeySelect2Dbl, KeySelect3Dbl, KeySelect4Dbl, KeySelect5Dbl, KeySelect6Dbl, KeySelect7Dbl,
      KeySelect8Dbl, KeyRec1Dbl, KeyRec2Dbl, KeyRec3Dbl, KeyRec4Dbl, KeyRec5Dbl, KeyRec6Dbl, KeyRec7Dbl,
      KeyRec8Dbl, KeyMute1Dbl, KeyMute2Dbl, KeyMute3Dbl, KeyMute4Dbl, KeyMute5Dbl, KeyMute6Dbl, KeyMute7Dbl,
      KeyMute8Dbl, KeySolo1Dbl, KeySolo2Dbl, KeySolo3Dbl, KeySolo4Dbl, KeySolo5Dbl, KeySolo6Dbl, KeySolo7Dbl,
      KeySolo8Dbl,
      KeyFaderTouch1, KeyFaderTouch2, KeyFaderTouch3, KeyFaderTouch4, KeyFaderTouch5, KeyFaderTouch6,
      KeyFaderTouch7, KeyFaderTouch8, KeyVolClickDbl, KeyPot1ClickDbl, KeyPot2ClickDbl, KeyPot3ClickDbl,
      KeyPot4ClickDbl, KeyPot5ClickDbl, KeyPot6ClickDbl, KeyPot7ClickDbl, KeyPot8ClickDbl,
      KeyButton5Dbl, KeyButton6Dbl, KeyButton7Dbl, KeyButton8Dbl, KeyVirtualTrackView, KeyPedalSustain,
  };
  // 28 controllers in rising number, starting with CcIndex000 at 0. In this struct KeysWithLed
  // pairs 58 keys and OtherKeys holds 72 more.
  static constexpr std::array Controllers = {
      CcIndex000, CcVolume, CcVolumePressed, CcPedalExpression,
      CcFader1, CcFader2, CcFader3, CcFader4, CcFader5, CcFader6, CcFader7, CcFader8,
      CcPot1, CcPot2, CcPot3, CcPot4, CcPot5, CcPot6, CcPot7, CcPot8,
      CcPot1Pressed, CcPot2Pressed, CcPot3Pressed, CcPot4Pressed, CcPot5Pressed, CcPot6Pressed, CcPot7Pressed,
      CcPot8Pressed,
  };
};

}  // namespace trimvane
