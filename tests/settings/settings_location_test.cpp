// Where a run reads its settings and where the dialog saves them: beside the program unless the
// user may not write there, else in the user's own folder, which the save makes.
#include "settings/settings_location.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/file_fixture.h"
#include "settings/settings.h"

namespace {

class SettingsLocationTest : public TempDirTest {
 protected:
  // Root may write anywhere, so as root the user is the unprivileged one, owning the fixture.
  int RunAsUser(const std::function<int()>& body) {
    const bool root = geteuid() == 0;
    if (root) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
        lchown(entry.path().c_str(), kNobody, kNobody);
      lchown(dir_.c_str(), kNobody, kNobody);
    }
    return RunInChild(body, root);
  }
  void MakeFile(const std::string& path, mode_t mode, const std::string& text = "[Quorix]\n") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, text);
    chmod(path.c_str(), mode);
  }
};

enum class Beside { None, ReadOnly, Writable };
enum class Where { Beside, Home, Xdg };

TEST_F(SettingsLocationTest, BesideTheProgramUnlessTheUserMayNotWriteThere) {
  struct Case {
    const char* name;
    bool folderWritable;
    Beside beside;
    const char* userFile;  // where a user's quorix.ini is put: "home", "xdg", "home-dir", ...
    const char* xdg;       // $XDG_CONFIG_HOME: "abs" is the fixture's folder, null unset
    const char* home;      // $HOME: "abs" is the fixture's folder
    Where read;
    Where save;
  } cases[] = {
      {"writable folder", true, Beside::None, nullptr, nullptr, "abs", Where::Beside,
       Where::Beside},
      {"writable folder, a user's file", true, Beside::ReadOnly, "home", nullptr, "abs",
       Where::Beside, Where::Beside},
      {"read-only folder, writable file", false, Beside::Writable, "home", nullptr, "abs",
       Where::Beside, Where::Beside},
      {"shared, nothing anywhere", false, Beside::None, nullptr, nullptr, "abs", Where::Beside,
       Where::Home},
      {"shared, the administrator's file", false, Beside::ReadOnly, nullptr, nullptr, "abs",
       Where::Beside, Where::Home},
      {"shared, the user's file", false, Beside::ReadOnly, "home", nullptr, "abs", Where::Home,
       Where::Home},
      {"shared, the user's file, none beside", false, Beside::None, "home", nullptr, "abs",
       Where::Home, Where::Home},
      {"shared, XDG_CONFIG_HOME set", false, Beside::ReadOnly, "xdg", "abs", "abs", Where::Xdg,
       Where::Xdg},
      {"shared, XDG_CONFIG_HOME set, file only in ~/.config", false, Beside::ReadOnly, "home",
       "abs", "abs", Where::Beside, Where::Xdg},
      {"shared, XDG_CONFIG_HOME empty", false, Beside::ReadOnly, "home", "", "abs", Where::Home,
       Where::Home},
      {"shared, XDG_CONFIG_HOME relative", false, Beside::ReadOnly, "home", "xdg", "abs",
       Where::Home, Where::Home},
      {"shared, the user's file is a folder", false, Beside::ReadOnly, "home-dir", nullptr, "abs",
       Where::Beside, Where::Home},
      {"shared, the user's file unreadable", false, Beside::ReadOnly, "home-000", nullptr, "abs",
       Where::Beside, Where::Home},
      {"shared, no usable home", false, Beside::ReadOnly, nullptr, nullptr, "home", Where::Beside,
       Where::Beside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "bin");
    const std::string program = Path("bin/quorix");
    const std::string beside = Path("bin/quorix.ini");
    const std::string home = Path("home/.config/quorix/quorix.ini");
    const std::string xdg = Path("xdg/quorix/quorix.ini");
    if (c.beside != Beside::None)
      MakeFile(beside, c.beside == Beside::Writable ? 0666 : 0444);
    if (c.userFile) {
      const std::string kind = c.userFile;
      const std::string& at = kind == "xdg" ? xdg : home;
      if (kind == "home-dir")
        std::filesystem::create_directories(at);
      else
        MakeFile(at, kind == "home-000" ? 0000 : 0600);
    }
    chmod(Path("bin").c_str(), c.folderWritable ? 0755 : 0555);
    const std::string xdgValue = c.xdg && std::string(c.xdg) == "abs" ? Path("xdg") : "";
    const char* xdgVar = !c.xdg ? nullptr : xdgValue.empty() ? c.xdg : xdgValue.c_str();
    const std::string homeValue = std::string(c.home) == "abs" ? Path("home") : c.home;
    auto pathOf = [&](Where w) {
      return w == Where::Beside ? beside : w == Where::Home ? home : xdg;
    };
    const std::string read = pathOf(c.read), save = pathOf(c.save);
    const bool makeFolder = c.save != Where::Beside;
    EXPECT_EQ(RunAsUser([&] {
                const SettingsFiles files = LocateSettings(
                    program, UserSettingsFile([&](const std::string& name) {
                      const char* value = name == "XDG_CONFIG_HOME" ? xdgVar
                                          : name == "HOME"          ? homeValue.c_str()
                                                                    : nullptr;
                      return value ? std::optional<std::string>(value) : std::nullopt;
                    }));
                if (files.Read == read && files.Save == save && files.MakeFolder == makeFolder)
                  return 0;
                std::fprintf(stderr, "read %s, save %s, make %d\n", files.Read.c_str(),
                             files.Save.c_str(), files.MakeFolder);
                return 1;
              }),
              0);
  }
}

