#pragma once

#include <gtest/gtest.h>

#include "link/EventKeys.h"
#include "model/Models.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualMainLoop.h"
#include "sim/SimController.h"

namespace trimvane::test {

// A device of each model on the virtual clock, each with its simulated
// controller attached and MIDI output open, so that what a unit sends reaches
// the controller.
class ModelFixture : public ::testing::Test {
 protected:
  ModelFixture() {
    kelm = std::make_unique<Kelm>();
    vorn = std::make_unique<Vorn>();
    backend.attach(kelmCtl);
    backend.attach(vornCtl);
    loop.runUntilIdle();
    kelm->MidiAppOutputDisabled = false;
    vorn->MidiAppOutputDisabled = false;
  }
  ~ModelFixture() override {
    kelm.reset();
    vorn.reset();
  }

  // The controller's MIDI input as the engine announces it.
  static void midiIn(MidiMessageType type, int data1, int data2, int channel = 0, int cable = 0) {
    MidiMessage m;
    m.Type = type;
    m.Data1 = data1;
    m.Data2 = data2;
    m.Channel = channel;
    m.Cable = cable;
    platform::NotificationCenter::defaultCenter().post(EventKeys::MidiMessageReceived, {{"Msg", m}});
  }

  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  sim::SimController kelmCtl{sim::SimModel::Kelm()};
  sim::SimController vornCtl{sim::SimModel::Vorn()};
  std::unique_ptr<Kelm> kelm;
  std::unique_ptr<Vorn> vorn;
};

}  // namespace trimvane::test
