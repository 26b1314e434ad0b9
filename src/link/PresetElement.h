#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimvane {

// One preset slot of the controller: its number, whether it is the
// controller's default preset, and its name exactly as the preset-names bank
// stores it: UTF-16 little-endian code units padded with 0xFF to 60 bytes.
// Names go in and come out as UTF-8 text. Main thread only.
class PresetElement {
 public:
  static constexpr std::size_t NameBytes = 60;
  using EncodedBytes = std::array<std::uint8_t, NameBytes>;

  int ID = -1;  // 0 to the model's preset count - 1

  // The number shown to the user.
  int DisplayNo() const { return ID + 1; }

  bool IsDefault() const { return _IsDefault; }
  void setIsDefault(bool isDefault) { _IsDefault = isDefault; }

  // The stored name decoded; no value when the stored code units are not
  // valid UTF-16 (an unpaired surrogate).
  std::optional<std::string> Name() const;

  const EncodedBytes& EncodedName() const { return _EncodedName; }
  void setEncodedName(const EncodedBytes& bytes) { _EncodedName = bytes; }

  // Stores a new name; false (and nothing changed) when it does not fit.
  bool SetName(std::string_view name);

  // The name's UTF-16 code units, low byte first, no byte-order mark; no
  // value for text that is not valid UTF-8.
  static std::optional<std::vector<std::uint8_t>> EncodeName(std::string_view name);
  // True when SetName would store the name: valid UTF-8 of at most 60
  // encoded bytes, without U+0000 or U+FFFF (the slot reads those as its end,
  // so such a name would not read back as written).
  static bool NameFits(std::string_view name);

 private:
  bool _IsDefault = false;
  EncodedBytes _EncodedName{};  // a slot never read holds 60 zero bytes
};

}  // namespace trimvane
