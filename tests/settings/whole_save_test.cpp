// A save is one change of the settings file: two saves at once leave one of them, a reader
// beside them reads the old settings or one save's, a save killed at any of its system calls
// leaves the old settings or the new ones, and a save refused part-way leaves the file as it was.
// Each on a file that is replaced, and on one updated in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/file_fixture.h"
#include "platform/traced_child.h"
#include "settings/settings.h"
#include "settings/settings_cases.h"

namespace {

using WholeSaveTest = TempDirTest;

auto Values(const Settings& s) {
  return std::make_tuple(s.Number, s.Length, s.Delay, s.Thick, s.AllDraw);
}

// The old file holds two of the keys among lines of its own, so that the first save adds keys;
// the two saves differ in every key and in the length of most, so that the file grows and
// shrinks as they take turns.
const std::string kOldText = "; mine\r\n[Quorix]\r\nDelay=50\r\nNumber=5\r\n[Other]\r\nA=1\r\n";
const Settings kOld = Make(5, 10, 50, 1, false);
const Settings kFirst = Make(3, 40, 7, 2, true);
const Settings kSecond = Make(29, 2, 101, 3, false);

// The settings file, in a folder that takes a new file (so a save replaces it) or in one that
// takes none (so a save updates it in place): as root the savers are then the unprivileged user
// in root's folder, else the folder is ours, read-only.
class SettingsPlace {
 public:
  SettingsPlace(const std::string& folder, bool inPlace)
      : folder_(folder), path_(folder + "/quorix.ini"), inPlace_(inPlace) {}

  const std::string& Path() const { return path_; }
  bool AsNobody() const { return inPlace_ && geteuid() == 0; }

  // Sets the file to `text` (nullopt: no file), ready for the savers.
  void Reset(const std::optional<std::string>& text) const {
    chmod(folder_.c_str(), 0755);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
    if (text) {
      WriteBytes(path_, *text);
      chmod(path_.c_str(), 0666);
    } else if (inPlace_) {
      ADD_FAILURE() << "an update in place needs a file";
    }
    if (inPlace_ && geteuid() != 0)
      chmod(folder_.c_str(), 0555);
  }

  // What saving `settings` alone makes of `text`, done in a scratch folder.
  std::string SavedAlone(const std::optional<std::string>& text, const Settings& settings) const {
    const std::string scratch = folder_ + ".alone";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directory(scratch);
    if (text)
      WriteBytes(scratch + "/quorix.ini", *text);
    SaveSettings(scratch + "/quorix.ini", settings);
    const std::string saved = ReadBytes(scratch + "/quorix.ini");
    std::filesystem::remove_all(scratch);
    return saved;
  }

  // The folder's names, to see that no temporary file is left.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }
  void Release() const { chmod(folder_.c_str(), 0755); }

