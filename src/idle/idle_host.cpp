#include "idle/idle_host.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorix::idle {

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

IdleHost::IdleHost(HostOptions options, std::function<bool()> inhibited)
    : options_(std::move(options)), inhibited_(std::move(inhibited)) {}

void IdleHost::Idled(size_t stage) {
  if (stage == 0) {
    if (saver_ || locker_)
      return;
    if (inhibited_()) {
      // Held back: asked again each idle time while the user stays away.
      waitingOnInhibitor_ = true;
      askAgainAt_ = MonotonicMs() + options_.saverMs;
      return;
    }
    StartSaver();
    return;
  }
  if (options_.lockMs == 0 || locker_ || waitingOnInhibitor_)
    return;
  // The locker takes the saver's place: on X a saver's grabs would keep it from locking.
  StopSaver();
  char sh[] = "/bin/sh", dashC[] = "-c";
  std::string command = options_.lockCommand;
  char* argv[] = {sh, dashC, command.data(), nullptr};
  locker_ = Spawn("/bin/sh", argv, false);
}

void IdleHost::Resumed() {
  waitingOnInhibitor_ = false;
}

int IdleHost::TimeoutMs() const {
  if (!waitingOnInhibitor_)
    return -1;
  return int(std::max<int64_t>(0, askAgainAt_ - MonotonicMs()));
}

void IdleHost::OnTimeout() {
  if (!waitingOnInhibitor_ || MonotonicMs() < askAgainAt_)
    return;
  if (inhibited_()) {
    askAgainAt_ = MonotonicMs() + options_.saverMs;
    return;
  }
  waitingOnInhibitor_ = false;
  if (!saver_ && !locker_)
    StartSaver();
}

bool IdleHost::Reap() {
  bool any = false;
  int status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    if (pid == saver_)
      saver_ = 0;
    if (pid == locker_)
      locker_ = 0;
    any = true;
  }
  return any;
}

void IdleHost::Stop() {
  StopSaver();
}

void IdleHost::StartSaver() {
  char slashS[] = "/s";
  if (!options_.saverPath.empty()) {
    std::string path = options_.saverPath;
    char* argv[] = {path.data(), slashS, nullptr};
    saver_ = Spawn(path.c_str(), argv, false);
  } else {
    char name[] = "quorix";
    char* argv[] = {name, slashS, nullptr};
    saver_ = Spawn("quorix", argv, true);
  }
}

// SIGTERM, and SIGKILL if it is still there after two seconds.
void IdleHost::StopSaver() {
  if (!saver_)
    return;
  kill(saver_, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(saver_, nullptr, WNOHANG) == saver_) {
      saver_ = 0;
      return;
    }
    usleep(10 * 1000);
  }
  kill(saver_, SIGKILL);
  waitpid(saver_, nullptr, 0);
  saver_ = 0;
}

pid_t IdleHost::Spawn(const char* path, char* const argv[], bool searchPath) {
  pid_t pid = fork();
  if (pid == 0) {
    // The child starts as a program of its own: no signals held back, none ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (searchPath)
      execvp(path, argv);
    else
      execv(path, argv);
    std::fprintf(stderr, "quorix-idle: cannot run %s: %s\n", path, std::strerror(errno));
    _exit(127);
  }
  if (pid < 0) {
    std::fprintf(stderr, "quorix-idle: cannot start %s: %s\n", path, std::strerror(errno));
    return 0;
  }
  return pid;
}

}  // namespace quorix::idle
