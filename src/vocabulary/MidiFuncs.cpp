#include "vocabulary/MidiFuncs.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace trimvane {

namespace {

// Sharps above C, F and G, flats above D and A.
constexpr std::array<std::string_view, 12> kPitchClasses = {"C", "C#", "D", "Eb", "E", "F",
                                                            "F#", "G", "G#", "A", "Bb", "B"};

std::vector<std::string> buildValueStrings() {
  std::vector<std::string> out;
  out.reserve(130);
  for (unsigned v = 0; v < 128; ++v) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", v);
    out.push_back(std::to_string(v) + "\t  0x" + hex + " \t" + MidiFuncs::NoteName(v));
  }
  out.push_back("-  \t  -   \t-");
  out.push_back("?  \t  ?   \t?");
  return out;
}

}  // namespace

std::string MidiFuncs::NoteName(unsigned value) {
  if (value == 128) return "-";
  if (value > 128) return "?";
  const std::string_view pitch = kPitchClasses[value % 12];
  const int octave = static_cast<int>(value / 12) - 1;
  // The two-character classes run into the minus sign of octave -1 ("C#-1")
  // so that every name of that octave is four characters wide.
  const bool spaced = !(pitch.size() == 2 && octave == -1);
  return std::string(pitch) + (spaced ? " " : "") + std::to_string(octave);
}

const std::vector<std::string>& MidiFuncs::MidiValueStrings() {
  static const std::vector<std::string> strings = buildValueStrings();
  return strings;
}

}  // namespace trimvane
