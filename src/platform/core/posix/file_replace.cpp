#include "platform/core/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/file_descriptor.h"

int (*gFileLockCall)(int fd, int operation) = ::flock;

namespace {

// A file-size limit raises SIGXFSZ, whose default action ends the program; with the signal
// ignored the write fails with EFBIG instead, like any other refused write. The program runs in
// one thread, so no other write loses the signal meanwhile.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = ::sigaction(SIGXFSZ, &ignore, &old_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (saved_)
      ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
  bool saved_ = false;
};

// Reads the file that fd has open, from its current offset (the start, for a new descriptor).
FileRead ReadOpenFile(int fd, size_t limit, std::string& content, struct stat* info) {
  content.clear();
  struct stat own {};
  if (!info)
    info = &own;
  if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode) || info->st_size < 0 ||
      static_cast<unsigned long long>(info->st_size) > limit)
    return FileRead::Refused;
  try {
    // One byte past the limit is enough to know that the file has grown beyond it.
    content.resize(static_cast<size_t>(info->st_size) + 1);
    size_t filled = 0;
    for (;;) {
      if (filled == content.size()) {
        if (filled > limit)
          break;
        content.resize(std::min(limit + 1, std::max<size_t>(filled * 2, 4096)));
      }
      const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
      if (got == 0)
        break;
      if (got < 0) {
        if (errno == EINTR)
          continue;
        content.clear();
        return FileRead::Refused;
      }
      filled += static_cast<size_t>(got);
    }
    content.resize(filled);
    if (filled > limit) {
      content.clear();
      return FileRead::Refused;
    }
    return FileRead::Read;
  } catch (const std::bad_alloc&) {
    content.clear();
    content.shrink_to_fit();
    return FileRead::Refused;
  }
}

FileRead ReadFile(const std::string& path, size_t limit, std::string& content, struct stat* info) {
  content.clear();
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0)
    return errno == ENOENT ? FileRead::Missing : FileRead::Refused;
  return ReadOpenFile(fd.Get(), limit, content, info);
}

bool WriteAll(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t put = ::pwrite(fd, data.data(), data.size(), offset);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(put));
    offset += put;
  }
  return true;
}

// An exclusive lock on an open file, given up with the descriptor. Another writer may hold it for
// a moment; one that holds it for long (any user who may read the file can take it) makes the
// write fail rather than hang. Where the file system has no locks, the write goes on unlocked:
// refusing would make every write there fail.
bool LockForWriting(int fd) {
  constexpr auto kPatience = std::chrono::seconds(5);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    if (gFileLockCall(fd, LOCK_EX | LOCK_NB) == 0)
      return true;
    if (errno != EWOULDBLOCK && errno != EINTR)
      return true;  // no locks here
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

// The file that a path finally names, following symlinks (a dangling one names the file it
// would create). Empty on a loop or an unreadable link.
std::filesystem::path ResolveLinks(std::filesystem::path path) {
  namespace fs = std::filesystem;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || status.type() != fs::file_type::symlink)
      return path;  // not there (yet) or no link: the path itself
    const fs::path target = fs::read_symlink(path, error);
    if (error)
      return {};
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return {};
}

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 8;

std::string TemporaryPrefix(const std::string& leaf) {
  return "." + leaf + ".";
}

