// The preset-names bank and the places of the first model's HUI LED tables.
#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"

namespace trimvane {

namespace {

static_assert(std::is_same_v<PresetElement::EncodedBytes, std::array<std::uint8_t, 60>>,
              "the engine keeps name bytes of the slot's size");

constexpr std::size_t kNameBytes = PresetElement::NameBytes;
constexpr std::uint8_t kBankOpcode = 0x22, kNamesWritten = 0x41;
constexpr std::uint8_t kStatusOpcode = 0x21, kStatusRequest = 0x01;

// Each preset of the first model owns a 256-byte HUI LED table, four to a
// bank. Presets 6/7 and 10/11 lie in the opposite order to 2/3: that is
// where the controller keeps them.
struct HuiTablePlace {
  std::uint8_t bank;
  int offset;
};
constexpr std::array<HuiTablePlace, 15> kHuiTablePlaces{{
    {18, 0}, {18, 256}, {18, 512}, {18, 768},  // presets 0 to 3
    {19, 0}, {19, 256}, {19, 768}, {19, 512},  // 4 to 7
    {20, 0}, {20, 256}, {20, 768}, {20, 512},  // 8 to 11
    {21, 0}, {21, 256}, {21, 512},             // 12 to 14
}};
constexpr HuiTablePlace kOtherHuiTablePlace{18, 0};  // any other preset, or none
constexpr std::size_t kHuiTableBytes = 256;

HuiTablePlace huiTablePlace(const std::shared_ptr<PresetElement>& preset) {
  if (!preset || preset->ID < 0 || preset->ID >= static_cast<int>(kHuiTablePlaces.size())) return kOtherHuiTablePlace;
  return kHuiTablePlaces[static_cast<std::size_t>(preset->ID)];
}

platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }

}  // namespace

void Brix::ReadPresetNames() {
  SendCommand({kStatusOpcode, kStatusRequest});
  ReadPresetBank(FlashBankPresetNamesStart);
}

void Brix::ParsePresetNames(const std::vector<std::uint8_t>& bank) {
  // A slot renamed here since the engine last learnt the controller's name
  // for it (read or written) differs from that name; a pending write keeps
  // those renames and takes every other name from the controller.
  auto renamedLocally = [this](const PresetElement& p) {
    const auto known = namesOnController_.find(p.ID);
    return p.EncodedName() != (known == namesOnController_.end() ? EncodedPresetName{} : known->second);
  };

  const std::size_t count = std::min<std::size_t>(PresetCount, lsPresets.size());
  for (std::size_t i = 0; i < count; ++i) {
    PresetElement* preset = lsPresets[i].get();
    if (preset == nullptr) continue;
    const std::size_t at = i * PresetNameLength + PresetNameLengthStart;
    if (at + kNameBytes > bank.size()) {
      std::fprintf(stderr, "trimvane: preset %zu's name lies outside the %zu-byte names bank; not read\n", i,
                   bank.size());
      continue;
    }
    if (pendingNamesWrite_ && renamedLocally(*preset)) continue;
    EncodedPresetName name;
    std::copy_n(bank.begin() + static_cast<std::ptrdiff_t>(at), kNameBytes, name.begin());
    preset->setEncodedName(name);
    namesOnController_[preset->ID] = name;
  }
  presetNamesValid_.store(true);

  const bool writeWaited = pendingNamesWrite_;
  if (writeWaited) writePresetNamesImage();
  center().post(EventKeys::PresetNameChanged);
  if (writeWaited) endPendingNamesWrite(true);
}

Brix::NamesWrite Brix::WritePresetNames(std::function<void(bool written)> whenRead) {
  if (DataBankSize <= 0) {
    std::fprintf(stderr, "trimvane: preset names not written: the controller's bank size is not known\n");
    return NamesWrite::Refused;
  }
  if (presetNamesValid_.load()) {
    writePresetNamesImage();
    return NamesWrite::Written;
  }
  // The image is built from the names in memory and replaces the whole bank,
  // so before the names of this controller are known it would wipe every
  // name not renamed here. Read them first; ParsePresetNames then keeps the
  // local renames, takes the other names from the controller and writes.
  if (whenRead) pendingNamesWriteDone_.push_back(std::move(whenRead));
  if (!pendingNamesWrite_) {
    pendingNamesWrite_ = true;
    center().addObserver(&namesReadWatch_, EventKeys::BankRead, [this](const platform::UserInfo& info) {
      const auto* result = platform::infoValue<BankReadResult>(info, "Result");
      if (result == nullptr || !result->error || result->dataBank != FlashBankPresetNamesStart) return;
      std::fprintf(stderr,
                   "trimvane: preset names not written: the names bank %u could not be read, and writing "
                   "without it would wipe the other presets' names\n",
                   FlashBankPresetNamesStart);
      endPendingNamesWrite(false);
    });
  }
  ReadPresetBank(FlashBankPresetNamesStart);
  return NamesWrite::WaitsForNamesRead;
}

void Brix::endPendingNamesWrite(bool written) {
  pendingNamesWrite_ = false;
  center().removeObserver(&namesReadWatch_);
  // Taken first: a callback may start another names write.
  auto done = std::move(pendingNamesWriteDone_);
  pendingNamesWriteDone_.clear();
  for (auto& fn : done) fn(written);
}

void Brix::writePresetNamesImage() {
  const std::uint8_t bank = FlashBankPresetNamesStart;
  // The begin-write goes out twice in a row (here and again in WriteBank),
  // as the controller has always received it for this bank.
  BeginBankWrite(bank);
  // Every byte outside the name slots is written as 0x00.
  std::vector<std::uint8_t> image(static_cast<std::size_t>(DataBankSize), 0x00);
  for (const auto& preset : lsPresets) {
    if (!preset) continue;
    const long at = static_cast<long>(preset->ID) * PresetNameLength + PresetNameLengthStart;
    if (preset->ID < 0 || at + static_cast<long>(kNameBytes) > DataBankSize) {
      std::fprintf(stderr, "trimvane: preset %d's name lies outside the names bank; not written\n", preset->ID);
      continue;
    }
    std::copy(preset->EncodedName().begin(), preset->EncodedName().end(), image.begin() + at);
    namesOnController_[preset->ID] = preset->EncodedName();
  }
  WriteBank(bank, image);
  SendCommand({kBankOpcode, kNamesWritten, 0x00});
}

std::uint8_t Brix::HuiTableBank() const { return huiTablePlace(CurrentPreset()).bank; }

int Brix::HuiTableOffset() const { return huiTablePlace(CurrentPreset()).offset; }

std::vector<std::uint8_t> Brix::HuiTableSlice(const std::vector<std::uint8_t>& image) const {
  const auto offset = static_cast<std::size_t>(HuiTableOffset());
  if (image.size() < offset + kHuiTableBytes) return {};
  return {image.begin() + static_cast<std::ptrdiff_t>(offset),
          image.begin() + static_cast<std::ptrdiff_t>(offset + kHuiTableBytes)};
}

}  // namespace trimvane
