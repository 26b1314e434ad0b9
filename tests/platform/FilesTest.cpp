#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/Files.h"

namespace trimvane::platform {
namespace {

namespace fs = std::filesystem;

// Whether anything opened the watched paths since the last call.
class OpenWatch {
 public:
  OpenWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_.fd < 0) throw std::runtime_error("no inotify");
  }
  void watch(const fs::path& p) {
    if (::inotify_add_watch(fd_.fd, p.c_str(), IN_OPEN) < 0) throw std::runtime_error("cannot watch " + p.string());
  }
  bool opened() {
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (::read(fd_.fd, buffer, sizeof buffer) > 0) any = true;
    return any;
  }

 private:
  Fd fd_;
};

// Opening a device node can have effects of its own: what is not a regular
// file is refused without being opened, by its path or through a link.
TEST(Files, WhatIsNoRegularFileIsRefusedUnopened) {
  std::string pattern = (fs::temp_directory_path() / "trimvane-files-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path pipe = dir / "pipe", folder = dir / "folder", file = dir / "plain.ini";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(folder);
  fs::create_symlink(pipe, dir / "link");
  std::ofstream(file) << "x=1\n";

  OpenWatch watch;
  for (const fs::path& p : {pipe, folder, file}) watch.watch(p);
  for (const fs::path& p : {pipe, folder, dir / "link"}) {
    SCOPED_TRACE(p.filename().string());
    std::string why;
    EXPECT_FALSE(ReadSmallRegularFile(p, 64, why));
    EXPECT_EQ(why, "is not a regular file");
    EXPECT_FALSE(watch.opened());
  }
  // The watch sees an open where there is one.
  std::string why;
  EXPECT_EQ(ReadSmallRegularFile(file, 64, why), "x=1\n") << why;
  EXPECT_TRUE(watch.opened());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace trimvane::platform