TEST_F(SettingsLocationTest, NoProgramPathStaysNoFile) {
  const SettingsFiles files = LocateSettings("", "/home/u/.config/quorix/quorix.ini");
  EXPECT_EQ(files.Read, "");
  EXPECT_EQ(files.Save, "");
  EXPECT_FALSE(files.MakeFolder);
}

TEST_F(SettingsLocationTest, SaveMakesTheUsersFolderOrRefusesLosingNothing) {
  struct Case {
    const char* name;
    const char* folder;  // what is at ~/.config/quorix beforehand
    bool saved;
  } cases[] = {
      {"nothing, not even ~/.config", "none", true},
      {"an empty folder", "folder", true},
      {"a link to a folder elsewhere", "link-to-folder", true},
      {"a file", "file", false},
      {"a dangling link", "dangling-link", false},
      {"a read-only folder", "read-only", false},
      {"a full disk, a file there already", "full", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "home");
    const std::string kind = c.folder;
    const std::string folder = Path("home/.config/quorix");
    const std::string file = folder + "/quorix.ini";
    const std::string old = "[Quorix]\nNumber=7\n";
    if (kind != "none")
      std::filesystem::create_directories(Path("home/.config"));
    if (kind == "folder" || kind == "read-only" || kind == "full")
      std::filesystem::create_directory(folder);
    if (kind == "full")
      MakeFile(file, 0600, old);
    if (kind == "read-only")
      chmod(folder.c_str(), 0555);
    if (kind == "file")
      MakeFile(folder, 0600, old);
    if (kind == "link-to-folder") {
      std::filesystem::create_directory(Path("elsewhere"));
      std::filesystem::create_directory_symlink(Path("elsewhere"), folder);
    }
    if (kind == "dangling-link")
      std::filesystem::create_directory_symlink(Path("gone"), folder);
    SettingsFiles files;
    files.Read = files.Save = file;
    files.MakeFolder = true;
    Settings settings;
    settings.Number = 3;
    const int code = RunAsUser([&] {
      if (kind == "full") {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
      }
      try {
        SaveSettings(files, settings);
      } catch (const std::runtime_error& error) {
        return std::string(error.what()) == file + " に書き込めません" ? 2 : 3;
      }
      return 0;
    });
    EXPECT_EQ(code, c.saved ? 0 : 2);
    if (c.saved) {
      EXPECT_EQ(ReadBytes(file).rfind("[Quorix]\nNumber=3\n", 0), 0u);
      if (kind == "none") {
        struct stat info {};
        ASSERT_EQ(lstat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(lstat(Path("home/.config").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
      }
      if (kind == "link-to-folder") {
        EXPECT_TRUE(std::filesystem::is_symlink(folder));
      }
    } else if (kind == "file" || kind == "full") {
      EXPECT_EQ(ReadBytes(kind == "file" ? folder : file), old);
    } else if (kind == "dangling-link") {
      EXPECT_FALSE(std::filesystem::exists(Path("gone")));
    } else {
      EXPECT_TRUE(Names(folder).empty());
    }
  }
}

}  // namespace
