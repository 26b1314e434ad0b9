#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/MidiMessage.h"
#include "vocabulary/HUIKey.h"
#include "vocabulary/KeyBankLayout.h"
#include "vocabulary/MackieKey.h"
#include "vocabulary/MidiListElement.h"

namespace trimvane {

// One row of a key and LED code editor: a group header, or one key function
// with the code it sends, the code that lights its LED, the same two in
// Mackie Control and HUI terms, and the places of its bytes in a preset bank.
// The setters keep each code and its pop-up entry in step. Main thread only.
class KeyElementBase {
 public:
  KeyElementBase() = default;
  virtual ~KeyElementBase() = default;
  KeyElementBase(const KeyElementBase&) = default;
  KeyElementBase& operator=(const KeyElementBase&) = default;
  KeyElementBase(KeyElementBase&&) = default;
  KeyElementBase& operator=(KeyElementBase&&) = default;

  std::string groupTitle;
  bool isGroup = false;
  // The entries of the key-code and LED-code pop-ups: 130 each (0 to 129) on
  // a key element, empty on a group header. Each element owns its lists.
  std::vector<MidiListElement> MidiValListKnob;
  std::vector<MidiListElement> MidiValListLed;
  std::uint8_t InternalID = 0;  // the key or controller index

  std::string ReadableName;
  std::string GroupeName;
  bool HasLED = false;
  bool HasKnob = false;
  bool IsDoubleClick = false;         // the double-click function of a key
  bool IsDoubleClickEnabled = false;  // bit 4 of the options byte
  bool MaybeNotAvailable = false;     // the control may be missing on the controller
  MidiProtocol CurrentMidiProtocol = MidiProtocol::midi;
  MidiMessageTypeKnob MessageType = MidiMessageTypeKnob::noteOn;     // what the key sends
  MidiMessageTypeKnob MessageTypeLED = MidiMessageTypeKnob::noteOn;  // what lights the LED
  int RawPosKnob = 0;         // bank offset of the code byte
  int RawPosKnobOptions = 0;  // bank offset of the options byte
  int RawPosLED = 0;          // the LED number, the value the LED tables hold

  // The message type of an options byte's low nibble: 8 note-off, 11
  // controller, anything else note-on.
  static MidiMessageTypeKnob MessageTypeFromNibble(std::uint8_t nibble);

  // The code the key sends (128 none). Any byte is kept as written, so that
  // an unknown code goes back to the bank unchanged; the pop-up shows 129
  // ("?") for every value from 129 up.
  std::uint8_t KnobValue() const { return _KnobValue; }
  void setKnobValue(std::uint8_t value);
  // The selected entry of MidiValListKnob; none on a group header. Choosing
  // an entry (one of this element's list, or an entry with the same number)
  // makes its number the code; an entry the list lacks changes nothing.
  const MidiListElement* KnobValueDmy() const;
  void setKnobValueDmy(const MidiListElement& entry);

  // The code that lights the LED; a written number is capped at 128 (none)
  // and clears HasError. Only choosing entry 129 stores 129.
  std::uint8_t LEDValue() const { return _LEDValue; }
  void setLEDValue(std::uint8_t value);
  const MidiListElement* LEDValueDmy() const;
  void setLEDValueDmy(const MidiListElement& entry);

  // Pop-up positions of the two message types: 0 note-off, 1 note-on, 2
  // controller; any other written position means note-on.
  int MessageTypeIndex() const { return typeIndex(MessageType); }
  void setMessageTypeIndex(int index) { MessageType = typeFromIndex(index); }
  int MessageTypeLEDIndex() const { return typeIndex(MessageTypeLED); }
  void setMessageTypeLEDIndex(int index) { MessageTypeLED = typeFromIndex(index); }

  // The Mackie Control function of the key; a blank row (empty name, code 0)
  // while none is stored. Writing clears HasError and, unless the row is
  // the "?" row (code 129), takes over its message type and code.
  MackieKey MackieKeyButton() const;
  void setMackieKeyButton(const MackieKey& key);
  // The same for the LED, over MessageTypeLED and LEDValue.
  MackieKey MackieKeyLed() const;
  void setMackieKeyLed(const MackieKey& key);

  // The HUI function of the key; a blank zone 0 port 0 row while none is
  // stored. Writing clears HasError and makes the row's HUI code the code.
  HUIKey HUIKeyButton() const;
  void setHUIKeyButton(const HUIKey& key);
  // The HUI code that lights the LED. It lives in the HUI LED table, not in
  // a code byte, so writing only stores it (and clears HasError).
  const std::optional<HUIKey>& HUIKeyLed() const { return _HUIKeyLed; }
  void setHUIKeyLed(std::optional<HUIKey> key);

  // Finds the Mackie Control rows of the key's and the LED's code and type,
  // the "?" row where none matches. Codes, types and HasError stay as they are.
  void LookupMackieKeys();
  // Finds the HUI row of the key's code (every byte has one).
  void LookupHUIKeys();

  // Set by the editor's duplicate checks.
  bool HasError() const { return _HasError; }
  void setHasError(bool hasError) { _HasError = hasError; }

 protected:
  // Fills a new element from a preset bank: the key (or controller) `index`
  // and, with `led`, the MIDI value and HUI code that light that LED. False,
  // with the element unusable, when the bank or the HUI LED table is too
  // short for what has to be read.
  bool loadFromBank(const KeyBankLayout& layout, std::span<const std::uint8_t> bank,
                    std::span<const std::uint8_t> huiLedTable, std::uint8_t index, std::optional<std::uint8_t> led,
                    bool isController);
  // Gives a key element its two value lists of 130 entries.
  void fillValueLists();

 private:
  static int typeIndex(MidiMessageTypeKnob type);
  static MidiMessageTypeKnob typeFromIndex(int index);
  static std::optional<std::size_t> positionOf(const std::vector<MidiListElement>& list, std::uint8_t no);
  static std::optional<std::size_t> positionOf(const std::vector<MidiListElement>& list, const MidiListElement& entry);
  // The entry at a selected position; none when nothing (valid) is selected.
  static const MidiListElement* entryAt(const std::vector<MidiListElement>& list, std::optional<std::size_t> pos);
  // Selects the list's entry matching `entry` and takes its number as the
  // code; an entry the list lacks changes nothing.
  static void select(const std::vector<MidiListElement>& list, const MidiListElement& entry,
                     std::optional<std::size_t>& selected, std::uint8_t& code);
  static const MackieKey& lookupMackie(std::uint8_t code, MidiMessageTypeKnob type);

  std::uint8_t _KnobValue = MidiListElement::None;
  std::optional<std::size_t> _KnobValueDmy;  // position in MidiValListKnob
  std::uint8_t _LEDValue = MidiListElement::None;
  std::optional<std::size_t> _LEDValueDmy;  // position in MidiValListLed
  std::optional<MackieKey> _MackieKeyButton;
  std::optional<MackieKey> _MackieKeyLed;
  std::optional<HUIKey> _HUIKeyButton;
  std::optional<HUIKey> _HUIKeyLed;
  bool _HasError = false;
};

}  // namespace trimvane
