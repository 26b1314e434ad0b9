#include "platform/qt/QtTextBoundaries.h"

#include <QString>
#include <QTextBoundaryFinder>

#include "platform/Utf8.h"

namespace trimvane::platform {

std::vector<std::size_t> QtTextBoundaries::characterStarts(std::string_view utf8) const {
  // The text in UTF-16 for Qt, remembering for every UTF-16 unit the byte
  // offset of its code point; a malformed byte goes in as U+FFFD, so that
  // every boundary maps back to a place in the bytes.
  const auto codePoints = DecodeUtf8Lossy(utf8);
  QString text;
  text.reserve(static_cast<qsizetype>(codePoints.size()));
  std::vector<std::size_t> byteAt;
  byteAt.reserve(codePoints.size() + 1);
  for (const auto& cp : codePoints) {
    const char32_t c = cp.codePoint;
    if (QChar::requiresSurrogates(c)) {
      text.append(QChar(QChar::highSurrogate(c)));
      text.append(QChar(QChar::lowSurrogate(c)));
      byteAt.push_back(cp.offset);
    } else {
      text.append(QChar(static_cast<char16_t>(c)));
    }
    byteAt.push_back(cp.offset);
  }

  std::vector<std::size_t> starts;
  if (!text.isEmpty()) {
    starts.push_back(0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
      starts.push_back(byteAt[static_cast<std::size_t>(at)]);
  }
  starts.push_back(utf8.size());
  return starts;
}

void installQtTextBoundaries() {
  static const QtTextBoundaries finder;
  setTextBoundaries(&finder);
}

}  // namespace trimvane::platform
