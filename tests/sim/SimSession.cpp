// The simulated controller's side of a session: connect, keep-alive, status,
// unit presence, unit information and serial numbers.
#include "link/ControllerSettings.h"
#include "sim/SimController.h"

namespace trimvane::sim {

namespace {
bool isCommand(const Frame& f, std::initializer_list<std::uint8_t> payload) {
  if (f.size() < 2 + payload.size() || f[0] != 0x08 || f[1] != 0x2A) return false;
  return std::equal(payload.begin(), payload.end(), f.begin() + 2);
}
}  // namespace

bool SimController::answerSession(const Frame& f) {
  const auto& settings = ControllerSettings::current();
  if (isCommand(f, {0x2B})) {
    const auto& g = settings.ConnectGuard;
    if (f.size() != 6 || f[3] != g[0] || f[4] != g[1] || f[5] != g[2]) return true;  // wrong guard: no answer
    if (connectAnswer == ConnectAnswer::Normal) {
      send({0x03, 0x2A, 0x2B});
      sendSerial(0, model_.serial);
    } else if (connectAnswer == ConnectAnswer::UpdateMode) {
      send({0x05, 0x2A, 0x2C, settings.UpdateModeGuard[0], settings.UpdateModeGuard[1]});
    }
    return true;
  }
  if (f.size() == 3 && isCommand(f, {0x00})) {  // keep-alive
    send({0x03, 0x2A, 0x00});
    return true;
  }
  if (isCommand(f, {0x21, 0x01})) {
    sendStatus();
    return true;
  }
  if (isCommand(f, {0x22, 0x42})) {
    send({0x05, 0x2A, 0x22, 0x42, protocolMode});
    return true;
  }
  if (f.size() == 3 && isCommand(f, {0x2D})) {
    sendUnitStatus();
    return true;
  }
  if (isCommand(f, {0x20, 0x0B, 0x02})) {  // every present unit's information
    if (transport.present) sendUnitInfo(1, 0, transport.version);
    for (int i = 0; i < 8; ++i) {
      const auto& fu = faders[static_cast<std::size_t>(i)];
      if (fu.present) sendUnitInfo(5, i + 1, fu.version);
      const auto& du = displays[static_cast<std::size_t>(i)];
      if (du.present) sendUnitInfo(8, model_.firstDisplayUnitNumber + i, du.version);
    }
    return true;
  }
  if (f.size() == 5 && isCommand(f, {0x0A, 0x71})) {  // one fader unit's identity
    const int n = f[4];
    if (n >= 1 && n <= 8) {
      const auto& fu = faders[static_cast<std::size_t>(n - 1)];
      if (fu.present) {
        sendUnitInfo(5, n, fu.version);
        if (!fu.serial.empty()) sendSerial(n, fu.serial);
      }
    }
    return true;
  }
  return false;
}

void SimController::sendStatus() {
  send({0x08, 0x2A, 0x21, 0x01, defaultPreset, activePreset,
        static_cast<std::uint8_t>(layer << 4 | (defaultChanged ? 1 : 0)), protocolMode});
}

void SimController::sendUnitStatus() {
  Frame r{0x0C, 0x2A, 0x2D, static_cast<std::uint8_t>(transport.present ? 1 : 0)};
  for (int i = 0; i < 8; ++i) {
    std::uint8_t b = faders[static_cast<std::size_t>(i)].present ? 0x01 : 0x00;
    if (model_.displaysInUnitStatus && displays[static_cast<std::size_t>(i)].present) b |= 0x10;
    r.push_back(b);
  }
  send(r);
  if (!model_.displaysInUnitStatus) {
    Frame d{0x0B, 0x2A, 0x2E};
    for (const auto& du : displays) d.push_back(du.present ? 1 : 0);
    send(d);
  }
}

void SimController::sendSerial(int unit, const std::string& serial) {
  for (std::size_t i = 0; i < serial.size() && i < 12; ++i)
    send({0x06, 0x2A, 0xBE, static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(i + 1),
          static_cast<std::uint8_t>(serial[i])});
}

void SimController::sendUnitInfo(int kind, int unitNumber, int version) {
  send({0x07, 0x2A, 0x20, 0x0B, static_cast<std::uint8_t>(unitNumber), static_cast<std::uint8_t>(kind),
        static_cast<std::uint8_t>(version)});
}

void SimController::sendMidi(std::uint8_t cable, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  send({0x04, cable, status, data1, data2});
}

}  // namespace trimvane::sim
