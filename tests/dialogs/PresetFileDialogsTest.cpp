// The preset file dialogs of both models: one title per action, one filter,
// the folder last used, and why a file of the other model is refused.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>

#include "SettingsFixture.h"
#include "app/DevicePages.h"
#include "dialogs/WinMisc.h"
#include "ui/Texts.h"

namespace trimvane::test {
namespace {

namespace fs = std::filesystem;

class PresetFileDialogsTest : public SettingsFixture, public testing::WithParamInterface<Model> {
 protected:
  // The first model's files are made in its miscellaneous window, the
  // second's from its page's menu.
  void start() {
    if (GetParam() == Model::Kelm) {
      open<WinMiscKelm>("WinMiscKelm", Model::Kelm);
      settle(3.0);
    } else {
      vorn = openVorn();
      ASSERT_NE(vorn, nullptr);
    }
  }
  // Asks for an export or an import and returns the dialog it opened.
  const RecordingDialogs::FileCall& ask(bool save) {
    const std::size_t before = fakeDialogs.files.size();
    if (vorn != nullptr)
      (save ? vorn->BtnHamburgerMenuExport : vorn->BtnHamburgerMenuImport)->trigger();
    else
      click(save ? "BtnExport" : "BtnImport");
    for (int i = 0; i < 100 && fakeDialogs.files.size() == before; ++i) settle(0.1);
    EXPECT_EQ(fakeDialogs.files.size(), before + 1);
    return fakeDialogs.files.back();
  }
  void answer(const RecordingDialogs::FileCall& call, const std::optional<fs::path>& chosen) {
    auto done = call.done;
    done(chosen);
    settle(1.0);
  }
  fs::path folder(const char* name) const {
    const fs::path p = fs::path(dir.path().toStdString()) / name;
    fs::create_directories(p);
    return p;
  }

  ViewControllerVorn* vorn = nullptr;
  QTemporaryDir dir;
};

TEST_P(PresetFileDialogsTest, OneTitlePerActionOneFilterAndTheFolderLastUsed) {
  start();
  const QStringList filter{QStringLiteral("Trimvane Preset (*.zPres)")};
  const fs::path first = folder("first");
  {
    const auto& save = ask(true);
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.options.title, Text("tOptionsPdDlgExport"));
    EXPECT_EQ(save.options.nameFilters, filter);
    EXPECT_EQ(save.options.defaultSuffix, QStringLiteral("zPres"));
    answer(save, first / "out.zPres");
  }
  ASSERT_TRUE(fs::exists(first / "out.zPres"));
  EXPECT_TRUE(alerts().empty());
  {
    const auto& open = ask(false);
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.options.title, Text("tOptionsPdDlgImport"));
    EXPECT_EQ(open.options.nameFilters, filter);
    EXPECT_EQ(open.options.directory, first);
    answer(open, std::nullopt);  // a cancel keeps the folder
  }
  EXPECT_EQ(ask(true).options.directory, first);
  answer(fakeDialogs.files.back(), std::nullopt);

  // A folder that is gone: the user's documents folder, or home without one.
  fs::remove_all(first);
  const auto& again = ask(false);
  EXPECT_NE(again.options.directory, first);
  EXPECT_TRUE(fs::is_directory(again.options.directory));
  EXPECT_TRUE(QDir(QFile::decodeName(again.options.directory.c_str())).exists());
  answer(again, std::nullopt);
}

TEST_P(PresetFileDialogsTest, AFileOfTheOtherModelIsRefusedWithTheReasonInTheAlert) {
  start();
  const bool kelm = GetParam() == Model::Kelm;
  // A well-formed file of the other model, with the same suffix.
  const std::string other = kelm ? "Vorn Preset\r\n1.0\r\nMix\r\n" + std::string(4096, 'A') + "\r\n\r\n"
                                 : "Kelm Preset\r\n1.0\r\nMix\r\n" + std::string(2048, 'A') + "\r\n" +
                                       std::string(512, 'A') + "\r\n";
  const fs::path file = folder("other") / "other.zPres";
  std::ofstream(file, std::ios::binary) << other;
  (kelm ? kelmCtl : vornCtl).clearReceived();
  answer(ask(false), file);
  ASSERT_EQ(alerts().size(), 1u);
  const QString informative = alerts()[0].alert.informative;
  EXPECT_TRUE(informative.startsWith(Text("sPresetFileInvalid"))) << informative.toStdString();
  EXPECT_TRUE(informative.contains(kelm ? QStringLiteral("not a Kelm preset file")
                                        : QStringLiteral("not a Vorn preset file")))
      << informative.toStdString();
  EXPECT_TRUE(informative.contains(QString::fromStdString(file.string())));
  EXPECT_EQ(summary(commandsTo(kelm ? kelmCtl : vornCtl)), std::vector<sim::Frame>{});
}

// Both models propose the same file name for the same preset name: no
// folder, not hidden, nothing drawn out of order or invisible.
TEST_P(PresetFileDialogsTest, BothModelsProposeTheSameSafeFileName) {
  start();
  const std::pair<std::string, QString> cases[] = {
      {"Mix", QStringLiteral("Mix.zPres")},
      {".hidden", QStringLiteral("hidden.zPres")},
      {" .x", QStringLiteral("x.zPres")},
      {"a\\b/c", QStringLiteral("a_b_c.zPres")},
      {"\xE2\x80\xAE" "evil.exe", QStringLiteral("evil.exe.zPres")},  // U+202E first
      {"Drums\tKit\n1\x01", QStringLiteral("Drums Kit 1.zPres")},
      {"\xE2\x81\xA6\x7F ..", QStringLiteral("Preset.zPres")},
  };
  for (const auto& [name, proposed] : cases) {
    SCOPED_TRACE(name);
    const auto preset = Shared::CurrentDevice->CurrentPreset();
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(preset->SetName(name));
    const auto& save = ask(true);
    EXPECT_EQ(save.options.suggestedName, proposed);
    answer(save, std::nullopt);
  }
  EXPECT_TRUE(alerts().empty());
}

INSTANTIATE_TEST_SUITE_P(Models, PresetFileDialogsTest, testing::Values(Model::Kelm, Model::Vorn),
                         [](const auto& info) { return std::string(info.param == Model::Kelm ? "Kelm" : "Vorn"); });

}  // namespace
}  // namespace trimvane::test
