#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "sim/SimController.h"

namespace trimvane::sim {

// True when `f` is the command frame [0x08, 0x2A, payload...] with exactly
// this payload.
inline bool isCommand(const Frame& f, std::initializer_list<std::uint8_t> payload) {
  return f.size() == 2 + payload.size() && f[0] == 0x08 && f[1] == 0x2A &&
         std::equal(payload.begin(), payload.end(), f.begin() + 2);
}

// The one argument byte of the command [0x08, 0x2A, opcode..., n]; none when
// `f` is another frame.
inline std::optional<std::uint8_t> commandArgument(const Frame& f, std::initializer_list<std::uint8_t> opcode) {
  if (f.size() != 3 + opcode.size() || f[0] != 0x08 || f[1] != 0x2A ||
      !std::equal(opcode.begin(), opcode.end(), f.begin() + 2))
    return std::nullopt;
  return f.back();
}

// Two leading bytes, then `bytes`. Sized once and filled, rather than
// grown: the optimiser then sees the bounds of every byte it copies.
inline Frame framed(std::uint8_t first, std::uint8_t second, std::initializer_list<std::uint8_t> bytes) {
  Frame f(bytes.size() + 2);
  f[0] = first;
  f[1] = second;
  std::copy(bytes.begin(), bytes.end(), f.begin() + 2);
  return f;
}

// A short command frame as the controller receives it: 0x08, 0x2A, then
// the payload.
inline Frame command(std::initializer_list<std::uint8_t> payload) { return framed(0x08, 0x2A, payload); }

// A reply report: its length byte, 0x2A, then the reply's bytes.
inline Frame reply(std::initializer_list<std::uint8_t> bytes) {
  return framed(static_cast<std::uint8_t>(bytes.size() + 2), 0x2A, bytes);
}

}  // namespace trimvane::sim
