// Profile files as POSIX systems keep them: the mode kept, symlinks written through, and the
// refusals of FIFOs, link loops, /proc and a file-size limit leaving everything as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>

#include "platform/core/profile.h"
#include "platform/file_fixture.h"

namespace {

using ProfileTest = TempDirTest;

TEST_F(ProfileTest, WriteKeepsTheModeAndWritesThroughSymlinks) {
  WriteBytes(Path("kept.ini"), "[Quorix]\n");
  chmod(Path("kept.ini").c_str(), 0640);
  ASSERT_TRUE(WriteProfileString(Path("kept.ini"), "Quorix", "Delay", "30"));
  struct stat info {};
  ASSERT_EQ(stat(Path("kept.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  const mode_t oldMask = umask(022);
  ASSERT_TRUE(WriteProfileString(Path("new.ini"), "Quorix", "Delay", "30"));
  umask(oldMask);
  ASSERT_EQ(stat(Path("new.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);

  // A relative link to a link to the file, and a dangling link whose target does not exist yet.
  std::filesystem::create_directories(dir_ / "real");
  WriteBytes(Path("real/target.ini"), "; mine\n");
  std::filesystem::create_symlink("real/target.ini", dir_ / "hop.ini");
  std::filesystem::create_symlink("hop.ini", dir_ / "link.ini");
  std::filesystem::create_symlink("real/later.ini", dir_ / "dangling.ini");
  for (const char* link : {"link.ini", "dangling.ini"}) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(WriteProfileString(Path(link), "Quorix", "Delay", "30"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path(link)));
    EXPECT_EQ(ReadProfileString(Path(link), "Quorix", "Delay"), "30");
  }
  EXPECT_EQ(ReadBytes(Path("real/target.ini")), "; mine\n[Quorix]\nDelay=30\n");
  EXPECT_EQ(ReadBytes(Path("real/later.ini")), "[Quorix]\nDelay=30\n");
  EXPECT_EQ(Names(dir_ / "real"), (std::set<std::string>{"target.ini", "later.ini"}));
}

TEST_F(ProfileTest, RefusedWriteLeavesEverythingAsItWas) {
  WriteBytes(Path("afile"), "not a directory");
  std::filesystem::create_directory(dir_ / "adir");
  ASSERT_EQ(mkfifo(Path("fifo.ini").c_str(), 0644), 0);
  std::filesystem::create_symlink("loop2.ini", dir_ / "loop1.ini");
  std::filesystem::create_symlink("loop1.ini", dir_ / "loop2.ini");
  const std::set<std::string> before = Names();

  const std::string paths[] = {
      Path("afile/quorix.ini"),              // the directory is a regular file
      Path(std::string(300, 'q') + ".ini"),  // the name is too long
      Path("missing/quorix.ini"),            // directories are not made
      Path("adir"),                          // a directory in place of the file
      Path("fifo.ini"),                      // something that is not a regular file
      Path("loop1.ini"),                     // links that never end
      "/proc/quorix.ini",                    // a file system that takes no new files
      "",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(WriteProfileString(path, "Quorix", "Delay", "30"));
    EXPECT_EQ(ReadProfileString(path, "Quorix", "Delay"), std::nullopt);
  }
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(ReadBytes(Path("afile")), "not a directory");
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo.ini")));
}

TEST_F(ProfileTest, WriteRefusedPartWayLeavesTheOldFile) {
  const std::string old = "; settings\n[Quorix]\nDelay=1\n";
  WriteBytes(Path("test.ini"), old);
  const std::set<std::string> before = Names();
  {
    FileSizeLimit limit(old.size() + 1);  // the new text is longer by one byte too many
    EXPECT_FALSE(WriteProfileString(Path("test.ini"), "Quorix", "Delay", "300"));
  }
  EXPECT_EQ(ReadBytes(Path("test.ini")), old);
  EXPECT_EQ(Names(), before);
}

}  // namespace
