#pragma once

#include <optional>

namespace trimvane {

// The state of a controller connection; the raw value is what
// "zlv.EventKeyConnectionStateChanged" carries.
enum class ConnectionState : int {
  connected = 0,
  waitingForDevice = 1,
  connecting = 2,
  disconnected = 3,
  connectionLost = 4,
  occupied = 5,
  potentiallyConnected = 6,
  error = 7,
};

inline std::optional<ConnectionState> connectionStateFromRaw(int raw) {
  if (raw < 0 || raw > 7) return std::nullopt;
  return static_cast<ConnectionState>(raw);
}

}  // namespace trimvane
