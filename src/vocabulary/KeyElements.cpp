/*
 * Turns the bytes of a preset bank into key rows for the code editor, and writes edited rows back.
 * Each model's factory picks its bank layout and, for a key with an LED, its HUI LED table.
 * loadFromBank first checks that every byte it will read lies inside the spans. It then searches
 * the LED tables and the HUI table for what lights the LED, and finally decodes the key's options
 * and code bytes. Labels are copied onto the finished element afterwards. WriteKeyElements runs
 * the other way: it validates the whole list, clears the LED and HUI tables, then writes each
 * key's bytes and LED entries in list order.
 */
#include "vocabulary/KeyElements.h"

#include <algorithm>
#include <utility>

#include "link/Funcs.h"
#include "vocabulary/KeyShared.h"

namespace trimvane {

namespace {

// Bit 4 of the options byte. WriteKeyElements sets it with the matching literal 0x10 (1 << 4), so
// the two must change together.
constexpr int kDoubleClickBit = 4;
// Example: an options byte 0xB9 keeps 0xA0 after the mask; the message type and, when double-click
// is enabled, 0x10 are then ORed back in.
constexpr std::uint8_t kKeptOptionBits = 0xE0;  // bits 5 to 7 belong to other settings
// A HUI LED table is searched below the "-" entry: that entry may hold any
// LED that was written with no HUI assignment.
constexpr std::size_t kHuiSearchEnd = HUIKey::NoneCode;

// True only for a position from 0 to size - 1, so a negative layout offset fails just like one
// past the end.
bool inside(int pos, std::size_t size) { return pos >= 0 && static_cast<std::size_t>(pos) < size; }

// Takes the element by value and returns it with its four label fields overwritten from the
// editor's labels.
template <class Element>
Element withLabels(Element element, const KeyRowLabels& labels) {
  element.ReadableName = labels.ReadableName;
  element.GroupeName = labels.GroupeName;
  element.MaybeNotAvailable = labels.MaybeNotAvailable;
  element.IsDoubleClick = labels.IsDoubleClick;
  return element;
}

// A failed build stays empty; labels are applied only to an element that was actually read.
template <class Element>
std::optional<Element> withLabels(std::optional<Element> element, const KeyRowLabels& labels) {
  if (!element) return std::nullopt;
  return withLabels(std::move(*element), labels);
}

}  // namespace

// Every size check comes before the first write, so a false answer leaves the element as it was.
bool KeyElementBase::loadFromBank(const KeyBankLayout& layout, std::span<const std::uint8_t> bank,
                                  std::span<const std::uint8_t> huiLedTable, std::uint8_t index,
                                  std::optional<std::uint8_t> led, bool isController) {
  const int codePos = layout.CodeByte(index, isController);
  const int optionsPos = layout.OptionsByte(index, isController);
  if (!inside(codePos, bank.size()) || !inside(optionsPos, bank.size())) return false;
  // The LED search reads all three LED tables and the first kHuiSearchEnd bytes of the HUI table,
  // so both must be present even when the LED number is NoLed.
  if (led && (bank.size() < KeyBankLayout::LedTablesEnd || huiLedTable.size() < kHuiSearchEnd)) return false;

  // The value lists must exist before the setters below run, because the setters keep each code in
  // step with its pop-up entry.
  fillValueLists();
  RawPosKnob = codePos;
  RawPosKnobOptions = optionsPos;
  InternalID = index;
  HasKnob = true;

  if (led) {
    RawPosLED = *led;
    // Until a table entry matches, the LED counts as not lit (128) and as note-on.
    setLEDValue(MidiListElement::None);
    setKnobValue(MidiListElement::None);
    MessageTypeLED = MidiMessageTypeKnob::noteOn;
    // The lowest value lighting the LED wins; at equal values note-on comes
    // before note-off before controller. 0xFF marks an empty entry and lights
    // nothing, so it is never searched for.
    if (*led != KeyBankLayout::NoLed) {
      constexpr std::pair<int, MidiMessageTypeKnob> tables[] = {
          {KeyBankLayout::LedTableNoteOn, MidiMessageTypeKnob::noteOn},
          {KeyBankLayout::LedTableNoteOff, MidiMessageTypeKnob::noteOff},
          {KeyBankLayout::LedTableController, MidiMessageTypeKnob::controller},
      };
      bool found = false;
      // Values form the outer loop and tables the inner one, which gives the order stated above.
      // Example: LED 100 found at note-off value 5 and at note-on value 9 yields value 5 with
      // note-off.
      for (int v = 0; v < KeyBankLayout::LedTableSize && !found; ++v) {
        for (const auto& [base, type] : tables) {
          if (bank[static_cast<std::size_t>(base + v)] == *led) {
            setLEDValue(static_cast<std::uint8_t>(v));
            MessageTypeLED = type;
            found = true;
            break;
          }
        }
      }
    }
    const auto& huiRows = KeyShared::HUIKeys();
    // The "-" row stands for no HUI assignment. It is kept when the LED is NoLed or is absent from
    // the searched part.
    std::size_t huiCode = HUIKey::NoneCode;
    if (*led != KeyBankLayout::NoLed) {
      const auto searched = huiLedTable.first(kHuiSearchEnd);
      const auto it = std::find(searched.begin(), searched.end(), *led);
      // The HUI code is the entry's position: an LED stored at entry 12 gives HUI row 12.
      // std::find returns the lowest such entry.
      if (it != searched.end()) huiCode = static_cast<std::size_t>(it - searched.begin());
    }
    setHUIKeyLed(huiRows[huiCode]);
    HasLED = true;
  } else {
    HasLED = false;
  }

  // The options and code bytes are decoded last, and for every key, with or without an LED.
  const std::uint8_t options = bank[static_cast<std::size_t>(optionsPos)];
  MessageType = MessageTypeFromNibble(options & 0x0F);
  // Stored unfiltered, so a code above 129 goes back to the bank as it was read.
  setKnobValue(bank[static_cast<std::size_t>(codePos)]);
  IsDoubleClickEnabled = Funcs::IsBitSet(options, kDoubleClickBit);
  return true;
}

// ----- first model -----

KeyElementKelm KeyElementKelm::Group(std::string title) {
  // A header row has no value lists and no bank positions, and HasKnob stays false.
  KeyElementKelm e;
  e.groupTitle = std::move(title);
  e.isGroup = true;
  return e;
}

std::optional<KeyElementKelm> KeyElementKelm::Key(std::span<const std::uint8_t> bank,
                                                  std::span<const std::uint8_t> /*huiBlock*/, std::uint8_t index,
                                                  bool isController) {
  KeyElementKelm e;
  // Passes no HUI span and no LED number, so the HUI block parameter is accepted but never read.
  if (!e.loadFromBank(KelmKeyBank, bank, {}, index, std::nullopt, isController)) return std::nullopt;
  return e;
}

std::optional<KeyElementKelm> KeyElementKelm::Key(std::span<const std::uint8_t> bank,
                                                  std::span<const std::uint8_t> huiBlock, std::uint8_t index,
                                                  bool isController, const KeyRowLabels& labels) {
  return withLabels(Key(bank, huiBlock, index, isController), labels);
}

std::optional<KeyElementKelm> KeyElementKelm::KeyWithLed(std::span<const std::uint8_t> bank,
                                                         std::span<const std::uint8_t> huiBlock, std::uint8_t index,
                                                         std::uint8_t led, bool isController) {
  KeyElementKelm e;
  // The whole HUI block is passed on; loadFromBank reads only its first kHuiSearchEnd bytes.
  if (!e.loadFromBank(KelmKeyBank, bank, huiBlock, index, led, isController)) return std::nullopt;
  return e;
}

std::optional<KeyElementKelm> KeyElementKelm::KeyWithLed(std::span<const std::uint8_t> bank,
                                                         std::span<const std::uint8_t> huiBlock, std::uint8_t index,
                                                         std::uint8_t led, bool isController,
                                                         const KeyRowLabels& labels) {
  return withLabels(KeyWithLed(bank, huiBlock, index, led, isController), labels);
}

// ----- second model -----

KeyElementVorn KeyElementVorn::Group(std::string title) {
  KeyElementVorn e;
  e.groupTitle = std::move(title);
  e.isGroup = true;
  return e;
}

std::optional<KeyElementVorn> KeyElementVorn::Key(std::span<const std::uint8_t> bank, std::uint8_t index,
                                                  bool isController) {
  KeyElementVorn e;
  if (!e.loadFromBank(VornKeyBank, bank, {}, index, std::nullopt, isController)) return std::nullopt;
  return e;
}

std::optional<KeyElementVorn> KeyElementVorn::Key(std::span<const std::uint8_t> bank, std::uint8_t index,
                                                  bool isController, const KeyRowLabels& labels) {
  return withLabels(Key(bank, index, isController), labels);
}

std::optional<KeyElementVorn> KeyElementVorn::KeyWithLed(std::span<const std::uint8_t> bank, std::uint8_t index,
                                                         std::uint8_t led, bool isController) {
  const auto tableAt = static_cast<std::size_t>(VornKeyBank.HuiLedTableOffset);
  // The HUI LED table lies inside this model's bank. Checking the length first keeps subspan
  // within the bank, as std::span requires.
  if (bank.size() < tableAt + KeyBankLayout::HuiLedTableSize) return std::nullopt;
  KeyElementVorn e;
  if (!e.loadFromBank(VornKeyBank, bank, bank.subspan(tableAt, KeyBankLayout::HuiLedTableSize), index, led,
                      isController)) {
    return std::nullopt;
  }
  return e;
}

std::optional<KeyElementVorn> KeyElementVorn::KeyWithLed(std::span<const std::uint8_t> bank, std::uint8_t index,
                                                         std::uint8_t led, bool isController,
                                                         const KeyRowLabels& labels) {
  return withLabels(KeyWithLed(bank, index, led, isController), labels);
}

// ----- writing back -----

bool WriteKeyElements(std::span<std::uint8_t> bank, std::span<std::uint8_t> huiLedTable,
                      std::span<const KeyElementBase* const> elements) {
  // All checks run before the first write, so a false answer leaves both tables and every key byte
  // unchanged.
  if (bank.size() < KeyBankLayout::LedTablesEnd || huiLedTable.size() != KeyBankLayout::HuiLedTableSize) return false;
  for (const KeyElementBase* e : elements) {
    // A null pointer anywhere fails the whole call. Group headers pass without their positions
    // being checked.
    if (e == nullptr) return false;
    if (e->isGroup) continue;
    if (!inside(e->RawPosKnob, bank.size()) || !inside(e->RawPosKnobOptions, bank.size())) return false;
  }

  // Clearing first means an LED that no element claims ends up empty (NoLed) rather than keeping
  // its old entry.
  for (const int base : {KeyBankLayout::LedTableNoteOn, KeyBankLayout::LedTableNoteOff,
                         KeyBankLayout::LedTableController}) {
    std::fill_n(bank.begin() + base, KeyBankLayout::LedTableSize, KeyBankLayout::NoLed);
  }
  std::fill(huiLedTable.begin(), huiLedTable.end(), KeyBankLayout::NoLed);

  for (const KeyElementBase* e : elements) {
    if (e->isGroup) continue;
    const auto led = static_cast<std::uint8_t>(e->RawPosLED);
    // Only an element with an LED has an LED number to put in the tables.
    const auto& hui = e->HUIKeyLed();
    // Indexed by HUI code, so when two elements share one HUI code, the later element's LED stays.
    if (e->HasLED && hui && hui->Code() != HUIKey::UnknownCode) huiLedTable[hui->Code()] = led;

    bank[static_cast<std::size_t>(e->RawPosKnob)] = e->KnobValue();
    auto& options = bank[static_cast<std::size_t>(e->RawPosKnobOptions)];
    // Keeps bits 5 to 7, puts the message type in the low bits and sets bit 4 from the
    // double-click flag.
    options = static_cast<std::uint8_t>((options & kKeptOptionBits) | static_cast<std::uint8_t>(e->MessageType) |
                                        (e->IsDoubleClickEnabled ? 0x10 : 0x00));

    // Only a value from 0 to 127 names a table entry; 128 (none) and 129 ("?") write nothing.
    // Example: LEDValue 5 with note-off puts the LED number at LedTableNoteOff + 5.
    if (e->HasLED && e->LEDValue() < MidiListElement::None) {
      int base = KeyBankLayout::LedTableNoteOn;
      if (e->MessageTypeLED == MidiMessageTypeKnob::noteOff) base = KeyBankLayout::LedTableNoteOff;
      if (e->MessageTypeLED == MidiMessageTypeKnob::controller) base = KeyBankLayout::LedTableController;
      bank[static_cast<std::size_t>(base + e->LEDValue())] = led;
    }
  }
  return true;
}

bool WriteKeyElements(std::span<std::uint8_t> bank, const KeyBankLayout& layout,
                      std::span<const KeyElementBase* const> elements) {
  // A layout with a negative offset is refused, since no table position can be formed from it.
  if (layout.HuiLedTableOffset < 0) return false;
  const auto tableAt = static_cast<std::size_t>(layout.HuiLedTableOffset);
  if (bank.size() < tableAt + KeyBankLayout::HuiLedTableSize) return false;
  return WriteKeyElements(bank, bank.subspan(tableAt, KeyBankLayout::HuiLedTableSize), elements);
}

}  // namespace trimvane
