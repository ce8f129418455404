#include "platform/core/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Seconds from the first signal to the forced end.
constexpr unsigned kGraceSeconds = 1;

}  // namespace

// Everything the handlers and the loops share. A module that the program loads links its own
// copy of this file: it is handed the program's state, so that there is one for the process.
struct TerminationState {
  int Pipe[2] = {-1, -1};
  volatile sig_atomic_t Signal = 0;
  volatile sig_atomic_t EndBySignal = 0;
  volatile sig_atomic_t StartWatched = 0;
  int PipeError = 0;
};

namespace {

TerminationState gOwn;
TerminationState* gState = &gOwn;
// Handed another's state: the handlers are that program's, never installed from here.
bool gAdopted = false;

extern "C" void OnTerminationSignal(int signal) {
  const int saved = errno;
  if (gState->Signal == 0) {
    gState->Signal = signal;
    alarm(kGraceSeconds);
  }
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(gState->Pipe[1], &byte, 1);
  errno = saved;
}

// The loop did not get the program out in time: end it as it would have ended.
extern "C" void OnGraceExpired(int) {
  const int signal = gState->Signal;
  if (signal == 0 && gState->StartWatched) {
    static const char kLine[] = "quorix: cannot start: the toolkit does not come up\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(1);
  }
  if (signal != 0 && gState->EndBySignal)
    EndBySignal(signal);
  _exit(0);
}

}  // namespace

void InstallTerminationHandling() {
  if (gAdopted || gState->Pipe[0] >= 0)
    return;
  if (pipe2(gState->Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gState->PipeError = errno;
    gState->Pipe[0] = gState->Pipe[1] = -1;
    return;
  }
  gState->PipeError = 0;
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
  if (gState->Signal == 0) {
    gState->StartWatched = seconds != 0;
    alarm(seconds);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

TerminationState* SharedTerminationState() {
  return gState;
}

void AdoptTerminationState(TerminationState* state) {
  if (!state || state == gState)
    return;
  gState = state;
  gAdopted = true;
}

int TerminationHandlingError() {
  return gState->PipeError;
}

void SetTerminationEnd(TerminationEnd end) {
  gState->EndBySignal = end == TerminationEnd::BySignal ? 1 : 0;
}

int TerminationPipe() {
  return gState->Pipe[0];
}

void DrainTerminationPipe() {
  if (gState->Pipe[0] < 0)
    return;
  char buffer[64];
  while (read(gState->Pipe[0], buffer, sizeof buffer) > 0) {
  }
}

int TerminationSignal() {
  return gState->Signal;
}

void ForgetTerminationSignal() {
  alarm(0);
  gState->Signal = 0;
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
