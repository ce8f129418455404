#include "platform/core/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Seconds from the first signal to the forced end.
constexpr unsigned kGraceSeconds = 1;

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gSignal = 0;
volatile sig_atomic_t gEndBySignal = 0;
volatile sig_atomic_t gStartWatched = 0;
int gPipeError = 0;

extern "C" void OnTerminationSignal(int signal) {
  const int saved = errno;
  if (gSignal == 0) {
    gSignal = signal;
    alarm(kGraceSeconds);
  }
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

// The loop did not get the program out in time: end it as it would have ended.
extern "C" void OnGraceExpired(int) {
  const int signal = gSignal;
  if (signal == 0 && gStartWatched) {
    static const char kLine[] = "quorix: cannot start: the toolkit does not come up\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(1);
  }
  if (signal != 0 && gEndBySignal)
    EndBySignal(signal);
  _exit(0);
}

}  // namespace

void InstallTerminationHandling() {
  if (gPipe[0] >= 0)
    return;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipeError = errno;
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  gPipeError = 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnGraceExpired;
  sigaction(SIGALRM, &action, nullptr);
  action.sa_handler = OnTerminationSignal;
  // A second signal while the first is handled would only write another byte: keep them apart.
  sigset_t open;
  sigemptyset(&open);
  for (int signal : kTerminationSignals) {
    sigaddset(&action.sa_mask, signal);
    sigaddset(&open, signal);
  }
  for (int signal : kTerminationSignals)
    sigaction(signal, &action, nullptr);
  sigaddset(&open, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &open, nullptr);
}

void WatchStart(unsigned seconds) {
  // Kept apart from a signal's arrival, whose alarm must not be stopped or moved.
  sigset_t signals, old;
  sigemptyset(&signals);
  for (int signal : kTerminationSignals)
    sigaddset(&signals, signal);
  sigprocmask(SIG_BLOCK, &signals, &old);
  if (gSignal == 0) {
    gStartWatched = seconds != 0;
    alarm(seconds);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

int TerminationHandlingError() {
  return gPipeError;
}

void SetTerminationEnd(TerminationEnd end) {
  gEndBySignal = end == TerminationEnd::BySignal ? 1 : 0;
}

int TerminationPipe() {
  return gPipe[0];
}

void DrainTerminationPipe() {
  if (gPipe[0] < 0)
    return;
  char buffer[64];
  while (read(gPipe[0], buffer, sizeof buffer) > 0) {
  }
}

int TerminationSignal() {
  return gSignal;
}

void ForgetTerminationSignal() {
  alarm(0);
  gSignal = 0;
  DrainTerminationPipe();
}

void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}
