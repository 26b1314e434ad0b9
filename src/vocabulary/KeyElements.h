#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vocabulary/KeyBankLayout.h"
#include "vocabulary/KeyElementBase.h"

namespace trimvane {

// The names and marks a code editor gives a key row after building it.
struct KeyRowLabels {
  std::string ReadableName;
  std::string GroupeName;
  bool MaybeNotAvailable = false;
  bool IsDoubleClick = false;
};

// The key elements of the first model, read from its 1024-byte preset bank
// and the preset's 256-byte HUI LED block. A bank or block too short for the
// element yields no element.
class KeyElementKelm final : public KeyElementBase {
 public:
  // A group header row.
  static KeyElementKelm Group(std::string title);
  // A key function without an LED. `isController` reads from the controller
  // table (faders, encoders, jog, shuttle, expression pedal). The HUI block is
  // not read.
  static std::optional<KeyElementKelm> Key(std::span<const std::uint8_t> bank,
                                           std::span<const std::uint8_t> huiBlock, std::uint8_t index,
                                           bool isController = false);
  static std::optional<KeyElementKelm> Key(std::span<const std::uint8_t> bank,
                                           std::span<const std::uint8_t> huiBlock, std::uint8_t index,
                                           bool isController, const KeyRowLabels& labels);
  // A key function with LED number `led`; needs the whole LED tables (960
  // bytes of bank) and at least 255 bytes of HUI block.
  static std::optional<KeyElementKelm> KeyWithLed(std::span<const std::uint8_t> bank,
                                                  std::span<const std::uint8_t> huiBlock, std::uint8_t index,
                                                  std::uint8_t led, bool isController = false);
  static std::optional<KeyElementKelm> KeyWithLed(std::span<const std::uint8_t> bank,
                                                  std::span<const std::uint8_t> huiBlock, std::uint8_t index,
                                                  std::uint8_t led, bool isController, const KeyRowLabels& labels);

 private:
  KeyElementKelm() = default;
};

// The key elements of the second model, read from its 2048-byte preset bank,
// which holds the HUI LED table at byte 1024.
class KeyElementVorn final : public KeyElementBase {
 public:
  static KeyElementVorn Group(std::string title);
  static std::optional<KeyElementVorn> Key(std::span<const std::uint8_t> bank, std::uint8_t index,
                                           bool isController = false);
  static std::optional<KeyElementVorn> Key(std::span<const std::uint8_t> bank, std::uint8_t index,
                                           bool isController, const KeyRowLabels& labels);
  // Needs 1280 bytes of bank (through the HUI LED table).
  static std::optional<KeyElementVorn> KeyWithLed(std::span<const std::uint8_t> bank, std::uint8_t index,
                                                  std::uint8_t led, bool isController = false);
  static std::optional<KeyElementVorn> KeyWithLed(std::span<const std::uint8_t> bank, std::uint8_t index,
                                                  std::uint8_t led, bool isController, const KeyRowLabels& labels);

 private:
  KeyElementVorn() = default;
};

// Writes a list of key elements back into a preset bank image: each key's
// code byte and options byte (message type, double-click bit; bits 5 to 7
// kept), and the three LED tables and the HUI LED table rebuilt from the
// elements' LED assignments. Where two elements claim one table entry, the
// later one wins. Group headers are skipped. Nothing is written, and the
// answer is false, when the bank lacks the LED tables, the HUI LED table is
// not 256 bytes, or an element's bytes lie outside the bank.
bool WriteKeyElements(std::span<std::uint8_t> bank, std::span<std::uint8_t> huiLedTable,
                      std::span<const KeyElementBase* const> elements);
// The same for a bank that holds its HUI LED table (the second model's).
bool WriteKeyElements(std::span<std::uint8_t> bank, const KeyBankLayout& layout,
                      std::span<const KeyElementBase* const> elements);

}  // namespace trimvane
