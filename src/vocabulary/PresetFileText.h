#pragma once

// What the preset files of both models share: CR LF-ended lines of UTF-8
// text, banks as pairs of hexadecimal digits, a size limit, a careful read
// and an atomic write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trimvane::PresetFileText {

inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr std::size_t MaxFileBytes = 64 * 1024;  // a real file is a few KiB

// The name as a file carries it: each CR and each LF becomes a space, so
// that a name can never split its line.
std::string NameLine(std::string_view name);

// The bytes as "%02X" pairs, first byte first.
std::string HexLine(std::span<const std::uint8_t> bytes);

// The bytes of a line of exactly `count` pairs of hexadecimal digits (either
// case). No value for a line of another length or a pair with any other
// character (a sign or a blank too); `why` then says which.
std::optional<std::vector<std::uint8_t>> ParseHexLine(std::string_view line, std::size_t count, std::string& why);

// The pieces of the text between CR LF pairs (a lone CR or LF stays inside
// its piece); the text after the last pair is the last piece, empty when the
// text ends in CR LF.
std::vector<std::string_view> SplitLines(std::string_view text);

// A file name for the save panel from a preset's name, for both models: each
// folder separator (/ and \) becomes "_", each tab or line break a blank;
// other control characters, direction controls, invisible format characters
// and bytes that are not UTF-8 are taken out; no leading dot or blank, no
// trailing blank (any Unicode space separator), at most 120 bytes of whole
// characters; "Preset" when nothing visible is left (only blanks, joiners,
// variation selectors, lone marks or fillers); with ".<type>" added. Linear
// in the name's size.
std::string ProposedFileName(std::string_view presetName, std::string_view fileType);

// The whole content of a regular file of at most MaxFileBytes. No value for
// anything else (a folder, a pipe, a device, a larger file, one that cannot
// be read); `why` then says what.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::string& why);

// Writes `text` to `path` atomically: it goes to a new file in the same
// folder, which then replaces `path`. A symbolic link at `path` stays: the
// file at the end of its chain is replaced, from a new file in that file's
// folder, and a link that leads to no file fails, as does another user's
// link in a folder that is sticky and writable by others (the kernel's own
// rule for following links there). A replaced file keeps its
// permission bits; a new one gets those the umask leaves. On failure nothing
// is left behind, what is at `path` is unchanged, and `why` says what went
// wrong.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& why);

}  // namespace trimvane::PresetFileText
