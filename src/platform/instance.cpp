#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A directory is private when it is a real directory (not a symlink), ours, and closed to
// group and others.
bool IsPrivateDirectory(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

int gLockFd = -1;

}  // namespace

std::string InstanceLockDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    if (IsPrivateDirectory(runtime))
      return runtime;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  std::string dir = base + "/quorix-" + std::to_string(geteuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return {};
  return IsPrivateDirectory(dir) ? dir : std::string();
}

bool PreviousInstanceRunning() {
  if (gLockFd >= 0)
    return false;
  const std::string dir = InstanceLockDirectory();
  // Without a safe place for the lock we cannot tell; running is better than refusing to.
  if (dir.empty())
    return false;
  const std::string path = dir + "/quorix.lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held;
  }
  gLockFd = fd;  // kept open for the life of the process
  return false;
}
