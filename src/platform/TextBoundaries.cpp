/*
 * Lets the application install one process-wide grapheme-boundary finder. textBoundaries() falls
 * back to a built-in one while none is set. The built-in finder decodes the text leniently and
 * walks its code points, starting a new character at each one that does not join the previous. An
 * undecodable byte therefore becomes a character of its own.
 */
#include "platform/TextBoundaries.h"

#include "platform/ProcessService.h"
#include "platform/Utf8.h"

namespace trimvane::platform {

namespace {

bool inRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool regionalIndicator(char32_t c) { return inRange(c, 0x1F1E6, 0x1F1FF); }

// What runs where no toolkit finder is set (the core's tests, tools): a
// table of the common cases rather than the full Unicode rules.
class BuiltInTextBoundaries final : public TextBoundaries {
 public:
  std::vector<std::size_t> characterStarts(std::string_view utf8) const override {
    const auto cps = DecodeUtf8Lossy(utf8);
    std::vector<std::size_t> starts;
    int riRun = 0;
    // riRun counts the regional indicators ending at the previous code point. An odd count means
    // the previous one opened a flag, so this one closes it; four indicators give starts at the
    // first and the third.
    for (std::size_t k = 0; k < cps.size(); ++k) {
      const char32_t c = cps[k].codePoint;
      bool joins = false;
      if (k > 0) {
        const char32_t prev = cps[k - 1].codePoint;
        joins = ExtendsCharacter(c) || prev == 0x200D || (prev == U'\r' && c == U'\n') ||
                (regionalIndicator(c) && regionalIndicator(prev) && riRun % 2 == 1);
      }
      riRun = regionalIndicator(c) ? riRun + 1 : 0;
      if (!joins) starts.push_back(cps[k].offset);
    }
    // The text's size ends the list, so the empty text gives {0}.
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
