#pragma once

#include <cstddef>
#include <cstdint>

namespace trimvane {

// Where a model keeps the key part of a preset bank: the code byte and the
// options byte of every key and controller, the three LED tables and the HUI
// LED table. The two models differ only in these numbers.
struct KeyBankLayout {
  // Each LED table maps a MIDI value (its entry) to the LED it lights; 0xFF
  // is no LED.
  static constexpr int LedTableNoteOn = 64;
  static constexpr int LedTableNoteOff = 192;
  static constexpr int LedTableController = 832;
  static constexpr int LedTableSize = 128;
  static constexpr std::size_t LedTablesEnd = LedTableController + LedTableSize;
  // The HUI LED table maps a HUI code to the LED it lights.
  static constexpr std::size_t HuiLedTableSize = 256;
  static constexpr std::uint8_t NoLed = 0xFF;

  int KeyCodeBase;         // keys below HighKeysFrom
  int KeyOptionsBase;
  int HighKeysFrom;        // 256: the model keeps all keys in one run
  int HighKeyCodeBase;
  int HighKeyOptionsBase;
  int CcCodeBase;          // controllers
  int CcOptionsBase;
  int HuiLedTableOffset;   // inside the preset bank; -1 where it is a block of its own

  constexpr int CodeByte(std::uint8_t index, bool isController) const {
    if (isController) return CcCodeBase + index;
    return (index < HighKeysFrom ? KeyCodeBase : HighKeyCodeBase) + index;
  }
  constexpr int OptionsByte(std::uint8_t index, bool isController) const {
    if (isController) return CcOptionsBase + index;
    return (index < HighKeysFrom ? KeyOptionsBase : HighKeyOptionsBase) + index;
  }
};

// The first model keeps keys 128 and up in a run of their own and its HUI
// LED table in a 256-byte block outside the preset bank.
inline constexpr KeyBankLayout KelmKeyBank{320, 704, 128, 448, 464, 448, 512, -1};
// The second model keeps its HUI LED table at byte 1024 of the preset bank.
inline constexpr KeyBankLayout VornKeyBank{320, 480, 256, 320, 480, 640, 704, 1024};

}  // namespace trimvane
