// The small system services: display count of the cursor, the lock's directory, the module path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCursor>
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>

#include "platform/cursor.h"
#include "platform/instance.h"
#include "platform/module.h"

TEST(Cursor, HiddenWhileTheCountIsBelowZero) {
  EXPECT_EQ(ShowCursor(false), -1);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  EXPECT_EQ(ShowCursor(false), -2);
  EXPECT_EQ(ShowCursor(true), -1);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ShowCursor(true), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ShowCursor(false), 0);
}

TEST(Instance, LockLivesOnlyInAPrivateDirectory) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("quorix-instance-" + std::to_string(getpid()));
  fs::create_directories(base / "open");
  fs::create_directories(base / "private");
  chmod((base / "open").c_str(), 0777);
  chmod((base / "private").c_str(), 0700);
  fs::create_directory_symlink(base / "private", base / "link");
  const std::string fallbackTmp = (base / "tmp").string();
  fs::create_directories(fallbackTmp);
  setenv("TMPDIR", fallbackTmp.c_str(), 1);
  const std::string fallback = fallbackTmp + "/quorix-" + std::to_string(geteuid());

  struct Case {
    std::string runtimeDir;
    std::string expected;
  } cases[] = {
      {(base / "private").string(), (base / "private").string()},
      {(base / "open").string(), fallback},  // others could write there
      {(base / "link").string(), fallback},  // a symlink is not taken on trust
      {"relative/dir", fallback},
      {"", fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtimeDir);
    setenv("XDG_RUNTIME_DIR", c.runtimeDir.c_str(), 1);
    EXPECT_EQ(InstanceLockDirectory(), c.expected);
  }
  struct stat info {};
  ASSERT_EQ(stat(fallback.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A fallback directory that someone else made open is refused rather than used.
  chmod(fallback.c_str(), 0777);
  EXPECT_EQ(InstanceLockDirectory(), "");
  unsetenv("TMPDIR");
  fs::remove_all(base);
}

TEST(Module, FileNameIsTheRunningExecutable) {
  const std::string path = ModuleFileName();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform");
}
