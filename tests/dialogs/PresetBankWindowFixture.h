#pragma once

// A window that edits bytes of the current preset's bank, opened on preset 5
// whose stored bank holds the bytes a test gives, with the bank arrived.

#include <initializer_list>
#include <utility>
#include <vector>

#include "SettingsFixture.h"

namespace trimvane::test {

using Bytes = std::vector<std::pair<int, std::uint8_t>>;

class PresetBankWindowFixture : public SettingsFixture {
 protected:
  static constexpr std::uint8_t kPreset = 5;

  sim::SimController& controllerOf(Model model) { return model == Model::Kelm ? kelmCtl : vornCtl; }

  // The stored bank of preset 5 with `bytes` written into it (and stored).
  std::vector<std::uint8_t> storeBank(Model model, const Bytes& bytes) {
    auto& c = controllerOf(model);
    auto bank = c.bankCopy(kPreset);
    for (auto [at, v] : bytes) bank[static_cast<std::size_t>(at)] = v;
    c.setBank(kPreset, bank);
    return bank;
  }

  // Opens the window of `kind` on the model's page with the bank in place
  // and arrived; nothing received is kept.
  template <typename W>
  W* openWith(const char* kind, Model model, const Bytes& bytes = {}) {
    storeBank(model, bytes);
    auto* w = open<W>(kind, model, kPreset);
    settle(3.0);
    ctl().clearReceived();
    return w;
  }

  // Closes the window the page holds and lets it go.
  void closeWindow() {
    page()->CloseDialog();
    settle();
  }

  static std::vector<std::uint8_t> with(std::vector<std::uint8_t> bank, const Bytes& bytes) {
    for (auto [at, v] : bytes) bank[static_cast<std::size_t>(at)] = v;
    return bank;
  }
};

}  // namespace trimvane::test
