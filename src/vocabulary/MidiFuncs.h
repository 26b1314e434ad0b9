#pragma once

#include <string>
#include <vector>

namespace trimvane {

// Texts of MIDI values for the code editors' pop-ups.
struct MidiFuncs {
  // The note name of a value below 128 ("C 4" for 60, "C#-1" for 1); 128 is
  // "-" and every larger value "?".
  static std::string NoteName(unsigned value);

  // The 130 pop-up texts, entry p belonging to value p: value in decimal and
  // hexadecimal with its note name, then the "-" and "?" entries. Built once,
  // on first use, from any thread.
  static const std::vector<std::string>& MidiValueStrings();
};

}  // namespace trimvane
