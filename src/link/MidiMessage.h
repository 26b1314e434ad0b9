#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trimvane {

// The message kinds carried in the controller's MIDI reports; the raw value is
// the status nibble. sysEx is the controller's own marker for nibble 4, not the
// MIDI system-exclusive status 0xF0.
enum class MidiMessageType : std::uint8_t {
  noteOn = 9,
  noteOff = 8,
  pitchBend = 14,
  controller = 11,
  sysEx = 4,
  channelPreasure = 13,
};
std::optional<MidiMessageType> midiMessageTypeFromRaw(int raw);
// The status byte of a type on channel 0.
constexpr std::uint8_t statusByte(MidiMessageType t) { return static_cast<std::uint8_t>(static_cast<int>(t) << 4); }

// The message kinds a key or LED can be assigned.
enum class MidiMessageTypeKnob : std::uint8_t { noteOn = 9, noteOff = 8, controller = 11 };
std::optional<MidiMessageTypeKnob> midiMessageTypeKnobFromRaw(int raw);

// The protocol a preset speaks.
enum class MidiProtocol : std::uint8_t { midi = 0, mackie = 1, hui = 2 };
std::optional<MidiProtocol> midiProtocolFromRaw(int raw);

// One MIDI message exchanged inside the HID connection.
class MidiMessage {
 public:
  MidiMessage();

  static constexpr std::size_t ReportSize = 5;
  using Report = std::array<std::uint8_t, ReportSize>;

  // The five-byte report [0x04, cable, status | channel, data1, data2], or
  // nothing when a field does not fit its place (a channel above 15, a cable or
  // data byte outside 0 to 255, such as an unset -1).
  std::optional<Report> Encode() const;
  // A message from a report of at least five bytes with an accepted status
  // nibble; nothing otherwise. Bytes after the fifth are ignored.
  static std::optional<MidiMessage> Decode(std::span<const std::uint8_t> report);

  double TimeStamp;
  bool IsIncoming = true;
  int Channel = 0;
  int Cable = 0;
  int Data1 = -1;
  int Data2 = -1;
  MidiMessageType Type = MidiMessageType::noteOn;
  std::vector<std::uint8_t> SysExData;
};

}  // namespace trimvane
