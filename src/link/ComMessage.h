#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "link/MidiMessage.h"

namespace trimvane {

// One HID report in either direction: queued to be written, or announced after
// it was received. Messages are shared by pointer; two are the same message
// only when they are the same object.
class ComMessage {
 public:
  ComMessage();

  std::vector<std::uint8_t> Data;
  bool IsIncoming = false;
  int MsgCount = 1;

  double TimeStamp() const { return _TimeStamp; }
  void setTimeStamp(double t) { _TimeStamp = t; }

  bool HasMidiMsg() const { return _MidiMsg.has_value(); }
  // The MIDI message the frame carries; call only when HasMidiMsg().
  const MidiMessage& MidiMsg() const { return *_MidiMsg; }
  // Stores the message and rebuilds Data as its five-byte report. A message
  // that cannot be encoded changes nothing and returns false.
  bool SetMidiMsg(const MidiMessage& msg);

 private:
  double _TimeStamp;
  std::optional<MidiMessage> _MidiMsg;
};

using ComMessagePtr = std::shared_ptr<ComMessage>;

}  // namespace trimvane
