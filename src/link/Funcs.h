#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trimvane {

// Single bits of a settings byte; bit 0 is the least significant. Bit numbers
// from 8 up read as clear and change nothing.
struct Funcs {
  static bool IsBitSet(std::uint8_t byte, int bit);
  static bool GetBit(std::uint8_t byte, int bit) { return IsBitSet(byte, bit); }
  static std::uint8_t SetBit(std::uint8_t byte, int bit, bool on);
};

// The first `offset` user-perceived characters of `target`, then `text`, then
// the rest of `target` (all UTF-8). An offset beyond the end appends.
// Characters are found by the platform's text-boundary finder.
std::string StringInsert(const std::string& text, int offset, const std::string& target);

// The number of user-perceived characters of a UTF-8 text.
int CharacterCount(const std::string& text);
// The text cut into its user-perceived characters (each UTF-8).
std::vector<std::string> Characters(const std::string& text);

struct Zeugs {
  enum class MidiSetup { Started, NotConfigured, Failed };
  // The setting that names the MIDI setup program.
  static constexpr const char* MidiSetupSetting = "workspace/MidiSetupProgram";
  // Starts the MIDI setup program named in the settings, if any; without one
  // it starts nothing. The result says which, so that the caller can tell
  // the user.
  static MidiSetup OpenAudioMidiSetup();
};

}  // namespace trimvane
