/*
 * Turns outline descriptions into QPainterPaths for clickable elements. It offers a
 * rounded-rectangle helper and a small reader of absolute SVG path data. Both use the non-zero
 * fill rule that VectorElement::Contains relies on.
 */
#include "panel/VectorElement.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace trimvane {

namespace {
constexpr double kCornerRadius = 4.2;
}

VectorElement::VectorElement(QPainterPath path, std::uint8_t id, std::string stringId)
    : Path(std::move(path)), ID(id), StringID(std::move(stringId)) {}

QPainterPath RoundedRectPath(double x, double y, double width, double height) {
  QPainterPath path;
  // QPainterPath starts with the odd-even rule; winding fill makes overlapping subpaths count as
  // inside for Contains.
  path.setFillRule(Qt::WindingFill);
  path.addRoundedRect(QRectF(x, y, width, height), kCornerRadius, kCornerRadius);
  return path;
}

namespace {

class SvgReader {
 public:
  explicit SvgReader(std::string_view text) : text_(text) {}

  // The next command letter, or 0 at the end or before something else.
  char command() {
    skip();
    if (pos_ >= text_.size() || !std::isalpha(static_cast<unsigned char>(text_[pos_]))) return 0;
    return text_[pos_++];
  }
  std::optional<QPointF> point() {
    const auto x = number();
    if (!x) return std::nullopt;
    const auto y = number();
    if (!y) return std::nullopt;
    return QPointF(*x, *y);
  }

 private:
  void skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ',' || text_[pos_] == '\t')) ++pos_;
  }
  std::optional<double> number() {
    skip();
    double v = 0;
    const char* begin = text_.data() + pos_;
    // from_chars accepts a minus sign but no plus and no leading blanks, which is why skip() runs
    // first; text such as "+3" fails here and ends the path.
    const auto [end, ec] = std::from_chars(begin, text_.data() + text_.size(), v);
    if (ec != std::errc()) return std::nullopt;
    pos_ += static_cast<std::size_t>(end - begin);
    return v;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

QPainterPath PathFromSvgData(std::string_view data) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  SvgReader reader(data);
  // A command letter must come before every point. In "L 1,2 3,4" the reader meets "3" where it
  // wants a letter, so command() returns 0 and the path ends after the first line.
  for (char c = reader.command(); c != 0; c = reader.command()) {
    if (c == 'Z') {
      path.closeSubpath();
    } else if (c == 'M' || c == 'L') {
      const auto p = reader.point();
      if (!p) break;
      if (c == 'M')
        path.moveTo(*p);
      else
        path.lineTo(*p);
    } else if (c == 'C') {
      const auto c1 = reader.point();
      // Each point is read only if the one before it succeeded. A curve missing any point is
      // dropped whole, and the segments before it are kept.
      const auto c2 = c1 ? reader.point() : std::nullopt;
      const auto end = c2 ? reader.point() : std::nullopt;
      if (!end) break;
      path.cubicTo(*c1, *c2, *end);
    } else {
      // Lower-case (relative) letters and any other command, such as H or V, end the path here.
      break;
    }
  }
  return path;
}

}  // namespace trimvane
