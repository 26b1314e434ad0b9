/*
 * Builds a frame stamped with the current time and keeps its MIDI message and report bytes in
 * step.
 */
#include "link/ComMessage.h"

#include "platform/MainLoop.h"

namespace trimvane {

ComMessage::ComMessage() : _TimeStamp(platform::currentTime()) {}

bool ComMessage::SetMidiMsg(const MidiMessage& msg) {
  auto report = msg.Encode();
  // Returning first leaves the old message and Data untouched.
  if (!report) return false;
  _MidiMsg = msg;
  Data.assign(report->begin(), report->end());
  return true;
}

}  // namespace trimvane
