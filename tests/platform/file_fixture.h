// Files for tests on POSIX systems: a private temporary directory per test and whole-file reads
// and writes (temp_dir.h), a file-size limit, and children run as another user.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

// While it lives, no file of this process may grow beyond `bytes`: a write past that fails
// with EFBIG. Root is held to it as well, which makes it a way to refuse a write part-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_{};
};

// The unprivileged user that tests run as where root's rights would hide a refusal.
inline constexpr uid_t kNobody = 65534;

// Starts body in a child process and gives its pid; when asUser is set (which needs root), the
// child runs as that user with only `groups` for its groups. FinishChild waits for it and gives
// what it ended with: body's return value (0 for "all held", else the number of the step that
// did not), or 128 + the signal that killed it.
inline pid_t StartChild(const std::function<int()>& body, std::optional<uid_t> asUser = {},
                        const std::vector<gid_t>& groups = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (asUser &&
        (setgroups(groups.size(), groups.data()) != 0 ||
         setresgid(*asUser, *asUser, *asUser) != 0 || setresuid(*asUser, *asUser, *asUser) != 0))
      _exit(125);
    _exit(body());
  }
  return pid;
}

inline int FinishChild(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs body in a child process, as kNobody when asNobody (which needs root), and gives what the
// child ended with, as FinishChild does.
inline int RunInChild(const std::function<int()>& body, bool asNobody = false) {
  return FinishChild(StartChild(body, asNobody ? std::optional<uid_t>(kNobody) : std::nullopt));
}
