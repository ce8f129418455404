// Rewriting a file when the write does not run alone: killed at any of its system calls (by
// strace, which delivers SIGKILL on entering one), and two users updating one file in place at
// once. Either way the file must hold a whole text, and the next write must leave no trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/file_replace.h"
#include "platform/core/profile.h"
#include "platform/file_fixture.h"

namespace {

using FileReplaceInterruptedTest = TempDirTest;

constexpr size_t kLimit = 1000;

// The text as the next write sees it: without the blank lines that an in-place update pads with.
std::string Settled(std::string text) {
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0)
    text.pop_back();
  return text;
}

bool HasStrace() {
  return system("strace -V >/dev/null 2>&1") == 0;
}

// Whether `pid` gets the tracer attached; polled for, with a bound, until the tracer gives up.
bool WaitForTracer(pid_t pid, pid_t tracer) {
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
// ended with, as FinishChild does.
int RunTraced(const std::function<bool()>& write, bool asNobody,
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

// How often the write makes each system call, from strace's log of it.
std::map<std::string, int> SystemCallsOf(const std::string& log) {
  std::map<std::string, int> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t paren = line.find('(');
    if (paren == std::string::npos || line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0)
      continue;
    ++calls[line.substr(0, paren)];
  }
  return calls;
}

TEST_F(FileReplaceInterruptedTest, AKillAtAnySystemCallLeavesTheOldOrTheNewText) {
  if (!HasStrace())
    GTEST_SKIP() << "strace is needed to kill the write at each of its system calls";
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's runtime makes system calls of its own, not the same from run to run, so the
  // n-th call of one run is not the n-th of the next: the main build sweeps them.
  GTEST_SKIP() << "the kill points are counted in the build without sanitizers";
#endif
  const bool root = geteuid() == 0;
  const std::string folder = Path("settings");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/quorix.ini";
  const std::string shortText = "[Quorix]\nDelay=1\n";
  const std::string longText = "[Quorix]\nNumber=12\nLength=40\nDelay=200\nThick=2\nAllDraw=1\n";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    bool inPlace;  // the folder takes no new file
  } cases[] = {
      {"in place, grows", shortText, longText, true},
      {"in place, shrinks", longText, shortText, true},
      {"in place, same length", shortText, "[Quorix]\nDelay=9\n", true},
      {"replaced", shortText, longText, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As root the writer is the unprivileged user, in root's folder; else the folder is ours,
    // read-only.
    const bool asNobody = c.inPlace && root;
    const auto reset = [&] {
      chmod(folder.c_str(), 0755);
      std::filesystem::remove_all(folder);
      std::filesystem::create_directory(folder);
      WriteBytes(path, c.before);
      chmod(path.c_str(), 0666);
      if (c.inPlace && !root)
        chmod(folder.c_str(), 0555);
    };
    const std::string after = c.after;
    const auto write = [&] { return RewriteFile(path, kLimit, [&](auto) { return after; }); };

    reset();
    const std::string log = Path("calls.log");
    const int traced = RunTraced(write, asNobody, {"-o", log});
    if (traced == -1)
      GTEST_SKIP() << "strace may not trace here";
    ASSERT_EQ(traced, 0);
    ASSERT_EQ(ReadBytes(path), c.after);
    const std::map<std::string, int> calls = SystemCallsOf(log);
    int points = 0;
    for (const auto& [call, count] : calls) {
      // The allocator's calls come and go from run to run (an arena grows once, or not), and
      // change no file: the sweep is over the file system's.
      if (call == "brk" || call == "mmap" || call == "munmap" || call == "mprotect" ||
          call == "madvise" || call == "mremap")
        continue;
      for (int nth = 1; nth <= count; ++nth) {
        SCOPED_TRACE(call + " #" + std::to_string(nth));
        const std::string inject = "inject=" + call + ":signal=KILL:when=" + std::to_string(nth);
        // On a loaded machine strace now and then fails to attach in time; the write then ran
        // untraced, so the file is set back and the run made again.
        int killed = -1;
        for (int attempt = 0; attempt < 3 && killed == -1; ++attempt) {
          reset();
          killed = RunTraced(write, asNobody, {"-o", "/dev/null", "-e", inject});
        }
        ASSERT_EQ(killed, 128 + SIGKILL);
        ++points;
        const std::string left = ReadBytes(path);
        EXPECT_EQ(left.find('\0'), std::string::npos);
        const std::string settled = Settled(left);
        EXPECT_TRUE(settled == c.before || settled == c.after) << left;
        // The next write takes up what is there, without the padding, and whatever temporary
        // file the killed one left.
        EXPECT_EQ(
            RunInChild(
                [&] {
                  return RewriteFile(path, kLimit, [](auto text) { return std::string(text); }) ? 0
                                                                                                : 1;
                },
                asNobody),
            0);
        EXPECT_EQ(ReadBytes(path), settled);
        EXPECT_EQ(Names(folder), std::set<std::string>{"quorix.ini"});
      }
    }
    EXPECT_GE(points, 10) << "the write was killed at too few points to show anything";
  }
  chmod(folder.c_str(), 0755);
}

TEST_F(FileReplaceInterruptedTest, TwoUsersUpdatingInPlaceAtOnceEachLeaveAWholeFile) {
  // As root, two unprivileged users in root's folder; else two processes of ours in a read-only
  // folder of ours. Either way the folder takes no new file, so both update in place.
  const bool root = geteuid() == 0;
  const std::string folder = Path("shared");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/quorix.ini";
  WriteBytes(path, "[Quorix]\n");
  chmod(path.c_str(), 0666);
  if (!root)
    chmod(folder.c_str(), 0555);
  constexpr int kSaves = 1000;
  // Each writes its own key, its value growing and shrinking, so that the file does too.
  const auto valueOf = [](int save) { return std::string(save % 37, '7') + std::to_string(save); };
  const auto saver = [&](const char* key) {
    return [&, key] {
      for (int save = 0; save < kSaves; ++save) {
        if (!WriteProfileString(path, "Quorix", key, valueOf(save)))
          return 1;
      }
      return 0;
    };
  };
  const std::optional<uid_t> first = root ? std::optional<uid_t>(kNobody) : std::nullopt;
  const std::optional<uid_t> second = root ? std::optional<uid_t>(kNobody - 1) : std::nullopt;
  const pid_t a = StartChild(saver("A"), first);
  const pid_t b = StartChild(saver("B"), second);
  EXPECT_EQ(FinishChild(a), 0);
  EXPECT_EQ(FinishChild(b), 0);
  chmod(folder.c_str(), 0755);

  // No save lost another's: both last values are there, in a file of nothing else.
  const std::string last = valueOf(kSaves - 1);
  const std::string text = ReadBytes(path);
  EXPECT_TRUE(text == "[Quorix]\nA=" + last + "\nB=" + last + "\n" ||
              text == "[Quorix]\nB=" + last + "\nA=" + last + "\n")
      << text;
  EXPECT_EQ(Names(folder), std::set<std::string>{"quorix.ini"});
}

}  // namespace
