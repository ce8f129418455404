// Rewriting a file whole: what it refuses (and that a refusal leaves the old bytes and no
// temporary file), whose file it stays, the in-place update where the directory takes no new
// file, and the temporary files that killed writes leave behind.
#include "platform/core/file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/file_fixture.h"

namespace {

using FileReplaceTest = TempDirTest;

constexpr size_t kLimit = 1000;
const std::string kOld = "[Quorix]\nDelay=1\n";

std::string AddLine(std::string_view old) {
  return std::string(old) + "Thick=2\n";
}

bool Rewrite(const std::string& path) {
  return RewriteFile(path, kLimit, AddLine);
}

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST_F(FileReplaceTest, FilesBeyondTheLimitAreNeitherReadNorWritten) {
  struct Case {
    const char* name;
    off_t size;  // a sparse file of this size, ending in a letter (trailing NULs would be dropped)
    FileRead read;
  } cases[] = {
      {"at the limit", kLimit, FileRead::Read},
      {"one byte over", kLimit + 1, FileRead::Refused},
      {"2 MB", 2 << 20, FileRead::Refused},
      {"1 TB", off_t{1} << 40, FileRead::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("test.ini");
    {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(ftruncate(fd, c.size), 0);
      ASSERT_EQ(pwrite(fd, "x", 1, c.size - 1), 1);
      close(fd);
    }
    std::string content = "stale";
    EXPECT_EQ(ReadSmallFile(path, kLimit, content), c.read);
    EXPECT_EQ(content.size(), c.read == FileRead::Read ? static_cast<size_t>(c.size) : 0u);
    // Even the file at the limit is refused: the new text would pass it.
    EXPECT_FALSE(Rewrite(path));
    EXPECT_EQ(StatOf(path).st_size, c.size);
    EXPECT_EQ(Names(), std::set<std::string>{"test.ini"});
  }
  // A new text beyond the limit is refused too, for a file that is not there yet as well.
  EXPECT_FALSE(
      RewriteFile(Path("new.ini"), kLimit, [](auto) { return std::string(kLimit + 1, 'x'); }));
  EXPECT_TRUE(RewriteFile(Path("new.ini"), kLimit, [](auto) { return std::string(kLimit, 'x'); }));
}

TEST_F(FileReplaceTest, AFileThisProcessMayNotWriteIsARefusedWrite) {
  // Root may write any file, so as root the writer is the unprivileged user, in its own folder.
  const bool root = geteuid() == 0;
  const std::string folder = Path("user");
  std::filesystem::create_directory(folder);
  struct Case {
    const char* name;
    mode_t mode;
    bool othersFile;  // owned by root, not by the folder's owner
  } cases[] = {
      {"mode 444", 0444, false},
      {"mode 400", 0400, false},
      {"another user's file", 0644, true},
  };
  for (const Case& c : cases) {
    if (c.othersFile && !root)
      continue;  // no other user's file can be made without root
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/quorix.ini";
    std::filesystem::remove(path);
    WriteBytes(path, kOld);
    chmod(path.c_str(), c.mode);
    if (root) {
      ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    }
    if (root && !c.othersFile) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    const ino_t inode = StatOf(path).st_ino;
    EXPECT_EQ(RunInChild([&] { return Rewrite(path) ? 1 : 0; }, root), 0);
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(Names(folder), std::set<std::string>{"quorix.ini"});
  }
}

TEST_F(FileReplaceTest, AtomicReplaceKeepsModeOwnerAndGroup) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user to see that it stays theirs";
  for (const mode_t mode : {0640, 04750}) {  // a change of owner would clear the set-user-ID bit
    SCOPED_TRACE(mode);
    const std::string path = Path("test.ini");
    WriteBytes(path, kOld);
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    const ino_t inode = StatOf(path).st_ino;
    ASSERT_TRUE(Rewrite(path));
    const struct stat info = StatOf(path);
    EXPECT_NE(info.st_ino, inode);  // replaced, not rewritten in place
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(ReadBytes(path), AddLine(kOld));
  }
}

TEST_F(FileReplaceTest, FileInAFolderThatTakesNoNewFileIsUpdatedInPlace) {
  // The folder is root's (as root, the writer is the unprivileged user) or read-only to us.
  const bool root = geteuid() == 0;
  const std::string folder = Path("shared");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/quorix.ini";
  const std::string longer = kOld + std::string(200, ';') + "\n";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    rlim_t sizeLimit;  // how large the writer may make a file
    bool written;
  } cases[] = {
      {"grows", kOld, longer, RLIM_INFINITY, true},
      {"shrinks", longer, kOld, RLIM_INFINITY, true},
      {"same length", longer, std::string(longer.size(), 'x'), RLIM_INFINITY, true},
      {"cannot grow", kOld, longer, kOld.size() + 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(folder.c_str(), 0755);
    WriteBytes(path, c.before);
    chmod(path.c_str(), 0666);
    if (!root)
      chmod(folder.c_str(), 0555);
    const ino_t inode = StatOf(path).st_ino;
    const std::string after = c.after;
    const rlim_t sizeLimit = c.sizeLimit;
    EXPECT_EQ(RunInChild(
                  [&] {
                    const FileSizeLimit limit(sizeLimit);
                    return RewriteFile(path, kLimit, [&](auto) { return after; }) ? 0 : 1;
                  },
                  root),
              c.written ? 0 : 1);
    EXPECT_EQ(ReadBytes(path), c.written ? c.after : c.before);
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(Names(folder), std::set<std::string>{"quorix.ini"});
  }
  // No file to update: nothing can be made.
  std::filesystem::remove(path);
  EXPECT_EQ(RunInChild([&] { return Rewrite(path) ? 1 : 0; }, root), 0);
  EXPECT_TRUE(Names(folder).empty());
  chmod(folder.c_str(), 0755);
}

TEST_F(FileReplaceTest, FileSizeLimitRefusesTheWriteWithoutEndingTheProgram) {
  WriteBytes(Path("old.ini"), kOld);
  for (const char* name : {"old.ini", "new.ini"}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    const int code = RunInChild([&] {
      signal(SIGXFSZ, SIG_DFL);  // as in a shell after "ulimit -f 0"
      const rlimit none{0, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &none) != 0)
        return 3;
      if (Rewrite(path))
        return 1;
      struct sigaction after {};
      sigaction(SIGXFSZ, nullptr, &after);
      return after.sa_handler == SIG_DFL ? 0 : 2;  // the program's own disposition is back
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGXFSZ ? "killed by SIGXFSZ" : "");
  }
  EXPECT_EQ(ReadBytes(Path("old.ini")), kOld);
  EXPECT_EQ(Names(), std::set<std::string>{"old.ini"});
}

TEST_F(FileReplaceTest, LeftoversOfKilledWritesGoButARunningWriteKeepsItsFile) {
  const std::string path = Path("test.ini");
  WriteBytes(path, kOld);
  const std::string stale[] = {".test.ini.abcd1234", ".test.ini.0000zzzz"};
  // Another write is running: its temporary file is locked.
  const std::string running = ".test.ini.held5678";
  // Names that only look alike, and a link that matches.
  const std::string others[] = {".test.ini.abc",     ".test.ini.ABCD1234",  ".other.ini.abcd1234",
                                "test.ini.abcd1234", ".test.ini.abcd12345", ".test.ini.link1234"};
  for (const std::string& name : stale)
    WriteBytes(Path(name), "half a write");
  for (const std::string& name : others)
    WriteBytes(Path(name), "not ours");
  std::filesystem::remove(Path(".test.ini.link1234"));
  std::filesystem::create_symlink("test.ini", Path(".test.ini.link1234"));
  WriteBytes(Path(running), "being written");
  const int held = open(Path(running).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ASSERT_TRUE(Rewrite(path));
  close(held);
  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert({"test.ini", running});
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(ReadBytes(Path(running)), "being written");
  EXPECT_EQ(ReadBytes(path), AddLine(kOld));

  // Once that write is gone, its file is a leftover too.
  ASSERT_TRUE(Rewrite(path));
  expected.erase(running);
  EXPECT_EQ(Names(), expected);
}

// A file system without locks (as some network ones are): every lock is refused with ENOLCK.
class LocksRefused {
 public:
  LocksRefused() : saved_(gFileLockCall) {
    gFileLockCall = [](int, int) {
      errno = ENOLCK;
      return -1;
    };
  }
  ~LocksRefused() { gFileLockCall = saved_; }
  LocksRefused(const LocksRefused&) = delete;
  LocksRefused& operator=(const LocksRefused&) = delete;

 private:
  int (*saved_)(int, int);
};

TEST_F(FileReplaceTest, WhereNoFileCanBeLockedAWriteStillSavesAndLeavesNothing) {
  const bool root = geteuid() == 0;
  const std::string folder = Path("nolocks");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/quorix.ini";
  struct Case {
    const char* name;
    bool exists;
    bool folderRefuses;  // the folder takes no new file: updated in place
  } cases[] = {
      {"new file", false, false},
      {"replaced", true, false},
      {"in place", true, true},
  };
  const LocksRefused refused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(folder.c_str(), 0755);
    std::filesystem::remove(path);
    if (c.exists) {
      WriteBytes(path, kOld);
      chmod(path.c_str(), 0666);
    }
    if (c.folderRefuses && !root)
      chmod(folder.c_str(), 0555);
    const bool asNobody = c.folderRefuses && root;
    EXPECT_EQ(RunInChild([&] { return Rewrite(path) ? 0 : 1; }, asNobody), 0);
    EXPECT_EQ(ReadBytes(path), AddLine(c.exists ? kOld : ""));
    EXPECT_EQ(Names(folder), std::set<std::string>{"quorix.ini"});
  }
  chmod(folder.c_str(), 0755);
}

// Takes a capability out of this process's effective set.
bool DropCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0)
    return false;
  data[capability / 32].effective &= ~(1u << (capability % 32));
  return syscall(SYS_capset, &header, data) == 0;
}

