// Rewriting a file when the write does not run alone: killed at any of its system calls (by
// strace, which delivers SIGKILL on entering one), and two users updating one file in place at
// once. Either way the file must hold a whole text, and the next write must leave no trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/file_replace.h"
#include "platform/core/profile.h"
#include "platform/file_fixture.h"
#include "platform/traced_child.h"

namespace {

using FileReplaceInterruptedTest = TempDirTest;

constexpr size_t kLimit = 1000;

// The text as the next write sees it: without the blank lines that an in-place update pads with.
std::string Settled(std::string text) {
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0)
    text.pop_back();
  return text;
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

    const int points = KillAtEverySystemCall(
        write, asNobody, Path("calls.log"), reset, [&](const std::string& point) {
          const std::string left = ReadBytes(path);
          if (point.empty()) {
            EXPECT_EQ(left, c.after);
            return;
          }
          EXPECT_EQ(left.find('\0'), std::string::npos);
          const std::string settled = Settled(left);
          EXPECT_TRUE(settled == c.before || settled == c.after) << left;
          // The next write takes up what is there, without the padding, and whatever temporary
          // file the killed one left.
          EXPECT_EQ(RunInChild(
                        [&] {
                          return RewriteFile(path, kLimit,
                                             [](auto text) { return std::string(text); })
                                     ? 0
                                     : 1;
                        },
                        asNobody),
                    0);
          EXPECT_EQ(ReadBytes(path), settled);
          EXPECT_EQ(Names(folder), std::set<std::string>{"quorix.ini"});
        });
    if (points == -1)
      GTEST_SKIP() << "strace may not trace here";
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
