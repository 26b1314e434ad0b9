#pragma once

#include <cstddef>
#include <cstdint>

namespace trimvane {

// An RGBA text colour; the code editors turn it into their toolkit's colour.
struct Colour {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Colour&, const Colour&) = default;
};
inline constexpr Colour White{};

// One entry of a MIDI value pop-up: a value 0 to 127, or 128 for none ("-")
// and 129 for a value that matches no entry ("?"), with its text colour.
class MidiListElement {
 public:
  static constexpr std::uint8_t None = 128;
  static constexpr std::uint8_t Unknown = 129;
  // Entries 0 to 129: a value list holds one of each, in order, so that an
  // entry's position equals its number.
  static constexpr std::size_t ListSize = 130;

  explicit MidiListElement(std::uint8_t no) : No(no) {}

  std::uint8_t No;

  const Colour& Col() const { return _Col; }
  void setCol(const Colour& col) { _Col = col; }

 private:
  Colour _Col = White;
};

}  // namespace trimvane
