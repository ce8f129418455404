// The small system services: display count of the cursor, the lock's place, the module path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/cursor.h"
#include "platform/core/executable_path.h"
#include "platform/core/instance.h"

// The count is expected to start at 0, so nothing run earlier in this process may leave it
// elsewhere. The calls take it through -1, -2, -1, 0, 1 and 0, which ends where it began.
TEST(Cursor, HiddenWhileTheCountIsBelowZero) {
  std::vector<bool> told;
  SetCursorObserver([&](bool hidden) { told.push_back(hidden); });
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_TRUE(CursorHidden());
  EXPECT_EQ(ShowCursor(false), -2);
  EXPECT_EQ(ShowCursor(true), -1);
  EXPECT_TRUE(CursorHidden());
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_FALSE(CursorHidden());
  // Going up to 1 and back to 0 does not cross the line between hidden and shown, so the observer
  // hears nothing.
  EXPECT_EQ(ShowCursor(true), 1);
  EXPECT_EQ(ShowCursor(false), 0);
  // The observer refers to the local `told`, so it has to be removed before the test returns.
  SetCursorObserver(nullptr);
  // Told of the state at once, then of each change only.
  EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
}

namespace {

namespace fs = std::filesystem;

// A scratch tree for the lock's places, with the environment pointed into it and put back after.
class LockPlaces : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time apart. The path is worked out before TMPDIR
    // is changed below, because temp_directory_path reads that variable.
    base_ = fs::temp_directory_path() / ("quorix-instance-" + std::to_string(getpid()));
    fs::remove_all(base_);
    for (const char* name : {"open", "private", "home", "tmp"})
      fs::create_directories(base_ / name);
    // The modes are set by chmod because those of newly made directories are cut by the umask.
    chmod((base_ / "open").c_str(), 0777);
    chmod((base_ / "private").c_str(), 0700);
    chmod((base_ / "home").c_str(), 0755);
    fs::create_directory_symlink(base_ / "private", base_ / "link");
    // Saving has to come before the first setenv, or TearDown would put the scratch values back.
    // XDG_RUNTIME_DIR is saved here too, though each test sets it for itself.
    Save("XDG_RUNTIME_DIR");
    Save("HOME");
    Save("TMPDIR");
    setenv("HOME", Path("home").c_str(), 1);
    setenv("TMPDIR", Path("tmp").c_str(), 1);
  }
  // A variable that was unset before is unset again, not left as an empty string, which getenv
  // would report as present.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove_all(base_);
  }
  std::string Path(const std::string& name) const { return (base_ / name).string(); }
  // SetUp makes only the home itself, so the folders below it come from the code under test.
  std::string HomeLockDir() const { return Path("home") + "/.cache/quorix"; }
  std::string TmpLockDir() const { return Path("tmp") + "/quorix-" + std::to_string(geteuid()); }

 private:
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // The value is copied because a later setenv or unsetenv may invalidate the pointer from
    // getenv.
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  fs::path base_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// lstat describes a symlink itself, not its target. On failure the result is 0, which matches no
// file type.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

}  // namespace

TEST_F(LockPlaces, RuntimeDirectoryWhenPrivateElseTheHome) {
  struct Case {
    std::string runtimeDir;
    std::string expected;
  } cases[] = {
      {Path("private"), Path("private")},
      {Path("open"), HomeLockDir()},  // others could write there
      {Path("link"), HomeLockDir()},  // a symlink is not taken on trust
      {"relative/dir", HomeLockDir()},
      {"", HomeLockDir()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtimeDir);
    setenv("XDG_RUNTIME_DIR", c.runtimeDir.c_str(), 1);
    EXPECT_EQ(InstanceLockDirectory(), c.expected);
  }
  // The last four cases all fell back to the home. Its lock folder is open to the owner alone,
  // although the home itself is 0755.
  EXPECT_EQ(ModeOf(HomeLockDir()) & 0777, 0700u);
  EXPECT_FALSE(fs::exists(TmpLockDir()));
}

TEST_F(LockPlaces, NothingInASharedFolderDecidesThePlace) {
  unsetenv("XDG_RUNTIME_DIR");
  // Someone made the shared fallback's name first, open to all: the home is used regardless.
  mkdir(TmpLockDir().c_str(), 0777);
  chmod(TmpLockDir().c_str(), 0777);
  EXPECT_EQ(InstanceLockDirectory(), HomeLockDir());
  // Our own lock folder left open by mistake is closed again rather than given up.
  chmod(HomeLockDir().c_str(), 0777);
  EXPECT_EQ(InstanceLockDirectory(), HomeLockDir());
  EXPECT_EQ(ModeOf(HomeLockDir()) & 0777, 0700u);
  // A home that others may change (its group or everyone) is no place for it: then our own
  // private temporary folder.
  fs::remove_all(TmpLockDir());
  // A home is usable when neither its group nor others may write: 0755 & 022 is 0, while 0775
  // leaves 020 and 0757 leaves 002.
  const struct {
    mode_t home;
    bool usable;
  } homes[] = {{0755, true}, {0700, true}, {0775, false}, {0757, false}, {0777, false}};
  for (const auto& home : homes) {
    SCOPED_TRACE(testing::Message() << std::oct << home.home);
    chmod(Path("home").c_str(), home.home);
    EXPECT_EQ(InstanceLockDirectory(), home.usable ? HomeLockDir() : TmpLockDir());
  }
  setenv("HOME", Path("nowhere").c_str(), 1);
  EXPECT_EQ(InstanceLockDirectory(), TmpLockDir());
  // The folder from the start of the test was removed, so this one was made by the fallback,
  // closed to everyone else.
  EXPECT_EQ(ModeOf(TmpLockDir()) & 0777, 0700u);
}

// Whatever stands in the lock's place is replaced by a regular file and the directory is still
// chosen, as long as the obstacle can be removed.
TEST_F(LockPlaces, AnUnusableLockFileIsMadeAnew) {
  setenv("XDG_RUNTIME_DIR", Path("private").c_str(), 1);
  const std::string lock = Path("private") + "/quorix.lock";
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a directory", [&] { fs::create_directory(lock); }},
      {"a symlink elsewhere", [&] { fs::create_symlink(Path("open") + "/theirs", lock); }},
      {"a dangling symlink", [&] { fs::create_symlink(Path("missing"), lock); }},
      {"a fifo", [&] { mkfifo(lock.c_str(), 0600); }},
      {"a file without permissions", [&] { close(creat(lock.c_str(), 0000)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For a symlink this removes the link, not what it points to.
    fs::remove_all(lock);
    c.make();
    EXPECT_EQ(InstanceLockDirectory(), Path("private"));
    EXPECT_TRUE(S_ISREG(ModeOf(lock)));
    // Opening the lock with O_CREAT through the symlink would have made this file in the folder
    // open to all.
    EXPECT_FALSE(fs::exists(Path("open") + "/theirs"));
  }
  // One that cannot be removed either: the next place.
  fs::remove_all(lock);
  // rmdir refuses a directory that is not empty, unlike the empty one in the first case, so the
  // private directory is given up for the home.
  fs::create_directories(lock + "/inside");
  EXPECT_EQ(InstanceLockDirectory(), HomeLockDir());
}

TEST(Module, FileNameIsTheRunningExecutable) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform");
}
