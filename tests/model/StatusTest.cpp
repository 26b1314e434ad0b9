/*
 * Tests how each model turns controller reports into unit state. Unit-status reports set
 * connection flags and queue change announcements, unit-info reports set versions, the first
 * model's display-status report resets displays, and calibration reports are announced only by the
 * second model. The announcements helper registers a temporary observer, feeds one report through
 * ProcessDeviceData and drains the virtual loop so the queued announcements fire, then removes the
 * observer. Each unit-status report is a header, a transport byte and eight unit bytes.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "link/ControllerSettings.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class StatusTest : public ModelFixture {
 protected:
  // Counts the unit-change announcements that a report queues.
  std::size_t announcements(ModelDevice& d, const Frame& report) {
    std::size_t n = 0;
    // Only the address of owner matters: it is the key that removeObserver uses to drop the
    // lambda.
    int owner = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, EventKeys::ConnectedSlavesChanged,
                                                              [&](const platform::UserInfo&) { ++n; });
    d.ProcessDeviceData(report);
    // Announcements are queued, so without draining the loop the count would stay 0.
    loop.runUntilIdle();
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
    return n;
  }
  static Frame unitStatus(std::uint8_t transport, std::array<std::uint8_t, 8> units) {
    // For example, unitStatus(1, {0, 0, 3}) gives {0x0C, 0x2A, 0x2D, 1, 0, 0, 3, 0, 0, 0, 0, 0},
    // where byte 4 + i belongs to unit i.
    Frame f{0x0C, 0x2A, 0x2D, transport};
    f.insert(f.end(), units.begin(), units.end());
    return f;
  }
};

TEST_F(StatusTest, UnitStatusFollowsPresenceAndAsksNewFaderUnitsWhoTheyAre) {
  EXPECT_EQ(announcements(*kelm, unitStatus(1, {})), 1u);  // the transport only
  EXPECT_TRUE(kelm->Transport->IsConnected());
  EXPECT_TRUE(kelmCtl.received().empty());

  // A nonzero byte at index 2 connects Extensions[2] and makes the model send one query frame to
  // the newly present unit.
  EXPECT_EQ(announcements(*kelm, unitStatus(1, {0, 0, 3})), 1u);
  EXPECT_TRUE(kelm->Extensions[2]->IsConnected());
  EXPECT_EQ(kelmCtl.received(), (std::vector<Frame>{{0x08, 0x2A, 0x0A, 0x71, 3}}));
  // Presence is compared with the previous report, so neither the announcement nor the query
  // repeats.
  EXPECT_EQ(announcements(*kelm, unitStatus(1, {0, 0, 3})), 0u);  // the same report again: nothing
  EXPECT_EQ(kelmCtl.received().size(), 1u);

  // State is given to the unit before it disappears, to show that disconnection clears it.
  auto& f2 = *kelm->Extensions[2];
  f2.setDeviceSerial("ZSOMETHING");
  f2.setDeviceVersionAsNo(120);
  f2.KnobsLeftsIsOn[1] = true;
  f2.KnobsLowerRightsIsOn[7] = true;
  EXPECT_EQ(announcements(*kelm, unitStatus(1, {})), 1u);
  EXPECT_FALSE(f2.IsConnected());
  EXPECT_FALSE(f2.KnobsLeftsIsOn[1]);
  EXPECT_FALSE(f2.KnobsLowerRightsIsOn[7]);
  EXPECT_EQ(f2.DeviceSerial(), "-");  // the first model forgets a vanished unit's serial
  EXPECT_EQ(f2.DeviceVersionAsNo(), 0);

  // An 11-byte report updates the transport only.
  Frame shortOne = unitStatus(0, {1, 1, 1, 1, 1, 1, 1, 1});
  // Cutting the frame to 11 bytes keeps unit 0's byte, yet Extensions[0] stays disconnected: a
  // short report is read for its transport byte only.
  shortOne.resize(11);
  EXPECT_EQ(announcements(*kelm, shortOne), 1u);
  EXPECT_FALSE(kelm->Transport->IsConnected());
  EXPECT_FALSE(kelm->Extensions[0]->IsConnected());
}

TEST_F(StatusTest, TheSecondModelReadsFaderAndDisplayPresenceFromNibbles) {
  auto& f1 = *vorn->Extensions[1];
  f1.setDeviceSerial("ZKEEP");
  f1.KnobsLowerLeftsIsOn[0] = true;
  // Low nibble marks the fader unit and high nibble the display: 0x10 is display 0 alone, 0x01
  // fader 1 alone, 0x11 both. Only the transport and the two faders count as announcements.
  EXPECT_EQ(announcements(*vorn, unitStatus(1, {0x10, 0x01, 0x11})), 3u);  // transport and faders 1, 2
  EXPECT_FALSE(vorn->Extensions[0]->IsConnected());
  EXPECT_TRUE(vorn->Displays[0]->IsConnected());  // high nibble of its own unit byte
  EXPECT_TRUE(f1.IsConnected());
  EXPECT_FALSE(vorn->Displays[1]->IsConnected());
  EXPECT_TRUE(vorn->Extensions[2]->IsConnected());
  EXPECT_TRUE(vorn->Displays[2]->IsConnected());
  EXPECT_EQ(announcements(*vorn, unitStatus(1, {0x00, 0x00, 0x11})), 1u);  // fader 1 gone; a display is not announced
  EXPECT_FALSE(f1.KnobsLowerLeftsIsOn[0]);
  EXPECT_EQ(f1.DeviceSerial(), "ZKEEP");  // the second model keeps it
  EXPECT_FALSE(vorn->Displays[0]->IsConnected());
}

// Byte 3 must be 0x0B; byte 4 is the unit number, byte 5 the unit kind and byte 6 the version. On
// the first model fader unit n has number n + 1 and displays start at 9, while the second model
// numbers its displays from 1.
TEST_F(StatusTest, UnitInfoSetsVersionsByEachModelsUnitNumbers) {
  const struct {
    ModelDevice* d;
    Frame report;
    BrixX* unit;
    int version;  // the unit's version afterwards
  } cases[] = {
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0B, 0x00, 0x01, 101}, kelm->Transport.get(), 101},
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0B, 0x08, 0x05, 88}, kelm->Extensions[7].get(), 88},
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0B, 0x09, 0x08, 77}, kelm->Displays[0].get(), 77},
      {vorn.get(), {0x07, 0x2A, 0x20, 0x0B, 0x01, 0x08, 66}, vorn->Displays[0].get(), 66},
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0B, 0x01, 0x08, 55}, kelm->Displays[0].get(), 77},  // not a display number here
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0B, 0x00, 0x05, 44}, kelm->Extensions[0].get(), 0},
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0B, 0x09, 0x05, 44}, kelm->Extensions[0].get(), 0},
      {vorn.get(), {0x07, 0x2A, 0x20, 0x0B, 0x09, 0x08, 33}, vorn->Displays[7].get(), 0},
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0C, 0x01, 0x05, 22}, kelm->Extensions[0].get(), 0},
      {kelm.get(), {0x07, 0x2A, 0x20, 0x0B, 0x01, 0x07, 22}, kelm->Extensions[0].get(), 0},
      {kelm.get(), {0x06, 0x2A, 0x20, 0x0B, 0x01, 0x05}, kelm->Extensions[0].get(), 0},
      {kelm.get(), {0x20, 0x2A, 0x20, 0x0B, 0x01, 0x05, 11}, kelm->Extensions[0].get(), 0},  // a bank chunk
      {kelm.get(), {0x04, 0x2A, 0x20, 0x0B, 0x01, 0x05, 11}, kelm->Extensions[0].get(), 0},  // a MIDI event
  };
  // Rows run in order against the same devices, so the row expecting 77 relies on the earlier row
  // that set Displays[0] of the first model.
  for (const auto& c : cases) {
    c.d->ProcessDeviceData(c.report);
    EXPECT_EQ(c.unit->DeviceVersionAsNo(), c.version) << int(c.report[4]) << "/" << int(c.report[5]);
  }
}

TEST_F(StatusTest, TheFirstModelsDisplayStatusResetsTheDisplayOnly) {
  auto& d2 = *kelm->Displays[2];
  // Byte 3 + i is display i, so the 1 at index 5 connects Displays[2].
  EXPECT_EQ(announcements(*kelm, {0x0B, 0x2A, 0x2E, 0, 0, 1, 0, 0, 0, 0, 0}), 1u);
  EXPECT_TRUE(d2.IsConnected());
  d2.setDeviceSerial("ZDISPLAY");
  d2.setDeviceVersionAsNo(12);
  kelm->Extensions[2]->setDeviceVersionAsNo(34);
  EXPECT_EQ(announcements(*kelm, {0x0B, 0x2A, 0x2E, 0, 0, 0, 0, 0, 0, 0, 0}), 1u);
  EXPECT_EQ(d2.DeviceSerial(), "-");
  EXPECT_EQ(d2.DeviceVersionAsNo(), 0);
  // The fader unit with the same number keeps its version when its display goes away.
  EXPECT_EQ(kelm->Extensions[2]->DeviceVersionAsNo(), 34);
  EXPECT_EQ(announcements(*kelm, {0x0A, 0x2A, 0x2E, 1, 1, 1, 1, 1, 1, 1}), 0u);  // too short
  EXPECT_EQ(announcements(*vorn, {0x0B, 0x2A, 0x2E, 1, 1, 1, 1, 1, 1, 1, 1}), 0u);  // not the second model's
}

TEST_F(StatusTest, OnlyTheSecondModelAnnouncesCalibrationResults) {
  std::vector<std::pair<std::string, std::vector<int>>> got;
  int owner = 0;
  for (const char* name : {EventKeys::CalibrationMeasured, EventKeys::CalibrationRGBReceived})
    platform::NotificationCenter::defaultCenter().addObserver(&owner, name, [&, name](const platform::UserInfo& i) {
      std::vector<int> values;
      // Each value is read as std::uint8_t; a value stored with another type would make
      // std::any_cast throw.
      for (const auto& [k, v] : i) values.push_back(std::any_cast<std::uint8_t>(v));
      got.emplace_back(name, values);
    });
  // With kind 0xFC, bytes 5, 4 and 6 give {5, 2, 127}. The six-byte 0xFD frame and the 0xFE frame
  // announce nothing.
  vorn->ProcessDeviceData(Frame{0x07, 0x2A, 0xFC, 0x99, 0x02, 0x05, 0x7F});
  vorn->ProcessDeviceData(Frame{0x07, 0x2A, 0xFD, 0x99, 1, 2, 3});
  vorn->ProcessDeviceData(Frame{0x06, 0x2A, 0xFD, 0x99, 1, 2});
  vorn->ProcessDeviceData(Frame{0x07, 0x2A, 0xFE, 0x99, 1, 2, 3});
  kelm->ProcessDeviceData(Frame{0x07, 0x2A, 0xFC, 0x99, 0x02, 0x05, 0x7F});
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
  // userInfo keys in order: dataNo, slaveNo, val / d1, d2, d3.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::vector<int>>>{
                     {EventKeys::CalibrationMeasured, {5, 2, 127}}, {EventKeys::CalibrationRGBReceived, {1, 2, 3}}}));
}

}  // namespace
}  // namespace trimvane::test
