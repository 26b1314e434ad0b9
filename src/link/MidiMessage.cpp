/*
 * Converts raw numbers into the MIDI enums, accepting only the listed values, and translates a
 * message to and from the controller's five-byte report. Encode checks every field before packing;
 * Decode checks the leading 0x04 and the status nibble before unpacking, and marks the result
 * incoming.
 */
#include "link/MidiMessage.h"

#include "platform/MainLoop.h"

namespace trimvane {

std::optional<MidiMessageType> midiMessageTypeFromRaw(int raw) {
  switch (raw) {
    // Only these nibbles are accepted; 12, for example, gives nothing.
    case 4: case 8: case 9: case 11: case 13: case 14:
      return static_cast<MidiMessageType>(raw);
    default:
      return std::nullopt;
  }
}

std::optional<MidiMessageTypeKnob> midiMessageTypeKnobFromRaw(int raw) {
  if (raw == 8 || raw == 9 || raw == 11) return static_cast<MidiMessageTypeKnob>(raw);
  return std::nullopt;
}

std::optional<MidiProtocol> midiProtocolFromRaw(int raw) {
  if (raw >= 0 && raw <= 2) return static_cast<MidiProtocol>(raw);
  return std::nullopt;
}

MidiMessage::MidiMessage() : TimeStamp(platform::currentTime()) {}

std::optional<MidiMessage::Report> MidiMessage::Encode() const {
  auto fitsByte = [](int v) { return v >= 0 && v <= 255; };
  // A channel above 15 would spill into the status nibble and turn the
  // message into another kind.
  if (Channel < 0 || Channel > 15 || !fitsByte(Cable) || !fitsByte(Data1) || !fitsByte(Data2))
    return std::nullopt;
  // A controller message on channel 2, cable 0, data 7 and 100 packs as {0x04, 0, 0xB2, 7, 100}.
  return Report{0x04, static_cast<std::uint8_t>(Cable),
                static_cast<std::uint8_t>(statusByte(Type) | Channel), static_cast<std::uint8_t>(Data1),
                static_cast<std::uint8_t>(Data2)};
}

std::optional<MidiMessage> MidiMessage::Decode(std::span<const std::uint8_t> report) {
  if (report.size() < ReportSize || report[0] != 0x04) return std::nullopt;
  auto type = midiMessageTypeFromRaw(report[2] >> 4);
  if (!type) return std::nullopt;
  MidiMessage m;
  m.IsIncoming = true;
  m.Cable = report[1];
  // The low nibble is the channel and the high one chose the type: 0x92 gives noteOn on channel 2.
  m.Channel = report[2] & 0x0F;
  m.Type = *type;
  m.Data1 = report[3];
  m.Data2 = report[4];
  return m;
}

}  // namespace trimvane
