/*
 * Runs the engine's names-bank reads and writes against a simulated controller of each model, then
 * checks where the first model's HUI LED tables are placed. The fixture gives the engine one
 * PresetElement per slot and writes a distinct name into each slot of the controller's names bank,
 * so reads can be checked slot by slot. A write sends the whole bank, built from the controller's
 * names with only the slots renamed locally taken from memory. When the engine holds no valid
 * names, it reads the bank first and writes afterwards.
 */
#include <gtest/gtest.h>

#include "LinkFixture.h"
#include "link/PresetElement.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;

// What the model classes set for the names bank.
struct NamesGeometry {
  std::uint8_t presets, stride, start;
};

class PresetNamesTest : public LinkFixture, public testing::WithParamInterface<SimModel (*)()> {
 protected:
  // ctl is initialised before engine, matching their declaration order, because the engine is
  // obtained by connecting to that controller.
  PresetNamesTest() : ctl(GetParam()()), engine(connectedEngine(ctl)) {
    // The models are told apart by bank size. A 1024-byte bank gets 15 slots of stride 60 starting
    // at offset 40; the other model gets 20 slots of stride 64 starting at offset 64.
    const bool kelm = ctl.model().bankSize == 1024;
    geo = kelm ? NamesGeometry{15, 60, 40} : NamesGeometry{20, 64, 64};
    engine.PresetCount = geo.presets;
    engine.PresetNameLength = geo.stride;
    engine.PresetNameLengthStart = geo.start;
    for (int id = 0; id < geo.presets; ++id) {
      auto p = std::make_shared<PresetElement>();
      p->ID = id;
      engine.lsPresets.push_back(std::move(p));
    }
    // The controller's names: each slot named, the last one full (30 code
    // units, no terminator); the bytes between the slots stay as they are.
    for (int id = 0; id < geo.presets; ++id)
      names.push_back(id == geo.presets - 1 ? std::string("Thirty code units long, full!!")
                                            : "Preset " + std::to_string(id + 1) + (id == 1 ? " \u00e9t\u00e9" : ""));
    for (int id = 0; id < geo.presets; ++id) putName(id, names[static_cast<std::size_t>(id)]);
  }

  std::uint8_t namesBank() const { return engine.FlashBankPresetNamesStart; }
  // Gives a slot's offset in the bank. For the 1024-byte model, ID 14 starts at 14*60+40 = 880 and
  // its 60 bytes end at 940, within the bank.
  std::size_t slotAt(int id) const { return static_cast<std::size_t>(id * geo.stride + geo.start); }
  PresetElement& slot(int id) { return *engine.lsPresets[static_cast<std::size_t>(id)]; }

  static PresetElement::EncodedBytes encoded(const std::string& name) {
    PresetElement p;
    EXPECT_TRUE(p.SetName(name)) << name;
    return p.EncodedName();
  }
  void putName(int id, const std::string& name) {
    const auto bytes = encoded(name);
    std::copy(bytes.begin(), bytes.end(), ctl.bank(namesBank()).begin() + static_cast<std::ptrdiff_t>(slotAt(id)));
  }
  PresetElement::EncodedBytes nameOnController(int id) {
    PresetElement::EncodedBytes out;
    std::copy_n(ctl.bank(namesBank()).begin() + static_cast<std::ptrdiff_t>(slotAt(id)), out.size(), out.begin());
    return out;
  }

  // The bank a names write must leave: each slot's 60 bytes, 0x00 elsewhere.
  std::vector<std::uint8_t> namesImage(const std::vector<std::string>& slotNames) {
    // Starts from 0x00 across the whole bank, because a names write clears the bytes between and
    // after the slots.
    std::vector<std::uint8_t> image(static_cast<std::size_t>(ctl.model().bankSize), 0x00);
    for (int id = 0; id < geo.presets; ++id) {
      const auto bytes = encoded(slotNames[static_cast<std::size_t>(id)]);
      std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(slotAt(id)));
    }
    return image;
  }

  // The frames of a names write: begin-write twice, every chunk, the end command.
  void expectNamesWrite(const std::vector<Frame>& frames) {
    // A bank travels as flashBankParts + 1 chunks, each a 33-byte frame whose fifth byte is its
    // index counting from 0.
    const std::size_t chunks = ctl.model().flashBankParts + 1u;
    // Expects two begin frames, then the chunks, then one end frame; any other count fails before
    // the frames are indexed.
    ASSERT_EQ(frames.size(), 2 + chunks + 1);
    const Frame begin{0x08, 0x2A, 0x22, 0x44, namesBank()};
    EXPECT_EQ(frames[0], begin);
    EXPECT_EQ(frames[1], begin);
    for (std::size_t c = 0; c < chunks; ++c) {
      const Frame& f = frames[2 + c];
      ASSERT_EQ(f.size(), 33u);
      EXPECT_EQ(Frame(f.begin(), f.begin() + 5), (Frame{0x20, 0x2A, 0x2A, namesBank(), static_cast<std::uint8_t>(c)}));
    }
    EXPECT_EQ(frames.back(), (Frame{0x08, 0x2A, 0x22, 0x41, 0x00}));
  }

  std::vector<Frame> writeFrames() {
    std::vector<Frame> out;
    for (auto& f : ctl.received())
      if ((f[0] == 0x08 && f[2] == 0x22 && (f[3] == 0x44 || f[3] == 0x41)) || f[0] == 0x20) out.push_back(f);
    return out;
  }

  SimController ctl;
  Brix& engine;
  NamesGeometry geo{};
  std::vector<std::string> names;
};

