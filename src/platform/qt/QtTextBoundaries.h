#pragma once

#include "platform/TextBoundaries.h"

namespace trimvane::platform {

// User-perceived characters as Qt's grapheme-cluster finder sees them, which
// follows the Unicode text-segmentation rules (Hangul syllables from jamo,
// emoji modifier and joiner sequences, flags, ...). Needs no application
// object; callable from any thread.
class QtTextBoundaries final : public TextBoundaries {
 public:
  std::vector<std::size_t> characterStarts(std::string_view utf8) const override;
};

// Makes Qt's finder the process's for the rest of its life.
void installQtTextBoundaries();

}  // namespace trimvane::platform
