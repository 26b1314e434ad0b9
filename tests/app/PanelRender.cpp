// Renders one model's panel view with a given state to a PNG, for the
// screenshot tests and for review. Test support only; not installed.
//
//   panel-render kelm|vorn WIDTHxHEIGHT OUT.png [FLAG]... [fader:N=RAW]... [touch:N]... [angle:NAME=DEGREES]...
//
// FLAG is a highlight flag of the model (IDKnobTranspPlay, BtnSelect1Dbl,
// ...); fader:N=RAW puts fader N's cap (1..8) where the raw position RAW
// puts it; touch:N marks fader N touched; NAME is one of the model's angles
// (AngleShuttle, AnglePot1, ...). Exits with 2 and a message for anything it
// does not understand, with 1 when the PNG cannot be written.
#include <QApplication>
#include <QImage>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "panel/KelmView.h"
#include "panel/VornView.h"
#include "panelstate/PanelState.h"

namespace {

using namespace trimvane;

template <typename T>
std::optional<T> number(std::string_view text) {
  T v{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

// What the holder of one model offers the arguments.
struct Holder {
  bool* (*flag)(std::string_view);
  double* (*angle)(std::string_view);
  void (*setFader)(int, int);
  bool* (*touch)(int);
};

int fail(const std::string& message) {
  std::fprintf(stderr, "panel-render: %s\n", message.c_str());
  std::fprintf(stderr,
               "usage: panel-render kelm|vorn WIDTHxHEIGHT OUT.png [FLAG]... [fader:N=RAW]... [touch:N]... "
               "[angle:NAME=DEGREES]...\n");
  return 2;
}

// Applies one state argument; an empty result means it was understood.
std::optional<std::string> apply(const Holder& h, std::string_view arg) {
  auto faderNumber = [](std::string_view text) -> std::optional<int> {
    const auto n = number<int>(text);
    if (!n || *n < 1 || *n > 8) return std::nullopt;
    return n;
  };
  if (arg.starts_with("fader:")) {
    const std::string_view rest = arg.substr(6);
    const auto eq = rest.find('=');
    const auto n = eq == std::string_view::npos ? std::nullopt : faderNumber(rest.substr(0, eq));
    const auto raw = eq == std::string_view::npos ? std::nullopt : number<int>(rest.substr(eq + 1));
    if (!n || !raw) return "malformed fader argument \"" + std::string(arg) + "\" (fader:N=RAW, N 1 to 8)";
    h.setFader(*n - 1, *raw);
    return std::nullopt;
  }
  if (arg.starts_with("touch:")) {
    const auto n = faderNumber(arg.substr(6));
    if (!n) return "malformed touch argument \"" + std::string(arg) + "\" (touch:N, N 1 to 8)";
    *h.touch(*n - 1) = true;
    return std::nullopt;
  }
  if (arg.starts_with("angle:")) {
    const std::string_view rest = arg.substr(6);
    const auto eq = rest.find('=');
    if (eq == std::string_view::npos) return "malformed angle argument \"" + std::string(arg) + "\" (angle:NAME=DEGREES)";
    double* angle = h.angle(rest.substr(0, eq));
    if (angle == nullptr) return "unknown angle \"" + std::string(rest.substr(0, eq)) + "\" for this model";
    // Text to double without the locale; the whole value must be a number.
    const std::string degrees(rest.substr(eq + 1));
    char* end = nullptr;
    const double v = std::strtod(degrees.c_str(), &end);
    if (degrees.empty() || end != degrees.c_str() + degrees.size() || !std::isfinite(v))
      return "malformed angle argument \"" + std::string(arg) + "\" (angle:NAME=DEGREES)";
    *angle = v;
    return std::nullopt;
  }
  bool* flag = h.flag(arg);
  if (flag == nullptr) return "unknown flag \"" + std::string(arg) + "\" for this model";
  *flag = true;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // A render needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc < 4) return fail("too few arguments");
  const std::string_view model = argv[1];
  if (model != "kelm" && model != "vorn") return fail("unknown model \"" + std::string(model) + "\"");
  const std::string_view size = argv[2];
  const auto x = size.find('x');
  const auto w = x == std::string_view::npos ? std::nullopt : number<int>(size.substr(0, x));
  const auto h = x == std::string_view::npos ? std::nullopt : number<int>(size.substr(x + 1));
  constexpr int kMaxSide = 16384;
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
    return fail("malformed size \"" + std::string(size) + "\" (WIDTHxHEIGHT, 1 to 16384 each)");
  const QString out = QString::fromLocal8Bit(argv[3]);

  const Holder holder = model == "kelm"
                            ? Holder{&KelmPanel::Flag, &KelmPanel::Angle, &KelmPanel::SetFaderPosition,
                                     &KelmPanel::FaderTouchOf}
                            : Holder{&VornPanel::Flag, &VornPanel::Angle, &VornPanel::SetFaderPosition,
                                     &VornPanel::FaderTouchOf};
  for (int i = 4; i < argc; ++i)
    if (const auto error = apply(holder, argv[i])) return fail(*error);

  QApplication app(argc, argv);
  std::unique_ptr<PanelView> view;
  if (model == "kelm")
    view = std::make_unique<KelmView>();
  else
    view = std::make_unique<VornView>();
  view->resize(*w, *h);
  QImage image(*w, *h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  if (!image.save(out, "PNG")) {
    std::fprintf(stderr, "panel-render: cannot write the PNG \"%s\"\n", argv[3]);
    return 1;
  }
  return 0;
}