// Expects one BankRead and one PresetNameChanged with empty info, whatever the number of slots,
// and no write frames from a plain read.
TEST_P(PresetNamesTest, ReadingTheNamesBankFillsEverySlot) {
  NotificationLog log({EventKeys::BankRead, EventKeys::PresetNameChanged});
  engine.ReadPresetNames();
  loop.runUntilIdle();

  ASSERT_FALSE(ctl.received().empty());
  EXPECT_EQ(ctl.received()[0], (Frame{0x08, 0x2A, 0x21, 0x01}));  // the status request first
  for (int id = 0; id < geo.presets; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(slot(id).EncodedName(), nameOnController(id));
    EXPECT_EQ(slot(id).Name(), std::optional<std::string>(names[static_cast<std::size_t>(id)]));
  }
  ASSERT_EQ(log.names(), (std::vector<std::string>{EventKeys::BankRead, EventKeys::PresetNameChanged}));
  EXPECT_TRUE(log.entries[1].info.empty());
  EXPECT_TRUE(engine.PresetNamesValid());
  EXPECT_TRUE(writeFrames().empty());
}

// The rename goes out at once because the read before it left the names valid. The received frames
// are checked whole, so nothing but the write may be sent.
TEST_P(PresetNamesTest, ARenameWritesTheWholeNamesImage) {
  engine.ReadPresetNames();
  loop.runUntilIdle();
  ctl.clearReceived();

  ASSERT_TRUE(slot(3).SetName("Lead Vox"));
  engine.WritePresetNames();

  expectNamesWrite(ctl.received());
  names[3] = "Lead Vox";
  // Names at their slots and 0x00 everywhere else, also between the second
  // model's 60-byte names and its 64-byte stride.
  EXPECT_EQ(ctl.bank(namesBank()), namesImage(names));
}

// Without valid names, the write first requests the names bank and writes only when that read
// completes, merging the controller's names with the renamed slot.
TEST_P(PresetNamesTest, ARenameBeforeTheNamesAreReadKeepsTheControllersOtherNames) {
  NotificationLog log({EventKeys::PresetNameChanged});
  ASSERT_TRUE(slot(3).SetName("Lead Vox"));
  engine.WritePresetNames();
  // Nothing is written yet: the names bank is read first.
  EXPECT_EQ(ctl.received(), (std::vector<Frame>{{0x08, 0x2A, 0x22, 0x22, namesBank(), 0}}));
  loop.runUntilIdle();

  expectNamesWrite(writeFrames());
  names[3] = "Lead Vox";
  EXPECT_EQ(ctl.bank(namesBank()), namesImage(names));
  for (int id = 0; id < geo.presets; ++id)
    EXPECT_EQ(slot(id).Name(), std::optional<std::string>(names[static_cast<std::size_t>(id)])) << id;
  EXPECT_EQ(log.entries.size(), 1u);
  EXPECT_TRUE(engine.PresetNamesValid());

  // After a removal the names held are the last controller's; meanwhile the
  // controller got a name from elsewhere. Only the slot renamed here since
  // is taken from memory.
  backend.detach(ctl);
  loop.runUntilIdle();
  EXPECT_FALSE(engine.PresetNamesValid());
  backend.attach(ctl);
  loop.runUntilIdle();
  // Changes slot 0 on the controller only, after the reattach, so the merge has to take the
  // controller's bytes for every slot not renamed since.
  putName(0, "Named elsewhere");
  names[0] = "Named elsewhere";
  ctl.clearReceived();
  ASSERT_TRUE(slot(5).SetName("Pads"));
  names[5] = "Pads";
  engine.WritePresetNames();
  loop.runUntilIdle();

  expectNamesWrite(writeFrames());
  EXPECT_EQ(ctl.bank(namesBank()), namesImage(names));
  EXPECT_EQ(slot(0).Name(), std::optional<std::string>("Named elsewhere"));
}

