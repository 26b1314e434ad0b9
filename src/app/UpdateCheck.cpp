#include "app/UpdateCheck.h"

#include <QString>
#include <QUrl>

#include <charconv>
#include <system_error>
#include <vector>

namespace trimvane {

namespace {

constexpr std::string_view kVersionKey = "NewestVersionMac:";
constexpr std::string_view kLinkKey = "UpdateLink:";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The lines of a reply: split at each CR LF, empty ones dropped.
std::vector<std::string_view> replyLines(std::string_view body) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= body.size()) {
    const std::size_t end = body.find("\r\n", start);
    const std::string_view line =
        body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  return lines;
}

// Whether the line, lower-cased as text, begins with the lower-cased key. The
// whole line is lower-cased as Unicode text, so a character outside ASCII that
// lower-cases to an ASCII letter (the Kelvin sign to "k") passes as well.
bool beginsWithKeyIgnoringCase(std::string_view line, std::string_view key) {
  const QString lower = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toLower();
  return lower.startsWith(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toLower());
}

// Every occurrence of `key` in exactly this case removed, found in one pass
// over the original text (removing one cannot create another).
std::string withoutKey(std::string_view line, std::string_view key) {
  std::string out;
  out.reserve(line.size());
  std::size_t pos = 0;
  for (std::size_t hit = line.find(key); hit != std::string_view::npos; hit = line.find(key, pos)) {
    out.append(line.substr(pos, hit - pos));
    pos = hit + key.size();
  }
  out.append(line.substr(pos));
  return out;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<double> readVersionNumber(std::string_view text) {
  // Digits, then optionally a point followed by digits; nothing else.
  std::size_t i = 0;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == 0) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != '.') return std::nullopt;
    const std::size_t fraction = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == fraction || i != text.size()) return std::nullopt;
  }
  // from_chars ignores the locale; the shape above already excludes
  // everything it would accept beyond plain decimals.
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

UpdateReply parseUpdateReply(std::string_view body, double currentVersion) {
  UpdateReply reply;
  for (const std::string_view line : replyLines(body)) {
    if (beginsWithKeyIgnoringCase(line, kVersionKey)) {
      if (const auto version = readVersionNumber(withoutKey(line, kVersionKey))) {
        reply.found = true;
        if (*version > currentVersion) reply.newer = true;
      }
    } else if (beginsWithKeyIgnoringCase(line, kLinkKey)) {
      reply.updateLink = withoutKey(line, kLinkKey);
    }
  }
  return reply;
}

bool isSafeUpdateLink(std::string_view link, std::string_view updateHost) {
  if (link.empty() || updateHost.empty()) return false;
  // White space and control characters would be quietly encoded or dropped
  // by a tolerant parser; a link that needs that is not one the host gave.
  for (const char c : link) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return false;
  }
  const QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return false;
  if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) return false;
  if (!url.userInfo().isEmpty()) return false;
  const QString host = url.host(QUrl::FullyDecoded);
  const QString expected = QString::fromUtf8(updateHost.data(), static_cast<qsizetype>(updateHost.size()));
  return !host.isEmpty() && host.compare(expected, Qt::CaseInsensitive) == 0;
}

std::string mediaTypeOf(std::string_view contentType) {
  std::string_view type = contentType.substr(0, contentType.find(';'));
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!type.empty() && isSpace(type.front())) type.remove_prefix(1);
  while (!type.empty() && isSpace(type.back())) type.remove_suffix(1);
  std::string out(type);
  for (char& c : out) c = asciiLower(c);
  return out;
}

}  // namespace trimvane
