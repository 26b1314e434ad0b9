/*
 * Holds one unit's shared state. The connection flag and the version are atomics, while the serial
 * parts and the assembled serial number sit under serialMutex_, so status reports arriving on
 * another thread and reads from the UI go through the same guard. Observation is registered with
 * this unit as the observer, and the destructor calls StopObserving to remove it. SendRingValues
 * is the common sender that the transport and fader units call with their own channel.
 */
#include "model/BrixX.h"

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "platform/NotificationCenter.h"

namespace trimvane {

using platform::NotificationCenter;

BrixX::BrixX(Brix& main, int id) : ID(id), Main(main) {}

BrixX::~BrixX() { StopObserving(); }

void BrixX::StopObserving() { NotificationCenter::defaultCenter().removeObserver(this); }

void BrixX::StartObservingMidi() {
  NotificationCenter::defaultCenter().addObserver(this, EventKeys::MidiMessageReceived,
                                                  [this](const platform::UserInfo& info) {
                                                    // A notification without a MidiMessage under "Msg"
                                                    // is dropped.
                                                    if (auto m = platform::infoValue<MidiMessage>(info, "Msg"))
                                                      Main_MidiMessageReceived(*m);
                                                  });
}

std::string BrixX::DeviceSerial() const {
  std::lock_guard lk(serialMutex_);
  return _DeviceSerial;
}

void BrixX::setDeviceSerial(const std::string& serial) {
  std::lock_guard lk(serialMutex_);
  _DeviceSerial = serial;
}

std::string BrixX::DeviceVersion() const {
  const int v = DeviceVersionAsNo();
  if (v == 0) return "-";
  // For example, 1050 becomes "1" + "." + "050", giving "1.050".
  const std::string digits = std::to_string(v);
  return digits.substr(0, 1) + "." + digits.substr(1);
}

void BrixX::SetSerialPart(int index, std::uint8_t code) {
  std::lock_guard lk(serialMutex_);
  // The part is always stored, but _DeviceSerial changes only when StoreSerialPart returns a
  // complete serial.
  if (auto serial = StoreSerialPart(_RawSerial, index, code)) _DeviceSerial = *serial;
}

SerialParts BrixX::RawSerial() const {
  std::lock_guard lk(serialMutex_);
  return _RawSerial;
}

void BrixX::SendEncoderValues(bool) {}

void BrixX::SendRingValues(int channel, bool force) {
  for (const auto& e : CurrentlyActiveEncoders) {
    // LastSentValue starts at -1, so each encoder goes out on its first call even without force.
    if (!force && e->CurrentValue() == e->LastSentValue) continue;
    // The encoder's InternalID serves as the controller number, and its value is sent as 0..127.
    Main.SendMidiMessage(MidiMessageType::controller, e->InternalID, e->CurrentMidiValue(), channel, ID);
    e->LastSentValue = e->CurrentValue();
  }
}

}  // namespace trimvane
