#pragma once

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualMainLoop.h"
#include "sim/SimController.h"

namespace trimvane::test {

// Records the notifications of the given names, in order, with the thread
// they came on.
class NotificationLog {
 public:
  struct Entry {
    std::string name;
    platform::UserInfo info;
  };
  explicit NotificationLog(std::vector<std::string> names) {
    for (const auto& n : names)
      platform::NotificationCenter::defaultCenter().addObserver(
          this, n, [this, n](const platform::UserInfo& i) { entries.push_back({n, i}); });
  }
  ~NotificationLog() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.name);
    return out;
  }
  std::size_t count(const std::string& name) const {
    std::size_t n = 0;
    for (auto& e : entries) n += e.name == name ? 1 : 0;
    return n;
  }
  std::vector<Entry> entries;
};

// An engine with a model's bank geometry, wired to a simulated controller on
// the virtual clock.
class LinkFixture : public ::testing::Test {
 protected:
  Brix& makeEngine(const sim::SimModel& m) {
    auto e = std::make_unique<Brix>();
    e->DataBankSize = m.bankSize;
    e->FlashBankParts = m.flashBankParts;
    e->FlashBankPresetNamesStart = m.bankSize == 1024 ? 16 : 21;
    e->Open(m.vendorId, m.productId);
    engines.push_back(std::move(e));
    return *engines.back();
  }

  // A controller of the model, plugged in, with its engine attached to it.
  Brix& connectedEngine(sim::SimController& c) {
    Brix& e = makeEngine(c.model());
    backend.attach(c);
    loop.runUntilIdle();
    return e;
  }

  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  std::vector<std::unique_ptr<Brix>> engines;
};

}  // namespace trimvane::test
