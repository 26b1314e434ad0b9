#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/MidiMessage.h"
#include "link/SerialNumber.h"
#include "model/LedRingElement.h"

namespace trimvane {

class Brix;

// A unit of a controller: the transport section, a fader section or a
// display. Units belong to their device, which outlives them.
class BrixX {
 public:
  BrixX(Brix& main, int id);
  virtual ~BrixX();
  BrixX(const BrixX&) = delete;
  BrixX& operator=(const BrixX&) = delete;

  const int ID;  // unit number, also the MIDI cable the unit sends on
  Brix& Main;    // the device the unit sends through

  // The unit's encoders (group-header rows included) in display order, and
  // those whose ring values are sent to the controller.
  std::vector<std::shared_ptr<LedRingElement>> Encoders;
  std::vector<std::shared_ptr<LedRingElement>> CurrentlyActiveEncoders;

  // Ends the unit's observation of the notification center.
  void StopObserving();

  // Set from the controller's status reports, which may run on the USB thread.
  bool IsConnected() const { return _IsConnected.load(); }
  void setIsConnected(bool v) { _IsConnected.store(v); }
  std::string DeviceSerial() const;
  void setDeviceSerial(const std::string& serial);
  int DeviceVersionAsNo() const { return _DeviceVersionAsNo.load(); }
  void setDeviceVersionAsNo(int v) { _DeviceVersionAsNo.store(v); }
  // "-" before a version was reported; else the digits with a point after
  // the first (123 -> "1.23", 7 -> "7.").
  std::string DeviceVersion() const;

  // Stores one serial-number part (1 to 12) and, once the parts are
  // complete, the assembled serial number.
  void SetSerialPart(int index, std::uint8_t code);
  SerialParts RawSerial() const;

  // Sends the ring values of CurrentlyActiveEncoders that changed since they
  // were last sent (all of them with force). Units without rings send nothing.
  virtual void SendEncoderValues(bool force);

 protected:
  // Ring values go out as controller messages on this unit's cable.
  void SendRingValues(int channel, bool force);
  // Starts handing the controller's MIDI input to Main_MidiMessageReceived
  // (until StopObserving).
  void StartObservingMidi();
  virtual void Main_MidiMessageReceived(const MidiMessage&) {}

 private:
  std::atomic<bool> _IsConnected{false};
  std::atomic<int> _DeviceVersionAsNo{0};
  mutable std::mutex serialMutex_;
  std::string _DeviceSerial = "-";
  SerialParts _RawSerial = EmptySerialParts();
};

// The transport unit: ring values on MIDI channel 0.
class BrixT : public BrixX {
 public:
  using BrixX::BrixX;
  void SendEncoderValues(bool force) override { SendRingValues(0, force); }
};

// A display unit: identity, presence, serial number and version only.
class BrixDisplay : public BrixX {
 public:
  using BrixX::BrixX;
};

}  // namespace trimvane
