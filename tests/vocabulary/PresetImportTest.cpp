/*
 * Checks how an imported preset file reaches a simulated second-model controller, by comparing the
 * exact frames the controller receives against frames rebuilt here. ApplyPresetImport writes the
 * parsed bank to the active preset, rewrites the names bank only when the stored name changes,
 * then sends three follow-up frames. A names write that must wait for a pending names read is sent
 * only when that read succeeds. Imports with a foreign slot or no connection send nothing. An
 * export must wait for its own preset's bank, and its saved file imports back unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/LinkFixture.h"
#include "link/PresetElement.h"
#include "model/Models.h"
#include "vocabulary/PresetFile.h"
#include "vocabulary/PresetImport.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kPreset = 4;
constexpr std::uint8_t kNamesBank = 21;
// Slot N's encoded name starts at kNameStart + N * kNameSlot, so preset 4 sits at 64 + 4 * 64 =
// 320 in the names bank.
constexpr std::size_t kNameSlot = 64, kNameStart = 64;

// The EXPECT_TRUE flags a test name that SetName rejects, so expected bytes are never built from
// an invalid name.
PresetElement::EncodedBytes encoded(const std::string& name) {
  PresetElement p;
  EXPECT_TRUE(p.SetName(name));
  return p.EncodedName();
}

// The frames of one bank write: the begin-write, then every 24 bytes in a
// 33-byte chunk report.
std::vector<Frame> bankWrite(std::uint8_t bank, const Bytes& data) {
  std::vector<Frame> out{{0x08, 0x2A, 0x22, 0x44, bank}};
  // One chunk per started 24 bytes: 50 bytes give chunks 0, 1 and 2, the last carrying 2 data
  // bytes. Unused bytes stay 0x00, including the 4 after the 5 header and 24 data bytes.
  for (std::size_t c = 0; c * 24 < data.size(); ++c) {
    Frame f(33, 0x00);
    f[0] = 0x20, f[1] = 0x2A, f[2] = 0x2A, f[3] = bank, f[4] = static_cast<std::uint8_t>(c);
    for (std::size_t i = 0; i < 24 && c * 24 + i < data.size(); ++i) f[5 + i] = data[c * 24 + i];
    out.push_back(std::move(f));
  }
  return out;
}

// A second-model device connected to its simulated controller, whose
// preset 4 ("Mix") is active.
class PresetImportTest : public ::testing::Test {
 protected:
  // The "Mix" name is put into the simulated names bank before the device exists, so the first
  // names read after Activate finds it. The advance and the idle run let connection and that read
  // finish.
  PresetImportTest() {
    const auto mix = encoded("Mix");
    std::copy(mix.begin(), mix.end(), ctl.bank(kNamesBank).begin() + kNameStart + kPreset * kNameSlot);
    ctl.activePreset = kPreset;
    // The log is built with only the preset-combo refresh key, the one event the tests count.
    log = std::make_unique<NotificationLog>(std::vector<std::string>{EventKeys::RefreshPresetCombo});
    vorn = std::make_unique<Vorn>();
    backend.attach(ctl);
    vorn->Activate();
    loop.advance(1.0);
    loop.runUntilIdle();
  }
  // The device is released first, then the log, both before the simulated controller and platform
  // members are destroyed.
  ~PresetImportTest() override {
    vorn.reset();
    log.reset();
  }

  // Verifies the state the constructor built, so every test starts connected with valid names and
  // "Mix" as the current preset 4.
  void SetUp() override {
    ASSERT_EQ(vorn->connectionState(), ConnectionState::connected);
    ASSERT_TRUE(vorn->PresetNamesValid());
    ASSERT_TRUE(vorn->CurrentPreset());
    ASSERT_EQ(vorn->CurrentPreset()->ID, kPreset);
    ASSERT_EQ(vorn->CurrentPreset()->Name(), std::optional<std::string>("Mix"));
  }

  // Each byte is 255 - i % 251, so values run from 255 down to 5 and repeat every 251 bytes. No
  // byte is zero, so a bank left unwritten cannot match it.
  static PresetFile::ParsedPreset parsed(const std::string& name) {
    PresetFile::ParsedPreset p;
    p.bank.resize(PresetFile::BankBytes);
    for (std::size_t i = 0; i < p.bank.size(); ++i) p.bank[i] = static_cast<std::uint8_t>(255 - i % 251);
    p.name = name;
    return p;
  }

  sim::SimPlatform sim{};
  platform::VirtualMainLoop& loop = sim.loop;
  sim::SimHidBackend& backend = sim.backend;
  SimController ctl{SimModel::Vorn()};
  std::unique_ptr<NotificationLog> log;
  std::unique_ptr<Vorn> vorn;
};

// label becomes the test name suffix. storedName is the name expected on the preset afterwards.
// namesWritten is the expected NameWritten and whether the names-bank frames appear.
struct ImportCase {
  const char* label;
  std::string fileName;
  std::string storedName;
  bool namesWritten;
};

class PresetImportWireTest : public PresetImportTest, public testing::WithParamInterface<ImportCase> {};

TEST_P(PresetImportWireTest, ImportWritesBankThenNamesWhenChangedThenTheFollowUps) {
  const auto& c = GetParam();
  // Snapshot taken before the import, so the expected names image can reproduce every other slot
  // byte for byte.
  const Bytes namesBefore = ctl.bank(kNamesBank);
  ctl.clearReceived();

  const auto file = parsed(c.fileName);
  const auto result = ApplyPresetImport(*vorn, vorn->CurrentPreset(), file);
  loop.runUntilIdle();

  ASSERT_TRUE(result) << result.Detail;
  EXPECT_EQ(result.NameWritten, c.namesWritten);
  std::vector<Frame> expected = bankWrite(kPreset, file.bank);
  if (c.namesWritten) {
    // Every slot as the controller held it, the imported one renamed, 0x00
    // between the slots; the begin-write goes out twice.
    Bytes image(PresetFile::BankBytes, 0x00);
    for (std::size_t id = 0; id < 20; ++id) {
      const std::size_t at = kNameStart + id * kNameSlot;
      // Only the first 60 of each 64-byte slot are copied, so the remaining 4 stay 0x00 in the
      // expected image.
      std::copy_n(namesBefore.begin() + static_cast<std::ptrdiff_t>(at), 60, image.begin() + static_cast<std::ptrdiff_t>(at));
    }
    const auto name = encoded(c.storedName);
    std::copy(name.begin(), name.end(), image.begin() + kNameStart + kPreset * kNameSlot);
    expected.push_back({0x08, 0x2A, 0x22, 0x44, kNamesBank});
    for (auto& f : bankWrite(kNamesBank, image)) expected.push_back(f);
    // This frame ends the names write and appears only when names were written.
    expected.push_back({0x08, 0x2A, 0x22, 0x41, 0x00});
  }
  expected.push_back({0x08, 0x2A, 0x22, 0x11, kPreset});
  expected.push_back({0x08, 0x2A, 0x22, 0x13});
  expected.push_back({0x08, 0x2A, 0x22, 0x42});
  EXPECT_EQ(ctl.received(), expected);

  EXPECT_EQ(ctl.bank(kPreset), file.bank);
  EXPECT_EQ(vorn->CurrentPreset()->Name(), std::optional<std::string>(c.storedName));
  // The combo refresh fires once per names write, and never when the name was unchanged.
  EXPECT_EQ(log->count(EventKeys::RefreshPresetCombo), c.namesWritten ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PresetImportWireTest,
    testing::Values(ImportCase{"NewName", "Lead Vox", "Lead Vox", true},
                    ImportCase{"SameName", "Mix", "Mix", false},
                    // A name too long for a slot leaves the preset unnamed.
                    ImportCase{"NameTooLong", std::string(31, 'n'), "", true},
                    ImportCase{"Unnamed", "", "", true}),
    [](const auto& info) { return std::string(info.param.label); });

// An import with a new name right after the controller was plugged in again,
// while its names are still being read: the names read then succeeds or
// fails.
class PresetImportBeforeNamesTest : public PresetImportTest, public testing::WithParamInterface<bool> {};

TEST_P(PresetImportBeforeNamesTest, TheNewNameIsReportedOnlyWhenItsWriteGoesOut) {
  const bool namesArrive = GetParam();
  bool holdNames = true;
  // The lambda reads holdNames by reference, so setting it later releases the held names-bank
  // replies.
  ctl.dropChunkReply = [&](std::uint8_t bank, std::uint8_t, int) { return holdNames && bank == kNamesBank; };
  // Unplugging and replugging starts a fresh names read, which stalls on the dropped replies and
  // leaves the names invalid.
  backend.detach(ctl);
  loop.runUntilIdle();
  backend.attach(ctl);
  loop.advance(1.0);
  ASSERT_EQ(vorn->connectionState(), ConnectionState::connected);
  ASSERT_FALSE(vorn->PresetNamesValid());
  ctl.clearReceived();

  std::vector<bool> ended;
  const auto file = parsed("Lead Vox");
  // The callback records whether the deferred name write went out. It must not run until the names
  // read ends.
  const auto result = ApplyPresetImport(*vorn, vorn->CurrentPreset(), file, [&](bool written) { ended.push_back(written); });
  ASSERT_TRUE(result) << result.Detail;
  EXPECT_FALSE(result.NameWritten);
  EXPECT_TRUE(result.NameWaitsForNamesRead);
  EXPECT_EQ(log->count(EventKeys::RefreshPresetCombo), 0u);
  // The bank and the follow-ups go out at once; the names wait.
  std::vector<Frame> expected = bankWrite(kPreset, file.bank);
  expected.insert(expected.end(), {{0x08, 0x2A, 0x22, 0x11, kPreset}, {0x08, 0x2A, 0x22, 0x13}, {0x08, 0x2A, 0x22, 0x42}});
  EXPECT_EQ(ctl.received(), expected);
  EXPECT_TRUE(ended.empty());

  holdNames = !namesArrive;
  testing::internal::CaptureStderr();
  // A short advance suffices once replies flow. The long one lets the held read exhaust its
  // retries while the connection stays up.
  loop.advance(namesArrive ? 1.0 : 600.0);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(vorn->connectionState(), ConnectionState::connected);
  EXPECT_EQ(ended, std::vector<bool>{namesArrive});
  EXPECT_EQ(log->count(EventKeys::RefreshPresetCombo), namesArrive ? 1u : 0u);
  EXPECT_EQ(ctl.receivedStartingWith({0x08, 0x2A, 0x22, 0x41, 0x00}).size(), namesArrive ? 1u : 0u);
  const auto slot = ctl.bank(kNamesBank).begin() + kNameStart + kPreset * kNameSlot;
  PresetElement::EncodedBytes onController;
  std::copy_n(slot, onController.size(), onController.begin());
  // On failure, the controller's slot still holds the old "Mix" because the deferred names write
  // never went out.
  EXPECT_EQ(onController, encoded(namesArrive ? "Lead Vox" : "Mix"));
  EXPECT_EQ(err.find("preset names not written") != std::string::npos, !namesArrive) << err;
}

INSTANTIATE_TEST_SUITE_P(NamesRead, PresetImportBeforeNamesTest, testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Succeeds" : "Fails"); });

TEST_F(PresetImportTest, ImportIsRefusedWithoutAConnectedControllerAndChangesNothing) {
  const auto preset = vorn->CurrentPreset();
  const Bytes bankBefore = ctl.bank(kPreset);

  // A slot that is not this device's: nothing is sent.
  auto stranger = std::make_shared<PresetElement>();
  stranger->ID = kPreset;
  ctl.clearReceived();
  auto r = ApplyPresetImport(*vorn, stranger, parsed("Lead"));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.AlertTextKey, PresetFile::NoCurrentPresetKey);
  EXPECT_FALSE(ApplyPresetImport(*vorn, nullptr, parsed("Lead")));
  EXPECT_TRUE(ctl.received().empty());

  backend.detach(ctl);
  loop.runUntilIdle();
  ASSERT_NE(vorn->connectionState(), ConnectionState::connected);
  r = ApplyPresetImport(*vorn, preset, parsed("Lead"));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.AlertTextKey, PresetFile::NotConnectedKey);
  EXPECT_EQ(preset->Name(), std::optional<std::string>("Mix"));
  EXPECT_EQ(log->count(EventKeys::RefreshPresetCombo), 0u);

  // Nothing of it reaches the controller once it is back.
  ctl.clearReceived();
  // Reconnecting must not replay the refused import: no begin-write and no follow-up frame appear,
  // and the bank is unchanged.
  backend.attach(ctl);
  loop.advance(2.0);
  ASSERT_EQ(vorn->connectionState(), ConnectionState::connected);
  EXPECT_TRUE(ctl.receivedStartingWith({0x08, 0x2A, 0x22, 0x44}).empty());
  EXPECT_TRUE(ctl.receivedStartingWith({0x08, 0x2A, 0x22, 0x11}).empty());
  EXPECT_EQ(ctl.bank(kPreset), bankBefore);
}

TEST_F(PresetImportTest, ExportWaitsForItsOwnPresetBankThenHandsItOn) {
  BrixImportExportPresetHandler handler(*vorn);
  std::vector<PresetExportData> ready;
  // A settings window's read of another preset finishes first; it must not
  // end the export.
  vorn->ReadPresetBank(7);
  ASSERT_TRUE(handler.ExportPreset([&](const PresetExportData& d) { ready.push_back(d); }));
  EXPECT_TRUE(handler.ExportIsInProgress());
  loop.runUntilIdle();

  EXPECT_FALSE(handler.ExportIsInProgress());
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_TRUE(ready[0].ok);
  EXPECT_EQ(ready[0].PresetID, kPreset);
  EXPECT_EQ(ready[0].bank, ctl.bank(kPreset));
  EXPECT_EQ(ready[0].name, "Mix");

  // The file the page then saves imports back to the same preset unchanged.
  const std::string text = *PresetFile::BuildText(ready[0].bank, ready[0].name);
  const auto back = PresetFile::ParseText(text);
  ASSERT_TRUE(back);
  ctl.clearReceived();
  // The round-tripped name equals the stored one, so only the bank and follow-ups are expected.
  const auto r = handler.ImportPreset(*back.preset);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r.NameWritten);
  EXPECT_EQ(ctl.received(), [&] {
    auto frames = bankWrite(kPreset, ready[0].bank);
    frames.insert(frames.end(), {{0x08, 0x2A, 0x22, 0x11, kPreset}, {0x08, 0x2A, 0x22, 0x13}, {0x08, 0x2A, 0x22, 0x42}});
    return frames;
  }());
}

TEST_F(PresetImportTest, AnExportWhoseBankCannotBeReadEndsWithAMessage) {
  BrixImportExportPresetHandler handler(*vorn);
  std::vector<PresetExportData> ready;
  // Every chunk reply for preset 4's bank is dropped, so the export's read can only end by
  // failing.
  ctl.dropChunkReply = [](std::uint8_t bank, std::uint8_t, int) { return bank == kPreset; };
  ASSERT_TRUE(handler.ExportPreset([&](const PresetExportData& d) { ready.push_back(d); }));
  loop.advance(600.0);  // the engine gives a silent bank every retry first
  ASSERT_EQ(vorn->connectionState(), ConnectionState::connected);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_FALSE(ready[0].ok);
  EXPECT_EQ(ready[0].AlertTextKey, PresetFile::ExportReadFailedKey);
  // A failed export hands on no bank bytes, only the alert key.
  EXPECT_TRUE(ready[0].bank.empty());
  EXPECT_FALSE(handler.ExportIsInProgress());

  // Without a controller the export is refused at once and never reports.
  ready.clear();
  backend.detach(ctl);
  loop.runUntilIdle();
  const auto r = handler.ExportPreset([&](const PresetExportData& d) { ready.push_back(d); });
  EXPECT_FALSE(r);
  EXPECT_EQ(r.AlertTextKey, PresetFile::NotConnectedKey);
  // Advancing after the refusal confirms that no late report arrives from a read that was never
  // started.
  loop.advance(10.0);
  EXPECT_TRUE(ready.empty());
}

}  // namespace
}  // namespace trimvane::test
