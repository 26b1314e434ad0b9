#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace trimvane::platform {

// Finds where the user-perceived characters (extended grapheme clusters) of
// a UTF-8 text begin: a letter with its combining marks, a Hangul syllable
// typed as separate jamo, an emoji with its modifiers and joined parts, a
// flag, CR LF. Callable from any thread.
class TextBoundaries {
 public:
  virtual ~TextBoundaries() = default;
  // The byte offsets at which the characters start, ascending, followed by
  // the text's size ({0} for the empty text). A byte that starts no
  // well-formed UTF-8 sequence is a character of its own.
  virtual std::vector<std::size_t> characterStarts(std::string_view utf8) const = 0;
};

// The finder the process uses: the one set at start (the application sets
// its toolkit's, which follows the Unicode rules in full), else a built-in
// approximation that knows combining marks, joiners, variation selectors,
// emoji modifiers, tags, regional-indicator pairs and CR LF.
const TextBoundaries& textBoundaries();
void setTextBoundaries(const TextBoundaries* finder);

}  // namespace trimvane::platform
