#include "platform/core/instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/core/file_descriptor.h"

namespace {

std::string gLockName = "quorix.lock";

int gLockFd = -1;

// A directory file descriptor with the path it was reached by; closes itself.
class DirFd {
 public:
  DirFd() = default;
  DirFd(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int Fd() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }
  explicit operator bool() const { return bool(fd_); }

 private:
  FileDescriptor fd_;
  std::string path_;
};

bool Mine(const struct stat& info) {
  return info.st_uid == geteuid();
}

// Nobody but us (or root) can add, remove or rename entries in it.
bool ClosedToOthers(const struct stat& info) {
  return (Mine(info) || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// `name` under `parent` (or an absolute path when parent is AT_FDCWD), opened as a directory,
// kept only if `acceptable` says so. Checked on the open descriptor, so the path cannot be
// swapped for another between the check and the use.
template <typename Check>
DirFd OpenDirectory(int parent, const std::string& parentPath, const std::string& name, int flags,
                    Check acceptable) {
  const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  if (fd < 0)
    return {};
  struct stat info {};
  if (fstat(fd, &info) != 0 || !acceptable(fd, info)) {
    close(fd);
    return {};
  }
  return DirFd(fd, parentPath.empty() ? name : parentPath + "/" + name);
}

// A directory that is ours alone: ours, and closed to group and others.
bool Private(int, const struct stat& info) {
  return Mine(info) && (info.st_mode & 077) == 0;
}

// Ours, and made private if it was not (we made it, or may change it).
bool MadePrivate(int fd, const struct stat& info) {
  if (!Mine(info))
    return false;
  return (info.st_mode & 077) == 0 || fchmod(fd, 0700) == 0;
}

bool SafeParent(int, const struct stat& info) {
  return ClosedToOthers(info);
}

DirFd RuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/')
    return {};
  return OpenDirectory(AT_FDCWD, "", runtime, O_NOFOLLOW, Private);
}

std::string HomePath() {
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return home;
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir && *entry->pw_dir == '/')
    return entry->pw_dir;
  return {};
}

// ~/.cache/quorix: under a home that only we (or root) can change, so no other user can take,
// block or replace it.
DirFd HomeDirectory() {
  const std::string home = HomePath();
  if (home.empty())
    return {};
  DirFd homeFd = OpenDirectory(AT_FDCWD, "", home, 0, SafeParent);
  if (!homeFd)
    return {};
  mkdirat(homeFd.Fd(), ".cache", 0700);
  DirFd cache = OpenDirectory(homeFd.Fd(), home, ".cache", 0, SafeParent);
  if (!cache)
    return {};
  mkdirat(cache.Fd(), "quorix", 0700);
  return OpenDirectory(cache.Fd(), cache.Path(), "quorix", O_NOFOLLOW, MadePrivate);
}

// $TMPDIR/quorix-<uid> (or /tmp's): only where the home cannot be used, as anyone may make
// that name first.
DirFd TemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  const std::string name = "quorix-" + std::to_string(geteuid());
  const int baseFd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (baseFd < 0)
    return {};
  mkdirat(baseFd, name.c_str(), 0700);
  DirFd dir = OpenDirectory(baseFd, base, name, O_NOFOLLOW, MadePrivate);
  close(baseFd);
  return dir;
}

// The lock file in `dir`, made anew if what has that name cannot be locked (a directory, a
// link, a pipe, a file we may not open): the directory is ours alone, so whatever is there is
// ours to replace.
int OpenLockFile(const DirFd& dir) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = openat(dir.Fd(), gLockName.c_str(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd >= 0) {
      if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return fd;
      close(fd);
    }
    if (fstatat(dir.Fd(), gLockName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    // A file of ours without read permission: another copy may hold its lock, so keep the file.
    if (S_ISREG(info.st_mode) && Mine(info) && (info.st_mode & S_IRUSR) == 0) {
      fchmodat(dir.Fd(), gLockName.c_str(), 0600, 0);
      continue;
    }
    if (unlinkat(dir.Fd(), gLockName.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) != 0)
      return -1;
  }
  return -1;
}

// The places in the order they are tried. A place is skipped only for what its owner alone
// could have done to it, so every copy of ours skips the same ones.
template <typename Visit>
void ForEachLockPlace(Visit visit) {
  for (DirFd (*place)() : {RuntimeDirectory, HomeDirectory, TemporaryDirectory}) {
    DirFd dir = place();
    if (dir && visit(dir))
      return;
  }
}

}  // namespace

void SetInstanceName(std::string name) {
  gLockName = std::move(name) + ".lock";
}

std::string InstanceLockDirectory() {
  std::string path;
  ForEachLockPlace([&](const DirFd& dir) {
    const int fd = OpenLockFile(dir);
    if (fd < 0)
      return false;
    close(fd);
    path = dir.Path();
    return true;
  });
  return path;
}

bool PreviousInstanceRunning() {
  if (gLockFd >= 0)
    return false;
  bool held = false;
  // Without any usable place we cannot tell; running is better than refusing to.
  ForEachLockPlace([&](const DirFd& dir) {
    const int fd = OpenLockFile(dir);
    if (fd < 0)
      return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      held = errno == EWOULDBLOCK;
      close(fd);
      return held;
    }
    gLockFd = fd;  // kept open for the life of the process
    return true;
  });
  return held;
}
