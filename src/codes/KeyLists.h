#pragma once

// The rows of the two code editors: every key, encoder function and LED of a
// preset in display order, under ten group headers each. The lists are built
// afresh from the bytes of every accepted bank read; the editors show and
// edit the elements and write them back (codes/CodeBank.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vocabulary/KeyElements.h"

namespace trimvane {

// The first model's 183 rows from its 1024-byte preset bank and the preset's
// 256-byte HUI LED block. Empty when the bank lacks the LED tables (960
// bytes) or the block is shorter than 256 bytes.
std::vector<KeyElementKelm> BuildKeyListKelm(std::span<const std::uint8_t> bank,
                                             std::span<const std::uint8_t> huiBlock);

// The second model's 153 rows from its 2048-byte preset bank (which holds
// its HUI LED table). Empty when the bank is shorter than 1280 bytes.
std::vector<KeyElementVorn> BuildKeyListVorn(std::span<const std::uint8_t> bank);

inline constexpr std::size_t KeyListSizeKelm = 183;
inline constexpr std::size_t KeyListSizeVorn = 153;

}  // namespace trimvane