 private:
  std::string folder_;
  std::string path_;
  bool inPlace_;
};

// A saver in a child process: `saves` saves of `settings`, started when the parent closes the
// write end of the pipe `start` (so that both savers start at once); ends with 1 when a save was
// refused.
pid_t StartSaver(const SettingsPlace& place, const Settings& settings, int saves,
                 const int start[2]) {
  return StartChild(
      [&, saves, start] {
        close(start[1]);
        char ignored;
        (void)read(start[0], &ignored, 1);
        for (int save = 0; save < saves; ++save) {
          try {
            SaveSettings(place.Path(), settings);
          } catch (const std::runtime_error&) {
            return 1;
          }
        }
        return 0;
      },
      place.AsNobody() ? std::optional<uid_t>(kNobody) : std::nullopt);
}

TEST_F(WholeSaveTest, SavesAtOnceAndReadsBesideThemSeeOnlyWholeSaves) {
  struct Case {
    const char* name;
    bool inPlace;
  } cases[] = {{"replaced", false}, {"in place", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPlace place(Path("settings"), c.inPlace);
    const std::string first = place.SavedAlone(kOldText, kFirst);
    const std::string second = place.SavedAlone(kOldText, kSecond);

    // Two saves at once, many times over: the file ends as one of them left it.
    constexpr int kRounds = 100;
    int mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
      place.Reset(kOldText);
      int start[2];
      ASSERT_EQ(pipe(start), 0);
      const pid_t a = StartSaver(place, kFirst, 1, start);
      const pid_t b = StartSaver(place, kSecond, 1, start);
      close(start[0]);
      close(start[1]);
      EXPECT_EQ(FinishChild(a), 0);
      EXPECT_EQ(FinishChild(b), 0);
      const std::string left = ReadBytes(place.Path());
      if (left != first && left != second)
        ++mixed;
      EXPECT_EQ(place.Names(), std::set<std::string>{"quorix.ini"});
    }
    EXPECT_EQ(mixed, 0) << mixed << " of " << kRounds << " pairs of saves left a mix";

    // A reader beside two savers that take turns: each load is the old settings or one save's.
    place.Reset(kOldText);
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    constexpr int kSaves = 300;
    const pid_t a = StartSaver(place, kFirst, kSaves, start);
    const pid_t b = StartSaver(place, kSecond, kSaves, start);
    close(start[0]);
    close(start[1]);
    int reads = 0;
    int mixedReads = 0;
    for (int ended = 0; ended < 2;) {
      const auto values = Values(LoadSaverSettings(place.Path()));
      ++reads;
      if (values != Values(kOld) && values != Values(kFirst) && values != Values(kSecond))
        ++mixedReads;
      for (const pid_t saver : {a, b}) {
        int status = 0;
        if (waitpid(saver, &status, WNOHANG) == saver) {
          ++ended;
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
      }
    }
    EXPECT_EQ(mixedReads, 0) << mixedReads << " of " << reads << " reads found a mix";
    const std::string left = ReadBytes(place.Path());
    EXPECT_TRUE(left == first || left == second) << left;
    place.Release();
  }
}

TEST_F(WholeSaveTest, ASaveKilledAtAnySystemCallLeavesTheOldSettingsOrTheNew) {
  if (!HasStrace())
    GTEST_SKIP() << "strace is needed to kill the save at each of its system calls";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the kill points are counted in the build without sanitizers";
#endif
  struct Case {
    const char* name;
    std::optional<std::string> before;
    bool inPlace;
  } cases[] = {
      {"replaced", kOldText, false},
      {"new file", std::nullopt, false},
      {"in place", kOldText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPlace place(Path("settings"), c.inPlace);
    const std::string after = place.SavedAlone(c.before, kFirst);
    const Settings old = c.before ? kOld : Settings();
    const auto save = [&] {
      try {
        SaveSettings(place.Path(), kFirst);
        return true;
      } catch (const std::runtime_error&) {
        return false;
      }
    };
    const int points = KillAtEverySystemCall(
        save, place.AsNobody(), Path("calls.log"), [&] { place.Reset(c.before); },
        [&](const std::string& point) {
          std::string left = ReadBytes(place.Path());
          if (point.empty()) {
            EXPECT_EQ(left, after);
            return;
          }
          const auto values = Values(LoadSaverSettings(place.Path()));
          EXPECT_TRUE(values == Values(old) || values == Values(kFirst)) << left;
          // An update in place may leave blank lines at the end, which the next save drops.
          while (left.size() >= 2 && left.compare(left.size() - 2, 2, "\n\n") == 0)
            left.pop_back();
          EXPECT_TRUE(left == c.before.value_or("") || left == after) << left;
          // The next save finds what is there and leaves nothing of the killed one.
          EXPECT_EQ(RunInChild(
                        [&] {
                          try {
                            SaveSettings(place.Path(), kSecond);
                            return 0;
                          } catch (const std::runtime_error&) {
                            return 1;
                          }
                        },
                        place.AsNobody()),
                    0);
          EXPECT_EQ(Values(LoadSaverSettings(place.Path())), Values(kSecond));
          EXPECT_EQ(place.Names(), std::set<std::string>{"quorix.ini"});
        });
    place.Release();
    if (points == -1)
      GTEST_SKIP() << "strace may not trace here";
    EXPECT_GE(points, 10) << "the save was killed at too few points to show anything";
  }
}

TEST_F(WholeSaveTest, ASaveRefusedPartWayWritesNoKey) {
  // The file may grow by a few bytes, enough for the first key of a save but not for all five.
  struct Case {
    const char* name;
    std::optional<std::string> before;
    bool inPlace;
  } cases[] = {
      {"replaced", kOldText, false},
      {"new file", std::nullopt, false},
      {"in place", kOldText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPlace place(Path("settings"), c.inPlace);
    place.Reset(c.before);
    const std::string path = place.Path();
    const rlim_t room = c.before.value_or("").size() + std::string("[Quorix]\nNumber=3\n").size();
    ASSERT_LT(room, place.SavedAlone(c.before, kFirst).size());
    const int code = RunInChild(
        [&] {
          FileSizeLimit limit(room);
          try {
            SaveSettings(path, kFirst);
          } catch (const std::runtime_error& error) {
            return std::string(error.what()) == path + " に書き込めません" ? 0 : 2;
          }
          return 1;
        },
        place.AsNobody());
    EXPECT_EQ(code, 0);
    if (c.before) {
      EXPECT_EQ(ReadBytes(path), *c.before);
    }
    EXPECT_EQ(place.Names(),
              c.before ? std::set<std::string>{"quorix.ini"} : std::set<std::string>{});
    place.Release();
  }
}

}  // namespace