TEST_P(PresetNamesTest, AFailedNamesReadWritesNothing) {
  // Dropping every chunk reply makes the names read fail once its retries run out.
  ctl.dropChunkReply = [](std::uint8_t, std::uint8_t, int) { return true; };
  NotificationLog log({EventKeys::BankRead, EventKeys::PresetNameChanged});
  const auto before = ctl.bank(namesBank());
  ASSERT_TRUE(slot(3).SetName("Lead Vox"));

  testing::internal::CaptureStderr();
  engine.WritePresetNames();
  engine.WritePresetNames();  // a second rename while waiting: still one read, one refusal
  loop.advance(1000);         // long enough for every retry
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_NE(err.find("preset names not written"), std::string::npos) << err;
  // When find equals rfind, the refusal message appears exactly once.
  EXPECT_EQ(err.find("preset names not written"), err.rfind("preset names not written"));
  EXPECT_TRUE(writeFrames().empty());
  EXPECT_EQ(ctl.bank(namesBank()), before);
  ASSERT_EQ(log.names(), std::vector<std::string>{EventKeys::BankRead});  // the failure, no name change
  EXPECT_EQ(slot(3).Name(), std::optional<std::string>("Lead Vox"));
  // Slot 0 was never read, so it keeps the all-zero bytes of a fresh element.
  EXPECT_EQ(slot(0).EncodedName(), PresetElement::EncodedBytes{});
  EXPECT_FALSE(engine.PresetNamesValid());

  // The refused write is over: a later names read only reads.
  ctl.dropChunkReply = nullptr;
  engine.ReadPresetNames();
  loop.runUntilIdle();
  EXPECT_TRUE(writeFrames().empty());
  // The later read overwrites slot 3's unwritten local rename with the controller's name.
  EXPECT_EQ(slot(3).Name(), std::optional<std::string>(names[3]));
}

INSTANTIATE_TEST_SUITE_P(Models, PresetNamesTest, testing::Values(&SimModel::Kelm, &SimModel::Vorn),
                         [](const auto& info) { return info.param().name; });

// ----- the first model's HUI LED tables -----

TEST(HuiTable, PlaceOfTheCurrentPresetsTable) {
  // Four IDs share each bank from 18 to 21, at 256-byte offsets; in banks 19 and 20 the last two
  // IDs swap offsets 768 and 512. IDs 15, -1 and 200 fall back to bank 18 at offset 0, as with no
  // current preset.
  const struct {
    int id;
    std::uint8_t bank;
    int offset;
  } cases[] = {{0, 18, 0},    {1, 18, 256},  {2, 18, 512},  {3, 18, 768},  {4, 19, 0},    {5, 19, 256},
               {6, 19, 768},  {7, 19, 512},  {8, 20, 0},    {9, 20, 256},  {10, 20, 768}, {11, 20, 512},
               {12, 21, 0},   {13, 21, 256}, {14, 21, 512}, {15, 18, 0},   {-1, 18, 0},   {200, 18, 0}};
  Brix engine;
  EXPECT_EQ(engine.HuiTableBank(), 18);  // no current preset
  EXPECT_EQ(engine.HuiTableOffset(), 0);
  for (const auto& c : cases) {
    auto p = std::make_shared<PresetElement>();
    p->ID = c.id;
    engine.setCurrentPreset(p);
    EXPECT_EQ(engine.HuiTableBank(), c.bank) << c.id;
    EXPECT_EQ(engine.HuiTableOffset(), c.offset) << c.id;
  }
}

TEST(HuiTable, SliceIsTheTablesBytesOrNothing) {
  std::vector<std::uint8_t> image(1024);
  // i % 251 keeps the four 256-byte tables different, so a slice taken from the wrong offset would
  // not compare equal.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i % 251);
  Brix engine;
  auto p = std::make_shared<PresetElement>();
  p->ID = 6;
  engine.setCurrentPreset(p);
  EXPECT_EQ(engine.HuiTableSlice(image), std::vector<std::uint8_t>(image.begin() + 768, image.end()));
  // A 1023-byte image can't hold the table that runs from 768 to 1024, so the slice is empty
  // rather than short.
  EXPECT_TRUE(engine.HuiTableSlice(std::vector<std::uint8_t>(image.begin(), image.end() - 1)).empty());
  EXPECT_TRUE(engine.HuiTableSlice({}).empty());
  engine.setCurrentPreset(nullptr);  // no preset: the table at 0
  EXPECT_EQ(engine.HuiTableSlice(std::vector<std::uint8_t>(image.begin(), image.begin() + 256)),
            std::vector<std::uint8_t>(image.begin(), image.begin() + 256));
}

}  // namespace
}  // namespace trimvane::test
