/*
 * Implements the bit helpers, the character-aware string functions and the launcher of the MIDI
 * setup program. The string functions take the platform text-boundary finder's character start
 * offsets and treat the last entry as the end of the text, so n characters give n+1 offsets.
 */
#include "link/Funcs.h"

#include <algorithm>
#include <vector>

#include "platform/Settings.h"
#include "platform/TextBoundaries.h"
#include "platform/Workspace.h"

namespace trimvane {

bool Funcs::IsBitSet(std::uint8_t byte, int bit) { return bit >= 0 && bit < 8 && ((byte >> bit) & 1) != 0; }

std::uint8_t Funcs::SetBit(std::uint8_t byte, int bit, bool on) {
  // Out-of-range bits return the byte unchanged, matching IsBitSet reading them as clear.
  if (bit < 0 || bit >= 8) return byte;
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  return on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

namespace {
std::vector<std::size_t> characterStarts(const std::string& text) {
  return platform::textBoundaries().characterStarts(text);
}
}  // namespace

int CharacterCount(const std::string& text) { return static_cast<int>(characterStarts(text).size()) - 1; }

std::vector<std::string> Characters(const std::string& text) {
  const auto starts = characterStarts(text);
  std::vector<std::string> out;
  // Each character runs from one start to the next: "aé" with starts {0,1,3} gives "a" and "é".
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) out.push_back(text.substr(starts[i], starts[i + 1] - starts[i]));
  return out;
}

std::string StringInsert(const std::string& text, int offset, const std::string& target) {
  const auto starts = characterStarts(target);
  const std::size_t count = starts.size() - 1;
  // The offset is clamped to the character count, so offset 10 in a three-character target uses
  // starts[3], the end, and appends; zero or a negative offset inserts at the front.
  const std::size_t at = offset <= 0 ? 0 : starts[std::min(static_cast<std::size_t>(offset), count)];
  std::string out = target.substr(0, at);
  out += text;
  out += target.substr(at);
  return out;
}

Zeugs::MidiSetup Zeugs::OpenAudioMidiSetup() {
  const std::string program = platform::settings().text(MidiSetupSetting);
  // An empty setting launches nothing and reports NotConfigured.
  if (program.empty()) return MidiSetup::NotConfigured;
  return platform::workspace().launchProgram(program, {}) ? MidiSetup::Started : MidiSetup::Failed;
}

}  // namespace trimvane
