// Under a file-size limit (ulimit -f) an export fails like any other failed
// write: the application goes on, the earlier file stays as it was, and
// nothing is left beside it. The limit and the signal it raises belong to
// the process, so the application runs in a child process of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "sim/SimController.h"
#include "vocabulary/PresetFile.h"

namespace trimvane::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the child reports in its exit status.
enum Outcome { Refused = 0, Written = 1, OtherFailure = 2 };

TEST(FileSizeLimitTest, AnExportPastTheLimitFailsAndTheApplicationGoesOn) {
  std::string pattern = (fs::temp_directory_path() / "trimvane-fsize-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path file = dir / "p.zPres";
  { std::ofstream(file, std::ios::binary) << "the earlier export"; }

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int outcome = OtherFailure;
    sim::SimHidBackend backend;
    char arg0[] = "trimvane";
    char* argv[] = {arg0, nullptr};
    int argc = 1;
    RunApplication(argc, argv, backend, QStringLiteral("Trimvane"), [&](AppDelegate&) {
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 1000;  // the file is 4123 bytes
      if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
        const auto r = PresetFile::Export(file, std::vector<std::uint8_t>(PresetFile::BankBytes, 0xAB), "New");
        outcome = r ? Written
                  : (r.AlertTextKey == PresetFile::SaveFailedKey && r.Detail.find("writing failed") != std::string::npos
                         ? Refused
                         : OtherFailure);
      }
      QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
    });
    std::_Exit(outcome);
  }

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), Refused);
  EXPECT_EQ(readAll(file), "the earlier export");
  std::set<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.insert(e.path().filename().string());
  EXPECT_EQ(entries, std::set<std::string>{"p.zPres"});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace trimvane::test
