// A child process run under strace: its system calls counted, or one of them made to kill it
// (strace delivers SIGKILL on entering the chosen call), to see what a write leaves when it is
// stopped at each point.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_fixture.h"

inline bool HasStrace() {
  return system("strace -V >/dev/null 2>&1") == 0;
}

// Whether `pid` gets the tracer attached; polled for, with a bound, until the tracer gives up.
inline bool WaitForTracer(pid_t pid, pid_t tracer) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && waitpid(tracer, nullptr, WNOHANG) == 0) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("TracerPid:", 0) == 0 && std::stoi(line.substr(10)) != 0)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Runs write in a child that stops before it, under strace attached with `options` from that
// point on (so that only the write's own system calls are counted), and gives what the child
// ended with, as FinishChild does; -1 when strace could not attach.
inline int RunTraced(const std::function<bool()>& write, bool asNobody,
                     const std::vector<std::string>& options) {
  const pid_t child = StartChild(
      [&] {
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
        raise(SIGSTOP);
        return write() ? 0 : 1;
      },
      asNobody ? std::optional<uid_t>(kNobody) : std::nullopt);
  int status = 0;
  if (child < 0 || waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))
    return -1;
  std::vector<std::string> arguments = {"strace", "-qq", "-p", std::to_string(child)};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const pid_t tracer = fork();
  if (tracer == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp("strace", argv.data());
    _exit(127);
  }
  const bool traced = WaitForTracer(child, tracer);
  kill(child, SIGCONT);
  const int code = FinishChild(child);
  if (traced)
    FinishChild(tracer);
  return traced ? code : -1;
}

// How often the write makes each system call, from strace's log of it. The allocator's calls
// come and go from run to run (an arena grows once, or not) and change no file, so they are left
// out: a sweep is over the file system's.
inline std::map<std::string, int> FileSystemCallsOf(const std::string& log) {
  std::map<std::string, int> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t paren = line.find('(');
    if (paren == std::string::npos || line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0)
      continue;
    const std::string call = line.substr(0, paren);
    if (call == "brk" || call == "mmap" || call == "munmap" || call == "mprotect" ||
        call == "madvise" || call == "mremap")
      continue;
    ++calls[call];
  }
  return calls;
}

// Runs write once traced, to count its calls, then once for each of them killed on entering
// it, after reset() each time. `check` looks at what each run left: "" names the whole run, and
// "call #n" the run killed there. Gives the number of kill points, or -1 when strace cannot
// trace here.
inline int KillAtEverySystemCall(const std::function<bool()>& write, bool asNobody,
                                 const std::string& log, const std::function<void()>& reset,
                                 const std::function<void(const std::string&)>& check) {
  reset();
  const int traced = RunTraced(write, asNobody, {"-o", log});
  if (traced == -1)
    return -1;
  EXPECT_EQ(traced, 0) << "the write failed untouched";
  check("");
  int points = 0;
  for (const auto& [call, count] : FileSystemCallsOf(log)) {
    for (int nth = 1; nth <= count; ++nth) {
      const std::string point = call + " #" + std::to_string(nth);
      SCOPED_TRACE(point);
      const std::string inject = "inject=" + call + ":signal=KILL:when=" + std::to_string(nth);
      // On a loaded machine strace now and then fails to attach in time; the write then ran
      // untraced, so the file is set back and the run made again.
      int killed = -1;
      for (int attempt = 0; attempt < 3 && killed == -1; ++attempt) {
        reset();
        killed = RunTraced(write, asNobody, {"-o", "/dev/null", "-e", inject});
      }
      EXPECT_EQ(killed, 128 + SIGKILL);
      ++points;
      check(point);
    }
  }
  return points;
}
