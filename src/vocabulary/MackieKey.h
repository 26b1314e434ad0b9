#pragma once

#include <cstdint>
#include <string>

#include "link/MidiMessage.h"

namespace trimvane {

// One console function of the Mackie Control protocol: the note or controller
// number a key sends for it. Code 128 is the "-" row (no assignment) and 129
// the "?" row (a code that matches no function).
class MackieKey {
 public:
  MackieKey(std::string displayName, std::uint8_t code,
            MidiMessageTypeKnob type = MidiMessageTypeKnob::noteOn)
      : DisplayName(std::move(displayName)), CorrespondingMidiCode(code), CorrespondingMidiMessageType(type) {}

  std::string DisplayName;
  std::uint8_t CorrespondingMidiCode;
  MidiMessageTypeKnob CorrespondingMidiMessageType;
  int Index = 0;  // the row's position in KeyShared::MackieKeys()

  friend bool operator==(const MackieKey&, const MackieKey&) = default;
};

}  // namespace trimvane
