#pragma once

// The code editors' way back from their rows to the controller's banks, and
// the check that keeps two LEDs from sharing one code.
//
// Encoding starts from the bank image as it was read and rewrites only the
// protocol byte, every row's code and options bytes and the LED tables; the
// LED tables are rebuilt from the rows alone, so a Save of an unedited list
// may still change bytes (a table entry no row reads, an options nibble
// other than 8, 9 and 11).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vocabulary/KeyElements.h"

namespace trimvane {

using ByteImage = std::vector<std::uint8_t>;

// Byte 28 of a preset bank: the protocol the controller speaks (0 plain
// MIDI, 1 Mackie Control, 2 HUI, on the second model 3 connector mode).
inline constexpr std::size_t ProtocolByte = 28;

// The first model's preset bank and HUI LED block rebuilt from its rows;
// none when an image is too short to hold what the rows write.
struct KelmCodeImages {
  ByteImage bank;
  ByteImage huiBlock;
};
std::optional<KelmCodeImages> EncodeKelmImages(const ByteImage& bank, const ByteImage& huiBlock,
                                               std::uint8_t protocol, std::span<const KeyElementKelm> list);
// Stores the rebuilt images in `bank` and `huiBlock` and answers true when
// either differs from what they hold; false (nothing changed) otherwise.
bool RebuildBankImages(ByteImage& bank, ByteImage& huiBlock, std::uint8_t protocol,
                       std::span<const KeyElementKelm> list);

// The second model's preset bank, its HUI LED table included, rebuilt from
// its rows; none when the image is too short.
std::optional<ByteImage> EncodePresetBank(const ByteImage& bank, std::uint8_t protocol,
                                          std::span<const KeyElementVorn> list);

// The duplicate-LED check, one warning state for both editors.
struct LedCodeCheck {
  // True while an editor shows the warning; it outlives the window, so the
  // next check in any editor first clears the marks it left.
  static bool LedCodeErrorShown;

  bool conflicts = false;    // some rows are marked: show the warning
  bool rowsChanged = false;  // marks were set or cleared: repaint every row
};
// Marks (HasError) every pair of LED rows that would light different LEDs
// from the same table entry: equal plain-MIDI LED code below 128 and equal
// LED message type, or equal HUI LED code other than "?" (254) and "-"
// (255). The same LED reached from two rows is no conflict.
LedCodeCheck CheckLedCodesUnique(std::span<KeyElementBase* const> list);

}  // namespace trimvane