bool IsTemporaryOf(std::string_view name, const std::string& prefix) {
  if (name.size() != prefix.size() + kSuffixLength || name.substr(0, prefix.size()) != prefix)
    return false;
  return name.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

// Whether a name in the directory is still the file that fd has open.
bool StillNamed(int dirFd, const char* name, int fd) {
  struct stat named {
  }, open{};
  return ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A running write holds the lock on its temporary file until it is renamed, so one that can be
// locked was left by a write that did not finish.
void RemoveStaleTemporaries(int dirFd, const std::string& leaf) {
  const std::string prefix = TemporaryPrefix(leaf);
  std::vector<std::string> stale;
  {
    FileDescriptor listFd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listFd.Get() < 0)
      return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listFd.Get()), ::closedir);
    if (!dir)
      return;
    listFd.Release();  // the directory stream owns it now
    while (const dirent* entry = ::readdir(dir.get())) {
      if (IsTemporaryOf(entry->d_name, prefix))
        stale.emplace_back(entry->d_name);
    }
  }
  for (const std::string& name : stale) {
    FileDescriptor fd(
        ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        gFileLockCall(fd.Get(), LOCK_EX | LOCK_NB) != 0)
      continue;  // running, or no locks here to tell: kept
    if (StillNamed(dirFd, name.c_str(), fd.Get()))
      ::unlinkat(dirFd, name.c_str(), 0);
  }
}

// Creates a new, empty temporary file for leaf in the directory, locked, with the mode a new file
// gets (umask applied). Another write may take a fresh file for stale in the moment between its
// creation and its lock; then the name is gone or no longer ours, and we take another. Where the
// file system has no locks the file stays unlocked: no write can then tell it for stale either.
int CreateTemporary(int dirFd, const std::string& leaf, std::string& name) {
  static std::mt19937_64 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryPrefix(leaf);
    for (size_t i = 0; i < kSuffixLength; ++i)
      name += kLetters[generator() % (sizeof kLetters - 1)];
    FileDescriptor fd(
        ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.Get() < 0) {
      if (errno == EEXIST)
        continue;
      return -1;
    }
    const bool locked = gFileLockCall(fd.Get(), LOCK_EX | LOCK_NB) == 0;
    if ((locked || errno != EWOULDBLOCK) && StillNamed(dirFd, name.c_str(), fd.Get()))
      return fd.Release();
    // Another write's clean-up holds it and removes it.
  }
  errno = EEXIST;
  return -1;
}

enum class Replace { Done, Failed, InPlaceInstead };

Replace ReplaceAtomically(int dirFd, const std::string& leaf, FileDescriptor& temporaryFd,
                          const std::string& temporary, std::string_view content,
                          const struct stat* old) {
  const int fd = temporaryFd.Get();
  if (old) {
    // Owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    // A member of the file's group saving another user's file (a shared folder, setgid or
    // sticky): a new file would be the member's; updated in place it stays its owner's.
    struct stat made {};
    if (::fstat(fd, &made) != 0)
      return Replace::Failed;
    if (made.st_uid != old->st_uid || made.st_gid != old->st_gid)
      return Replace::InPlaceInstead;
    // Left alone where it is right already: given away, the file is no longer ours to change.
    if ((made.st_mode & 07777) != (old->st_mode & 07777) && ::fchmod(fd, old->st_mode & 07777) != 0)
      return Replace::Failed;
  }
  if (!WriteAll(fd, content, 0) || ::fsync(fd) != 0)
    return Replace::Failed;
  // The lock lives on in a second descriptor until the rename is done, so that no other write
  // takes our temporary file for a stale one; closing this one still reports a failed flush.
  FileDescriptor lock(::dup(fd));
  if (lock.Get() < 0 || !temporaryFd.Close())
    return Replace::Failed;
  if (::renameat(dirFd, temporary.c_str(), dirFd, leaf.c_str()) != 0) {
    const int refusal = errno;
    // Taken back from the owner it was given, so that a sticky folder lets us remove it.
    (void)::fchown(lock.Get(), ::geteuid(), static_cast<gid_t>(-1));
    errno = refusal;
    // A sticky folder lets only the file's owner (or the folder's) replace it; the file itself
    // may still be ours to write.
    return old && (errno == EPERM || errno == EACCES) ? Replace::InPlaceInstead : Replace::Failed;
  }
  // The rename is done; flushing the directory only makes it survive a crash sooner.
  ::fsync(dirFd);
  return Replace::Done;
}