TEST_F(FileReplaceTest, AnotherUsersFileInASharedFolderIsUpdatedInPlaceAndStaysTheirs) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can make files of other users and run as their group's members";
  constexpr gid_t kShared = 4321;  // a group that the saver is a member of
  constexpr uid_t kRoot = 0;
  struct Case {
    const char* name;
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t folderMode;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    std::optional<uid_t> saver;  // none: root without the right to pass over the sticky rule
    bool inPlace;
  } cases[] = {
      {"root's file in a setgid folder, saved by a member of its group", kRoot, kShared, 02775,
       kRoot, kShared, 0664, kNobody, true},
      {"root's file in a sticky folder, saved by a user who may write it", kRoot, kRoot, 01777,
       kRoot, kRoot, 0666, kNobody, true},
      {"a user's file in their sticky folder, the rename refused", kNobody, kNobody, 01777, kNobody,
       kNobody, 0644, std::nullopt, true},
      {"the saver's own file in a sticky folder is replaced", kRoot, kRoot, 01777, kNobody, kNobody,
       0644, kNobody, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Path("shared");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const std::string path = folder + "/quorix.ini";
    WriteBytes(path, kOld);
    ASSERT_EQ(chown(path.c_str(), c.fileOwner, c.fileGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
    const ino_t inode = StatOf(path).st_ino;
    const int code = FinishChild(StartChild(
        [&] {
          if (!c.saver && !DropCapability(CAP_FOWNER))
            return 2;
          return Rewrite(path) ? 0 : 1;
        },
        c.saver, {kShared}));
    EXPECT_EQ(code, 0);
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_ino == inode, c.inPlace);
    EXPECT_EQ(info.st_uid, c.fileOwner);
    EXPECT_EQ(info.st_gid, c.fileGroup);
    EXPECT_EQ(info.st_mode & 07777, c.fileMode);
    EXPECT_EQ(ReadBytes(path), AddLine(kOld));
    EXPECT_EQ(Names(folder), std::set<std::string>{"quorix.ini"});
  }
}

}  // namespace
