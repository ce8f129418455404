// The settings file refused as POSIX systems refuse it: a file-size limit, a read-only file that
// root would write anyway, a folder or a FIFO in the file's place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_fixture.h"
#include "settings/settings_cases.h"

namespace {

TEST_F(SettingsTest, SaveUnderAFileSizeLimitRaisesTheError) {
  // As under "ulimit -f 0": the write fails like any other, and the program lives on.
  WriteBytes(Path("old.ini"), "[Quorix]\nNumber=7\n");
  for (const char* name : {"old.ini", "new.ini"}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    const int code = RunInChild([&] {
      signal(SIGXFSZ, SIG_DFL);
      const rlimit none{0, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &none);
      return SaveError(path, kDefaults) == path + " に書き込めません" ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGXFSZ ? "killed by SIGXFSZ" : "");
  }
  EXPECT_EQ(ReadBytes(Path("old.ini")), "[Quorix]\nNumber=7\n");
  EXPECT_EQ(Names(), std::set<std::string>{"old.ini"});
}

TEST_F(SettingsTest, ReadOnlySettingsFileIsARefusedSave) {
  // Root may write any file: as root the user is the unprivileged one, in a folder of its own.
  const bool root = geteuid() == 0;
  const std::string path = Path("quorix.ini");
  WriteBytes(path, "[Quorix]\nNumber=7\n");
  chmod(path.c_str(), 0444);
  if (root) {
    ASSERT_EQ(chown(dir_.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
  EXPECT_EQ(
      RunInChild([&] { return SaveError(path, kDefaults) == path + " に書き込めません" ? 0 : 1; },
                 root),
      0);
  EXPECT_EQ(ReadBytes(path), "[Quorix]\nNumber=7\n");
  EXPECT_EQ(Names(), std::set<std::string>{"quorix.ini"});
}

TEST_F(SettingsTest, WhatIsNoReadableFileGivesTheDefaults) {
  std::filesystem::create_directory(dir_ / "adir");
  ASSERT_EQ(mkfifo(Path("fifo.ini").c_str(), 0644), 0);  // opening it to read would block
  WriteBytes(Path("locked.ini"), "[Quorix]\nNumber=7\n");
  chmod(Path("locked.ini").c_str(), 0);
  for (const char* name : {"adir", "fifo.ini"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadSaverSettings(Path(name)), kDefaults);
    EXPECT_NE(SaveError(Path(name), kDefaults), "");
  }
  if (geteuid() != 0) {  // the owner's permission bits stop nothing for root
    EXPECT_EQ(LoadSaverSettings(Path("locked.ini")), kDefaults);
    EXPECT_NE(SaveError(Path("locked.ini"), kDefaults), "");  // it would lose the file
  }
}

}  // namespace