// Rewrites the file through its own descriptor, under its lock, read again once the lock is held
// so that saves by other processes are not lost. Every step is one system call that leaves the
// file reading as the old text or as the new one (followed by blank lines, which the next write
// drops): a kill between any two of them loses nothing.
bool RewriteInPlace(const std::string& path, size_t limit,
                    const std::function<std::string(std::string_view)>& edit) {
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0 || !LockForWriting(fd.Get()))
    return false;
  std::string old;
  if (ReadOpenFile(fd.Get(), limit, old, nullptr) != FileRead::Read)
    return false;
  const std::string content = edit(WithoutLeftovers(old));
  if (content.size() > limit)
    return false;
  const off_t oldSize = static_cast<off_t>(old.size());
  const off_t newSize = static_cast<off_t>(content.size());
  bool written;
  if (newSize > oldSize) {
    // Grown with blank lines first, which the old text reads past; without the room not a byte
    // of the old text is touched. Then the new text over it all at once.
    if (!WriteAll(fd.Get(), std::string(content.size() - old.size(), '\n'), oldSize)) {
      (void)::ftruncate(fd.Get(), oldSize);
      return false;
    }
    written = WriteAll(fd.Get(), content, 0);
  } else {
    // The new text padded with blank lines to the old length in one write, then cut.
    written = WriteAll(fd.Get(), content + std::string(old.size() - content.size(), '\n'), 0) &&
              (newSize == oldSize || ::ftruncate(fd.Get(), newSize) == 0);
  }
  if (written && ::fsync(fd.Get()) == 0)
    return true;
  if (WriteAll(fd.Get(), old, 0) && ::ftruncate(fd.Get(), oldSize) == 0)
    (void)::fsync(fd.Get());
  return false;
}

bool Rewrite(const std::string& path, size_t limit,
             const std::function<std::string(std::string_view)>& edit) {
  if (path.empty())
    return false;
  const std::filesystem::path target = ResolveLinks(path);
  if (target.empty() || !target.has_filename())
    return false;
  const std::string targetName = target.string();
  const std::string leaf = target.filename().string();
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";

  std::string old;
  struct stat info {};
  const FileRead read = ReadFile(targetName, limit, old, &info);
  if (read == FileRead::Refused)
    return false;
  const bool exists = read == FileRead::Read;
  // The rename would replace a file whatever its own mode says; ask whether this process may
  // write the file itself (as the kernel would answer an open for writing).
  if (exists && ::faccessat(AT_FDCWD, targetName.c_str(), W_OK, AT_EACCESS) != 0)
    return false;
  const std::string content = edit(WithoutLeftovers(old));
  if (content.size() > limit)
    return false;

  // A directory that may be searched but not listed still takes a temporary file.
  FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() < 0)
    dirFd.Reset(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() < 0)
    return false;
  RemoveStaleTemporaries(dirFd.Get(), leaf);
  std::string temporary;
  FileDescriptor temporaryFd(CreateTemporary(dirFd.Get(), leaf, temporary));
  if (temporaryFd.Get() < 0) {
    const bool directoryRefuses = errno == EACCES || errno == EPERM;
    return exists && directoryRefuses && RewriteInPlace(targetName, limit, edit);
  }
  const Replace replaced = ReplaceAtomically(dirFd.Get(), leaf, temporaryFd, temporary, content,
                                             exists ? &info : nullptr);
  if (replaced == Replace::Done)
    return true;
  ::unlinkat(dirFd.Get(), temporary.c_str(), 0);
  return replaced == Replace::InPlaceInstead && RewriteInPlace(targetName, limit, edit);
}

}  // namespace

FileRead ReadSmallFile(const std::string& path, size_t limit, std::string& content) {
  return ReadFile(path, limit, content, nullptr);
}

bool RewriteFile(const std::string& path, size_t limit,
                 const std::function<std::string(std::string_view)>& edit) {
  const FileSizeSignalIgnored ignored;
  try {
    return Rewrite(path, limit, edit);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
