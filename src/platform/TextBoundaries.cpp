#include "platform/TextBoundaries.h"

#include "platform/ProcessService.h"
#include "platform/Utf8.h"

namespace trimvane::platform {

namespace {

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

// What runs where no toolkit finder is set (the core's tests, tools): a
// table of the common cases rather than the full Unicode rules.
class BuiltInTextBoundaries final : public TextBoundaries {
 public:
  std::vector<std::size_t> characterStarts(std::string_view utf8) const override {
    const auto cps = DecodeUtf8Lossy(utf8);
    std::vector<std::size_t> starts;
    int riRun = 0;
    for (std::size_t k = 0; k < cps.size(); ++k) {
      const char32_t c = cps[k].codePoint;
      bool joins = false;
      if (k > 0) {
        const char32_t prev = cps[k - 1].codePoint;
        joins = extends(c) || prev == 0x200D || (prev == U'\r' && c == U'\n') ||
                (regionalIndicator(c) && regionalIndicator(prev) && riRun % 2 == 1);
      }
      riRun = regionalIndicator(c) ? riRun + 1 : 0;
      if (!joins) starts.push_back(cps[k].offset);
    }
    starts.push_back(utf8.size());
    return starts;
  }
};

const BuiltInTextBoundaries g_builtIn;
ProcessService<const TextBoundaries> g_finder("text-boundary finder");

}  // namespace

const TextBoundaries& textBoundaries() {
  const TextBoundaries* f = g_finder.find();
  return f != nullptr ? *f : g_builtIn;
}

void setTextBoundaries(const TextBoundaries* finder) { g_finder.set(finder); }

}  // namespace trimvane::platform
