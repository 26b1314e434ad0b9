// Malformed and truncated input reports against a connected device of each
// model: every report kind cut at every length, with a wrong length byte,
// wrong guard bytes and out-of-range unit, part and preset numbers. A report
// that cannot be used must leave the device exactly as it was and send
// nothing; whatever arrives, the device stays consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "link/ControllerSettings.h"
#include "link/LinkFixture.h"
#include "link/PresetElement.h"
#include "model/ModelFixture.h"

namespace trimvane::test {
namespace {

using sim::Frame;

// ----- what a device is, as text, so that a change reads as a diff -----

using State = std::map<std::string, std::string>;

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  char b[4];
  for (std::uint8_t x : bytes) {
    std::snprintf(b, sizeof b, "%02X", x);
    out += b;
  }
  return out;
}

void addUnit(State& s, const std::string& name, const BrixX& u) {
  s[name + ".connected"] = u.IsConnected() ? "1" : "0";
  s[name + ".serial"] = u.DeviceSerial();
  s[name + ".raw"] = hex(u.RawSerial());
  s[name + ".version"] = std::to_string(u.DeviceVersionAsNo());
  std::string rings;
  for (const auto& e : u.Encoders)
    if (!e->isGroup) rings += std::to_string(e->CurrentMidiValue()) + " ";
  s[name + ".rings"] = rings;
  if (const auto* f = dynamic_cast<const BrixF*>(&u)) {
    std::string knobs;
    for (const auto* states : {&f->KnobsLeftsIsOn, &f->KnobsRightsIsOn, &f->KnobsLowerLeftsIsOn, &f->KnobsLowerRightsIsOn})
      for (const auto& k : *states) knobs += k.load() ? '1' : '0';
    s[name + ".knobs"] = knobs;
    std::string faders;
    for (int i = 1; i <= 8; ++i) faders += std::to_string(f->FaderNPosition(i)) + " ";
    s[name + ".faders"] = faders;
  }
}

State stateOf(const Brix& d) {
  State s;
  s["connection"] = std::to_string(static_cast<int>(d.connectionState()));
  s["updateMode"] = d.IsInUpdateMode() ? "1" : "0";
  s["layer"] = std::to_string(d.CurrentLayerNo);
  s["connectorMode"] = d.IsInConnectorMode ? "1" : "0";
  s["midiInDisabled"] = d.MidiAppInputDisabled ? "1" : "0";
  s["midiOutDisabled"] = d.MidiAppOutputDisabled ? "1" : "0";
  s["preset"] = d.CurrentPreset() ? std::to_string(d.CurrentPreset()->ID) : "none";
  std::string defaults, names;
  for (const auto& p : d.lsPresets) {
    if (p->IsDefault()) defaults += std::to_string(p->ID) + " ";
    names += hex(p->EncodedName());
  }
  s["defaults"] = defaults;
  s["names"] = names;
  s["serial"] = d.DeviceSerial();
  s["rawSerial"] = hex(d.RawSerial());
  std::string banks;
  for (const auto& b : d.DataBanksToRead) {
    int read = 0, sum = 0;
    for (const auto& e : b.Data)
      if (e.Read) ++read, sum += e.Data;
    banks += std::to_string(b.ID) + (b.IsPresetNotRawData ? "p:" : "r:") + std::to_string(read) + "/" +
             std::to_string(sum) + " ";
  }
  s["banks"] = banks;
  s["sendBuffer"] = std::to_string(d.SendBufferCount());
  addUnit(s, "T", *d.Transport);
  for (std::size_t i = 0; i < d.Extensions.size(); ++i) addUnit(s, "F" + std::to_string(i), *d.Extensions[i]);
  for (std::size_t i = 0; i < d.Displays.size(); ++i) addUnit(s, "D" + std::to_string(i), *d.Displays[i]);
  return s;
}

// "key: before -> after" for every field that differs; empty when none does.
std::string changes(const State& a, const State& b) {
  std::string out;
  auto value = [](const State& s, const std::string& k) {
    auto it = s.find(k);
    return it == s.end() ? std::string("(missing)") : it->second;
  };
  std::map<std::string, int> keys;
  for (const auto& [k, v] : a) keys[k];
  for (const auto& [k, v] : b) keys[k];
  for (const auto& [k, v] : keys)
    if (value(a, k) != value(b, k)) out += k + ": " + value(a, k) + " -> " + value(b, k) + "\n";
  return out;
}

// The rules that hold whatever the controller sent; empty when all do.
std::string inconsistencies(const Brix& d) {
  std::string out;
  if (auto p = d.CurrentPreset(); p && std::find(d.lsPresets.begin(), d.lsPresets.end(), p) == d.lsPresets.end())
    out += "the current preset is not one of the device's presets\n";
  if (d.lsPresets.size() != d.PresetCount) out += "the preset list changed its length\n";
  if (std::count_if(d.lsPresets.begin(), d.lsPresets.end(), [](const auto& p) { return p->IsDefault(); }) > 1)
    out += "more than one default preset\n";
  if (d.Extensions.size() != 8 || d.Displays.size() != 8) out += "the unit lists changed their length\n";
  for (const auto& b : d.DataBanksToRead)
    if (b.Size != d.DataBankSize || b.Data.size() != static_cast<std::size_t>(b.Size))
      out += "bank " + std::to_string(b.ID) + " has the wrong size\n";
  return out;
}

// ----- the cases -----

// What a report did: the device afterwards, the frames it sent and the
// notifications of a change it posted.
struct Outcome {
  State state;
  std::vector<Frame> sent;
  std::vector<std::string> posted;
  bool posts(const std::string& name) const { return std::find(posted.begin(), posted.end(), name) != posted.end(); }
  bool sends(const Frame& f) const { return std::find(sent.begin(), sent.end(), f) != sent.end(); }
};

enum class Before {
  Connected,     // connected to the controller, preset 0 current and default, layer 1, connector mode
  Waiting,       // a connect request is out, no reply yet
  ReadingBanks,  // preset bank 3 and raw bank 4 queued, chunk 0 of bank 3 requested
  OnPreset5,     // preset 5 current and default
};
enum class Only { Both, Kelm, Vorn };

struct Row {
  const char* name;
  Frame report;
  // The delivered bytes the report needs to act.
  std::size_t needs;
  // Acted on by the engine's parser, which also needs byte 0 (the report's
  // own length) within the delivered bytes; else by the model's status
  // parser, which goes by the delivered length alone.
  bool byEngine;
  // The report's effect, given the state before it; none: the report must
  // be ignored whole.
  std::function<bool(const State& before, const Outcome&)> applied;
  Before before = Before::Connected;
  Only only = Only::Both;
};

bool changed(const State& before, const Outcome& o, const std::string& key) {
  return before.at(key) != o.state.at(key);
}
bool is(const Outcome& o, const std::string& key, const std::string& value) { return o.state.at(key) == value; }

const std::string kConnected = std::to_string(static_cast<int>(ConnectionState::connected));

// A chunk reply carrying 0xA0, 0xA1 ... 0xB7; stored, it reads in the
// bank queue as 24 bytes received with this sum.
const std::string kChunkStored = "24/" + std::to_string(24 * 0xA0 + 23 * 24 / 2);
Frame chunk(std::uint8_t code, std::uint8_t bank, std::uint8_t number) {
  Frame f(64, 0x00);
  f[0] = 0x20;
  f[2] = code;
  f[3] = bank;
  f[4] = number;
  for (std::size_t i = 0; i < 24; ++i) f[7 + i] = static_cast<std::uint8_t>(0xA0 + i);
  return f;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = [] {
    const auto& s = ControllerSettings::current();
    const std::uint8_t g0 = s.UpdateModeGuard[0], g1 = s.UpdateModeGuard[1];
    const Frame connectRequest{0x08, 0x2A, 0x2B, s.ConnectGuard[0], s.ConnectGuard[1], s.ConnectGuard[2]};
    const std::uint8_t Q = 'Q';
    auto ignored = nullptr;
    return std::vector<Row>{
        // MIDI events (byte 0 marks the kind, it is no length).
        {"PitchBend", {0x04, 0x00, 0xE2, 0x00, 0x40}, 5, true,
         [](const State&, const Outcome& o) { return is(o, "F0.faders", "0 0 2048 0 0 0 0 0 "); }},
        {"EncoderTurn", {0x04, 0x00, 0xB0, 0x03, 0x01}, 5, true,
         [](const State& b, const Outcome& o) { return changed(b, o, "T.rings"); }},
        {"PitchBendOnCable16", {0x04, 0x10, 0xE2, 0x00, 0x40}, 5, true, ignored},
        {"PitchBendOnCable255", {0x04, 0xFF, 0xE2, 0x00, 0x40}, 5, true, ignored},
        {"PitchBendOnChannel8", {0x04, 0x00, 0xE8, 0x00, 0x40}, 5, true, ignored},
        {"MidiOfNoKnownKind", {0x04, 0x00, 0xA2, 0x00, 0x40}, 5, true, ignored},
        {"UnitStatusMarkedAsMidi", {0x04, 0x2A, 0x2D, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 5, true, ignored},

        // Status and preset-options replies.
        {"StatusReply", {0x08, 0x2A, 0x21, 0x01, 3, 5, 0x21, 1}, 8, true,
         [](const State&, const Outcome& o) {
           return is(o, "preset", "5") && is(o, "defaults", "3 ") && is(o, "layer", "2") &&
                  is(o, "connectorMode", "0");
         }},
        {"StatusReplyOfAnotherVersion", {0x08, 0x2A, 0x21, 0x02, 3, 5, 0x21, 1}, 8, true, ignored},
        {"StatusReplyPresetsPastTheEnd", {0x08, 0x2A, 0x21, 0x01, 20, 20, 0x10, 3}, 8, true,
         [](const State&, const Outcome& o) { return is(o, "preset", "0") && is(o, "defaults", "0 "); },
         Before::OnPreset5},
        {"StatusReplyPresets255", {0x08, 0x2A, 0x21, 0x01, 255, 255, 0x10, 3}, 8, true,
         [](const State&, const Outcome& o) { return is(o, "preset", "0") && is(o, "defaults", "0 "); },
         Before::OnPreset5},
        {"StatusReplyPreset15Of15", {0x08, 0x2A, 0x21, 0x01, 15, 15, 0x10, 3}, 8, true,
         [](const State&, const Outcome& o) { return is(o, "preset", "0") && is(o, "defaults", "0 "); },
         Before::OnPreset5, Only::Kelm},
        {"PresetOptions", {0x05, 0x2A, 0x22, 0x42, 1}, 5, true,
         [](const State&, const Outcome& o) {
           return is(o, "connectorMode", "0") && is(o, "midiInDisabled", "1") && is(o, "midiOutDisabled", "1");
         }},
        {"PresetOptionsWithAnotherTag", {0x05, 0x2A, 0x22, 0x41, 1}, 5, true, ignored},
        {"UnknownReplyCode", {0x08, 0x2A, 0x23, 0x01, 3, 5, 0x21, 1}, 8, true, ignored},
        {"NoReplyMark", {0x08, 0x2C, 0x21, 0x01, 3, 5, 0x21, 1}, 8, true, ignored},

        // Connect replies.
        {"ConnectReply", {0x03, 0x2A, 0x2B}, 3, true,
         [](const State&, const Outcome& o) {
           return is(o, "connection", kConnected) && !o.sent.empty() && o.sent[0] == Frame{0x08, 0x2A, 0x2D};
         },
         Before::Waiting},
        {"ConnectReplyWhileConnected", {0x03, 0x2A, 0x2B}, 3, true, ignored},
        {"UpdateModeReply", {0x05, 0x2A, 0x2C, g0, g1}, 5, true,
         [](const State&, const Outcome& o) { return is(o, "connection", kConnected) && is(o, "updateMode", "1"); },
         Before::Waiting},
        {"UpdateModeReplyWhileConnected", {0x05, 0x2A, 0x2C, g0, g1}, 5, true, ignored},
        {"UpdateModeReplyFirstGuardWrong", {0x05, 0x2A, 0x2C, static_cast<std::uint8_t>(g0 ^ 0xFF), g1}, 5, true,
         ignored, Before::Waiting},
        {"UpdateModeReplySecondGuardWrong", {0x05, 0x2A, 0x2C, g0, static_cast<std::uint8_t>(g1 ^ 0x01)}, 5, true,
         ignored, Before::Waiting},
        {"UpdateModeReplyGuardsSwapped", {0x05, 0x2A, 0x2C, g1, g0}, 5, true, ignored, Before::Waiting},
        {"ReconnectRequest", {0x02, 0x2B}, 2, true,
         [connectRequest](const State&, const Outcome& o) { return o.sent == std::vector<Frame>{connectRequest}; }},

        // Serial-number parts.
        {"DeviceSerialPart", {0x06, 0x2A, 0xBE, 0, 5, Q}, 6, true,
         [](const State& b, const Outcome& o) { return changed(b, o, "rawSerial") && changed(b, o, "serial"); }},
        {"FaderUnitSerialPart", {0x06, 0x2A, 0xBE, 3, 2, Q}, 6, true,
         [](const State& b, const Outcome& o) { return changed(b, o, "F2.raw"); }},
        {"LastDisplaySerialPart", {0x06, 0x2A, 0xBE, 16, 12, Q}, 6, true,
         [](const State& b, const Outcome& o) { return changed(b, o, "D7.raw"); }},
        {"SerialPartOfUnit17", {0x06, 0x2A, 0xBE, 17, 1, Q}, 6, true, ignored},
        {"SerialPartOfUnit255", {0x06, 0x2A, 0xBE, 255, 1, Q}, 6, true, ignored},
        {"DeviceSerialPart0", {0x06, 0x2A, 0xBE, 0, 0, Q}, 6, true, ignored},
        {"DeviceSerialPart13", {0x06, 0x2A, 0xBE, 0, 13, Q}, 6, true, ignored},
        {"DeviceSerialPart14", {0x06, 0x2A, 0xBE, 0, 14, Q}, 6, true, ignored},
        {"DeviceSerialPart15", {0x06, 0x2A, 0xBE, 0, 0xFF, Q}, 6, true, ignored},
        {"FaderUnitSerialPart0", {0x06, 0x2A, 0xBE, 1, 0x10, Q}, 6, true, ignored},
        {"FaderUnitSerialPart13", {0x06, 0x2A, 0xBE, 8, 13, Q}, 6, true, ignored},
        {"DisplaySerialPart15", {0x06, 0x2A, 0xBE, 9, 15, Q}, 6, true, ignored},

        // Bank chunks (byte 0 marks the kind and doubles as the length the
        // engine needs).
        {"PresetBankChunk", chunk(0xE3, 3, 0), 32, true,
         [](const State&, const Outcome& o) {
           return is(o, "banks", "3p:" + kChunkStored + " 4r:0/0 ");
         },
         Before::ReadingBanks},
        {"RawBankChunk", chunk(0xE4, 4, 0), 32, true,
         [](const State&, const Outcome& o) {
           return is(o, "banks", "3p:0/0 4r:" + kChunkStored + " ");
         },
         Before::ReadingBanks},
        {"ChunkOfABankNotBeingRead", chunk(0xE3, 7, 0), 32, true, ignored, Before::ReadingBanks},
        {"ChunkOfTheOtherKind", chunk(0xE4, 3, 0), 32, true, ignored, Before::ReadingBanks},
        {"ChunkPastTheBank", chunk(0xE3, 3, 255), 32, true, ignored, Before::ReadingBanks},
        {"ChunkOfAnotherCode", chunk(0xE5, 3, 0), 32, true, ignored, Before::ReadingBanks},
        {"UnitStatusMarkedAsChunk", {0x20, 0x2A, 0x2D, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 32, true, ignored},

        // Unit information.
        {"UnitInfoOfTheTransport", {0x07, 0x2A, 0x20, 0x0B, 0, 1, 55}, 7, false,
         [](const State&, const Outcome& o) { return is(o, "T.version", "55"); }},
        {"UnitInfoOfAFaderUnit", {0x07, 0x2A, 0x20, 0x0B, 3, 5, 77}, 7, false,
         [](const State&, const Outcome& o) { return is(o, "F2.version", "77"); }},
        {"UnitInfoOfTheFirstDisplay", {0x07, 0x2A, 0x20, 0x0B, 9, 8, 66}, 7, false,
         [](const State&, const Outcome& o) { return is(o, "D0.version", "66"); }, Before::Connected, Only::Kelm},
        {"UnitInfoOfTheFirstDisplay", {0x07, 0x2A, 0x20, 0x0B, 1, 8, 66}, 7, false,
         [](const State&, const Outcome& o) { return is(o, "D0.version", "66"); }, Before::Connected, Only::Vorn},
        {"UnitInfoOfFaderUnit0", {0x07, 0x2A, 0x20, 0x0B, 0, 5, 77}, 7, false, ignored},
        {"UnitInfoOfFaderUnit9", {0x07, 0x2A, 0x20, 0x0B, 9, 5, 77}, 7, false, ignored},
        {"UnitInfoOfFaderUnit17", {0x07, 0x2A, 0x20, 0x0B, 17, 5, 77}, 7, false, ignored},
        {"UnitInfoOfFaderUnit255", {0x07, 0x2A, 0x20, 0x0B, 255, 5, 77}, 7, false, ignored},
        {"UnitInfoOfDisplay0", {0x07, 0x2A, 0x20, 0x0B, 0, 8, 66}, 7, false, ignored},
        {"UnitInfoOfDisplay8", {0x07, 0x2A, 0x20, 0x0B, 8, 8, 66}, 7, false, ignored, Before::Connected, Only::Kelm},
        {"UnitInfoOfDisplay9", {0x07, 0x2A, 0x20, 0x0B, 9, 8, 66}, 7, false, ignored, Before::Connected, Only::Vorn},
        {"UnitInfoOfDisplay17", {0x07, 0x2A, 0x20, 0x0B, 17, 8, 66}, 7, false, ignored},
        {"UnitInfoOfDisplay255", {0x07, 0x2A, 0x20, 0x0B, 255, 8, 66}, 7, false, ignored},
        {"UnitInfoOfAnUnknownKind", {0x07, 0x2A, 0x20, 0x0B, 1, 7, 77}, 7, false, ignored},
        {"UnitInfoNotAnAnswerToTheQuery", {0x07, 0x2A, 0x20, 0x0C, 3, 5, 77}, 7, false, ignored},

        // Unit and display presence, calibration. The transport is present
        // already, so a unit-status report cut short changes nothing.
        {"UnitStatus", {0x0C, 0x2A, 0x2D, 1, 1, 0, 0, 1, 0, 0, 0, 0}, 12, false,
         [](const State&, const Outcome& o) {
           return is(o, "F3.connected", "1") && o.sends({0x08, 0x2A, 0x0A, 0x71, 4});
         }},
        {"DisplayStatus", {0x0B, 0x2A, 0x2E, 0, 0, 1, 0, 0, 0, 0, 0}, 11, false,
         [](const State&, const Outcome& o) { return is(o, "D2.connected", "1"); }, Before::Connected, Only::Kelm},
        {"DisplayStatus", {0x0B, 0x2A, 0x2E, 0, 0, 1, 0, 0, 0, 0, 0}, 11, false, ignored, Before::Connected,
         Only::Vorn},
        {"CalibrationMeasured", {0x07, 0x2A, 0xFC, 0, 2, 5, 0x7F}, 7, false,
         [](const State&, const Outcome& o) { return o.posts(EventKeys::CalibrationMeasured); }, Before::Connected,
         Only::Vorn},
        {"CalibrationRGB", {0x07, 0x2A, 0xFD, 0, 1, 2, 3}, 7, false,
         [](const State&, const Outcome& o) { return o.posts(EventKeys::CalibrationRGBReceived); },
         Before::Connected, Only::Vorn},
        {"CalibrationMeasured", {0x07, 0x2A, 0xFC, 0, 2, 5, 0x7F}, 7, false, ignored, Before::Connected, Only::Kelm},
    };
  }();
  return table;
}

struct Case {
  bool kelm;
  std::size_t row;
};
void PrintTo(const Case& c, std::ostream* os) { *os << (c.kelm ? "Kelm " : "Vorn ") << rows()[c.row].name; }

std::vector<Case> cases() {
  std::vector<Case> out;
  for (bool kelm : {true, false})
    for (std::size_t i = 0; i < rows().size(); ++i)
      if (rows()[i].only == Only::Both || (rows()[i].only == Only::Kelm) == kelm) out.push_back({kelm, i});
  return out;
}

// One device connected to its controller, as a device page leaves it; the
// other model stopped, as the selection page leaves it. The controller
// answers nothing further, so that only the report under test acts.
class MalformedReportsTest : public ModelFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    const bool isKelm = GetParam().kelm;
    device = isKelm ? static_cast<ModelDevice*>(kelm.get()) : vorn.get();
    ctl = isKelm ? &kelmCtl : &vornCtl;
    ModelDevice& other = isKelm ? static_cast<ModelDevice&>(*vorn) : *kelm;
    other.Close();
    other.RemoveObservers();
    device->Activate();
    loop.advance(1.0);
    ASSERT_EQ(device->connectionState(), ConnectionState::connected);
    ASSERT_EQ(device->DeviceSerial(), ctl->model().serial);
    ASSERT_TRUE(device->Extensions[0]->IsConnected());
    ASSERT_TRUE(device->DataBanksToRead.empty());
    ctl->silent = true;
    switch (row().before) {
      case Before::Connected: break;
      case Before::Waiting: device->setConnectionState(ConnectionState::waitingForDevice); break;
      case Before::ReadingBanks:
        device->ReadPresetBank(3);
        device->ReadRawBank(4);
        break;
      case Before::OnPreset5: ctl->send({0x08, 0x2A, 0x21, 0x01, 5, 5, 0x10, 3}); break;
    }
    loop.runUntilIdle();
    ASSERT_EQ(inconsistencies(*device), "");
  }

  const Row& row() const { return rows()[GetParam().row]; }

  Outcome deliver(const Frame& report) {
    ctl->clearReceived();
    log.entries.clear();
    ctl->send(report);
    loop.runUntilIdle();
    return {stateOf(*device), ctl->received(), log.names()};
  }

  // The report must change nothing and send nothing. A bank chunk that
  // reaches the engine drives the bank reads whatever it carries, so it may
  // send the next chunk request.
  void expectIgnored(const Frame& report) {
    SCOPED_TRACE("report " + hex(report));
    const State before = stateOf(*device);
    const Outcome o = deliver(report);
    EXPECT_EQ(changes(before, o.state), "");
    const bool drivesBankReads =
        report.size() >= 0x20 && report[0] == 0x20 && (report[2] == 0xE3 || report[2] == 0xE4);
    for (const auto& f : o.sent) {
      EXPECT_TRUE(drivesBankReads && f.size() == 6 && f[2] == 0x22 && (f[3] == 0x22 || f[3] == 0x3A))
          << "sent " << hex(f);
    }
    EXPECT_EQ(o.posted, std::vector<std::string>{});
    EXPECT_EQ(inconsistencies(*device), "");
  }

  // A report long enough to act partly: whatever it did, the device is
  // consistent.
  void expectConsistent(const Frame& report) {
    SCOPED_TRACE("report " + hex(report));
    deliver(report);
    EXPECT_EQ(inconsistencies(*device), "");
  }

  ModelDevice* device = nullptr;
  sim::SimController* ctl = nullptr;
  NotificationLog log{{EventKeys::ConnectionStateChanged, EventKeys::ConnectedInUpdateMode,
                       EventKeys::DefaultPresetChanged, EventKeys::ActivePresetChanged,
                       EventKeys::ActiveLayerChanged, EventKeys::CurrentPresetOptionsChanged,
                       EventKeys::ConnectedSlavesChanged, EventKeys::PresetNameChanged, EventKeys::BankRead,
                       EventKeys::SpecialBankRead, EventKeys::FaderPositionChanged, EventKeys::CalibrationMeasured,
                       EventKeys::CalibrationRGBReceived}};
};

TEST_P(MalformedReportsTest, LeaveTheDeviceConsistent) {
  const Row& r = row();
  const Frame& full = r.report;
  const State start = stateOf(*device);
  if (r.applied) {
    ASSERT_FALSE(r.applied(start, Outcome{start, {}, {}})) << "the case would prove nothing";
  }

  // Byte 0 is the report's length unless it marks a MIDI event or a chunk.
  const bool lengthByte = full[0] != 0x04 && full[0] != 0x20;
  // Cut short with its length byte kept, a report the engine acts on claims
  // more bytes than arrived; the status parser reads what arrived.
  const std::size_t needsAsCut = r.byEngine ? std::max<std::size_t>(r.needs, full[0]) : r.needs;
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    Frame f(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    cut < needsAsCut ? expectIgnored(f) : expectConsistent(f);
    if (lengthByte && cut > 0) {  // the same bytes with a length that matches them
      f[0] = static_cast<std::uint8_t>(cut);
      cut < r.needs ? expectIgnored(f) : expectConsistent(f);
    }
  }
  if (lengthByte && r.byEngine)
    for (std::size_t length : {std::size_t{0}, full.size() + 1, std::size_t{0xFF}}) {
      Frame f = full;
      f[0] = static_cast<std::uint8_t>(length);
      expectIgnored(f);
    }

  if (!r.applied) {
    expectIgnored(full);
    return;
  }
  const State before = stateOf(*device);
  const Outcome o = deliver(full);
  EXPECT_TRUE(r.applied(start, o)) << changes(before, o.state);
  EXPECT_EQ(inconsistencies(*device), "");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MalformedReportsTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.kelm ? "Kelm_" : "Vorn_") + rows()[info.param.row].name;
                         });

}  // namespace
}  // namespace trimvane::test
