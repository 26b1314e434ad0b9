#include "link/Funcs.h"

#include <algorithm>
#include <vector>

#include "platform/Settings.h"
#include "platform/Workspace.h"

namespace trimvane {

bool Funcs::IsBitSet(std::uint8_t byte, int bit) { return bit >= 0 && bit < 8 && ((byte >> bit) & 1) != 0; }

std::uint8_t Funcs::SetBit(std::uint8_t byte, int bit, bool on) {
  if (bit < 0 || bit >= 8) return byte;
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  return on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

namespace {

struct CodePoint {
  char32_t cp;
  std::size_t begin;  // byte offset in the text
};

// Decodes UTF-8; an invalid byte stands for itself as one character.
std::vector<CodePoint> decode(const std::string& s) {
  std::vector<CodePoint> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      len = 1;
      cp = 0xFFFD;
    }
    out.push_back({cp, i});
    i += static_cast<std::size_t>(len);
  }
  return out;
}

bool inRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Code points that never start a character of their own: combining marks,
// joiners, variation selectors, emoji modifiers and tags.
bool extends(char32_t c) {
  return inRange(c, 0x0300, 0x036F) || inRange(c, 0x0483, 0x0489) || inRange(c, 0x0591, 0x05BD) ||
         inRange(c, 0x0610, 0x061A) || inRange(c, 0x064B, 0x065F) || inRange(c, 0x0900, 0x0903) ||
         inRange(c, 0x093A, 0x094F) || inRange(c, 0x0E31, 0x0E3A) || inRange(c, 0x0E47, 0x0E4E) ||
         inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF) || c == 0x200C || c == 0x200D ||
         inRange(c, 0x20D0, 0x20FF) || inRange(c, 0x302A, 0x302F) || inRange(c, 0x3099, 0x309A) ||
         inRange(c, 0xFE00, 0xFE0F) || inRange(c, 0xFE20, 0xFE2F) || inRange(c, 0x1F3FB, 0x1F3FF) ||
         inRange(c, 0xE0020, 0xE007F) || inRange(c, 0xE0100, 0xE01EF);
}

bool regionalIndicator(char32_t c) { return inRange(c, 0x1F1E6, 0x1F1FF); }

// Byte offsets at which user-perceived characters start, plus the end.
std::vector<std::size_t> characterStarts(const std::string& s) {
  const auto cps = decode(s);
  std::vector<std::size_t> starts;
  int riRun = 0;
  for (std::size_t k = 0; k < cps.size(); ++k) {
    const char32_t c = cps[k].cp;
    bool joins = false;
    if (k > 0) {
      const char32_t prev = cps[k - 1].cp;
      joins = extends(c) || prev == 0x200D || (prev == U'\r' && c == U'\n') ||
              (regionalIndicator(c) && regionalIndicator(prev) && riRun % 2 == 1);
    }
    riRun = regionalIndicator(c) ? riRun + 1 : 0;
    if (!joins) starts.push_back(cps[k].begin);
  }
  starts.push_back(s.size());
  return starts;
}

}  // namespace

int CharacterCount(const std::string& text) { return static_cast<int>(characterStarts(text).size()) - 1; }

std::vector<std::string> Characters(const std::string& text) {
  const auto starts = characterStarts(text);
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) out.push_back(text.substr(starts[i], starts[i + 1] - starts[i]));
  return out;
}

std::string StringInsert(const std::string& text, int offset, const std::string& target) {
  const auto starts = characterStarts(target);
  const std::size_t count = starts.size() - 1;
  const std::size_t at = offset <= 0 ? 0 : starts[std::min(static_cast<std::size_t>(offset), count)];
  std::string out = target.substr(0, at);
  out += text;
  out += target.substr(at);
  return out;
}

void Zeugs::OpenAudioMidiSetup() {
  const std::string program = platform::settings().text("workspace/MidiSetupProgram");
  if (program.empty()) return;
  platform::workspace().launchProgram(program, {});
}

}  // namespace trimvane
