/*
 * Keeps a key element's raw MIDI codes in step with its selected entries in two value lists, and
 * converts between those codes and Mackie and HUI table rows. The value setters store the position
 * of the matching entry, so they select nothing until fillValueLists has built the lists. The
 * Mackie and HUI setters clear the error flag and pass a row's code to them, while the Lookup
 * methods go back from the stored codes to rows.
 */
#include "vocabulary/KeyElementBase.h"

#include <algorithm>

#include "vocabulary/KeyShared.h"

namespace trimvane {

// Status nibble 8 is note off and 11 control change; every other nibble, 9 included, reads as note
// on.
MidiMessageTypeKnob KeyElementBase::MessageTypeFromNibble(std::uint8_t nibble) {
  switch (nibble) {
    case 8:
      return MidiMessageTypeKnob::noteOff;
    case 11:
      return MidiMessageTypeKnob::controller;
    default:
      return MidiMessageTypeKnob::noteOn;
  }
}

// Rebuilt from empty, each list gets ListSize entries made from the numbers 0 upward.
void KeyElementBase::fillValueLists() {
  MidiValListKnob.clear();
  MidiValListLed.clear();
  MidiValListKnob.reserve(MidiListElement::ListSize);
  MidiValListLed.reserve(MidiListElement::ListSize);
  for (std::size_t no = 0; no < MidiListElement::ListSize; ++no) {
    MidiValListKnob.emplace_back(static_cast<std::uint8_t>(no));
    MidiValListLed.emplace_back(static_cast<std::uint8_t>(no));
  }
}

std::optional<std::size_t> KeyElementBase::positionOf(const std::vector<MidiListElement>& list, std::uint8_t no) {
  const auto it = std::find_if(list.begin(), list.end(), [no](const MidiListElement& e) { return e.No == no; });
  if (it == list.end()) return std::nullopt;
  return static_cast<std::size_t>(it - list.begin());
}

std::optional<std::size_t> KeyElementBase::positionOf(const std::vector<MidiListElement>& list,
                                                      const MidiListElement& entry) {
  // An entry of this very list is found by its address; a copy, or an entry of another list, falls
  // back to the first row with its number.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (&list[i] == &entry) return i;
  }
  return positionOf(list, entry.No);
}

void KeyElementBase::setKnobValue(std::uint8_t value) {
  _KnobValue = value;
  // Values at or above Unknown show as the Unknown row while _KnobValue keeps the exact code; if
  // the row is missing, the previous position stays.
  const std::uint8_t shown = value < MidiListElement::Unknown ? value : MidiListElement::Unknown;
  if (const auto pos = positionOf(MidiValListKnob, shown)) _KnobValueDmy = pos;
}

const MidiListElement* KeyElementBase::entryAt(const std::vector<MidiListElement>& list,
                                               std::optional<std::size_t> pos) {
  // Nothing is returned when no position is stored or the position lies past the list's current
  // end.
  if (!pos || *pos >= list.size()) return nullptr;
  return &list[*pos];
}

void KeyElementBase::select(const std::vector<MidiListElement>& list, const MidiListElement& entry,
                            std::optional<std::size_t>& selected, std::uint8_t& code) {
  const auto pos = positionOf(list, entry);
  // An entry that matches no row changes nothing; otherwise the position and the code are set
  // together.
  if (!pos) return;
  selected = pos;
  code = list[*pos].No;
}

const MidiListElement* KeyElementBase::KnobValueDmy() const { return entryAt(MidiValListKnob, _KnobValueDmy); }

void KeyElementBase::setKnobValueDmy(const MidiListElement& entry) {
  select(MidiValListKnob, entry, _KnobValueDmy, _KnobValue);
}

void KeyElementBase::setLEDValue(std::uint8_t value) {
  _HasError = false;
  // Unlike the knob value, the LED code itself is clamped: anything above None is stored as None.
  _LEDValue = std::min(value, MidiListElement::None);
  if (const auto pos = positionOf(MidiValListLed, _LEDValue)) setLEDValueDmy(MidiValListLed[*pos]);
}

const MidiListElement* KeyElementBase::LEDValueDmy() const { return entryAt(MidiValListLed, _LEDValueDmy); }

void KeyElementBase::setLEDValueDmy(const MidiListElement& entry) {
  select(MidiValListLed, entry, _LEDValueDmy, _LEDValue);
}

// Positions: 0 note off, 1 note on, 2 controller; typeFromIndex reverses this and reads any other
// index as note on.
int KeyElementBase::typeIndex(MidiMessageTypeKnob type) {
  switch (type) {
    case MidiMessageTypeKnob::noteOff:
      return 0;
    case MidiMessageTypeKnob::controller:
      return 2;
    case MidiMessageTypeKnob::noteOn:
      break;
  }
  return 1;
}

MidiMessageTypeKnob KeyElementBase::typeFromIndex(int index) {
  if (index == 0) return MidiMessageTypeKnob::noteOff;
  if (index == 2) return MidiMessageTypeKnob::controller;
  return MidiMessageTypeKnob::noteOn;
}

MackieKey KeyElementBase::MackieKeyButton() const { return _MackieKeyButton.value_or(MackieKey("", 0)); }

void KeyElementBase::setMackieKeyButton(const MackieKey& key) {
  _HasError = false;
  _MackieKeyButton = key;
  // The "?" row stands for a code the table does not know; choosing it must
  // not overwrite that code.
  if (key.CorrespondingMidiCode < MidiListElement::Unknown) {
    MessageType = key.CorrespondingMidiMessageType;
    setKnobValue(key.CorrespondingMidiCode);
  }
}

MackieKey KeyElementBase::MackieKeyLed() const { return _MackieKeyLed.value_or(MackieKey("", 0)); }

void KeyElementBase::setMackieKeyLed(const MackieKey& key) {
  _HasError = false;
  _MackieKeyLed = key;
  if (key.CorrespondingMidiCode < MidiListElement::Unknown) {
    MessageTypeLED = key.CorrespondingMidiMessageType;
    setLEDValue(key.CorrespondingMidiCode);
  }
}

HUIKey KeyElementBase::HUIKeyButton() const { return _HUIKeyButton.value_or(HUIKey(0, 0, "")); }

void KeyElementBase::setHUIKeyButton(const HUIKey& key) {
  _HasError = false;
  _HUIKeyButton = key;
  setKnobValue(key.Code());
}

void KeyElementBase::setHUIKeyLed(std::optional<HUIKey> key) {
  _HasError = false;
  _HUIKeyLed = std::move(key);
}

const MackieKey& KeyElementBase::lookupMackie(std::uint8_t code, MidiMessageTypeKnob type) {
  const auto& rows = KeyShared::MackieKeys();
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const MackieKey& k) {
    return k.CorrespondingMidiCode == code && k.CorrespondingMidiMessageType == type;
  });
  // A row must match both the code and the message type; with no match, the table's second row is
  // returned, so the table needs at least two rows.
  return it != rows.end() ? *it : rows[1];
}

void KeyElementBase::LookupMackieKeys() {
  _MackieKeyButton = lookupMackie(_KnobValue, MessageType);
  _MackieKeyLed = lookupMackie(_LEDValue, MessageTypeLED);
}

// The knob value serves directly as a row position, so HUIKeys() needs a row for every value
// _KnobValue can hold.
void KeyElementBase::LookupHUIKeys() { _HUIKeyButton = KeyShared::HUIKeys()[_KnobValue]; }

}  // namespace trimvane
