#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trimvane {

// The rules by which the update window reads the update host's reply. They
// hold no state and need no window, so they are tested on their own.

// The largest reply body the update check accepts; anything longer is cut
// off and treated as a wrong reply.
inline constexpr std::size_t kUpdateReplyCap = 64 * 1024;

// A version number: one or more digits, optionally a point and one or more
// digits, and nothing else ("1", "1.23"). Read the same way whatever the
// user's locale, so "inf", "nan", hex, exponents, signs and surrounding white
// space never read. A number too large for a double does not read either.
std::optional<double> readVersionNumber(std::string_view text);

enum class UpdateOutcome {
  NewVersion,     // some version line named a version above our own
  AlreadyNewest,  // version lines were read, none above our own
  ErrorLater,     // no version line could be read
};

// What a reply body says.
struct UpdateReply {
  bool found = false;      // a version line read as a number
  bool newer = false;      // a version line named a version above our own
  std::string updateLink;  // the last link line without its key, as written

  UpdateOutcome outcome() const {
    if (newer) return UpdateOutcome::NewVersion;
    return found ? UpdateOutcome::AlreadyNewest : UpdateOutcome::ErrorLater;
  }
};

// Reads a reply body (UTF-8 text) against our own version. Lines end at CR LF
// only (a bare LF stays inside its line); empty lines are dropped. A line
// whose lower-cased text begins with "newestversionmac:" is a version line:
// every "NewestVersionMac:" in exactly that case is removed and the rest must
// read as a version number. Otherwise a line beginning, lower-cased, with
// "updatelink:" is a link line: every "UpdateLink:" in exactly that case is
// removed and the rest is the link; a later link line replaces an earlier one.
// So a key in another case passes the line test but stays in the value.
UpdateReply parseUpdateReply(std::string_view body, double currentVersion);

// A download link is followed only if it is a well-formed https address
// without user information on the update host itself (compared without regard
// to case); anything else counts as no link.
bool isSafeUpdateLink(std::string_view link, std::string_view updateHost);

// The media type of a Content-Type header value without its parameters,
// trimmed and lower-cased: "Text/HTML; charset=UTF-8" gives "text/html".
std::string mediaTypeOf(std::string_view contentType);

}  // namespace trimvane
