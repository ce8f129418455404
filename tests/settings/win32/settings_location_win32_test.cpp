// Where a Windows run keeps its settings: beside quorix.scr where the user may write there (a
// portable folder), else %APPDATA%\Quorix\quorix.ini, read before the administrator's file
// beside the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/core/executable_path.h"
#include "platform/core/win32/wide.h"
#include "platform/temp_dir.h"
#include "settings/settings.h"
#include "settings/settings_cases.h"
#include "settings/settings_folder.h"
#include "settings/settings_location.h"

namespace {

using SettingsLocationWin32Test = TempDirTest;

// A relative APPDATA gives an empty path, since the file would otherwise move with the working
// folder. C: and C:AppData depend on the drive's current folder and \AppData on the current drive,
// so they count as relative too. A closing backslash is not doubled, and forward slashes inside
// the value stay as they are.
TEST(UserSettingsFile, IsInTheRoamingApplicationDataWhenThatIsAnAbsolutePath) {
  struct Case {
    std::optional<std::string> appData;
    std::string expected;
  } cases[] = {
      {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\Quorix\\quorix.ini"},
      {"C:\\Users\\u\\AppData\\Roaming\\", "C:\\Users\\u\\AppData\\Roaming\\Quorix\\quorix.ini"},
      {"D:/profiles/u", "D:/profiles/u\\Quorix\\quorix.ini"},
      {"D:\\", "D:\\Quorix\\quorix.ini"},
      {"\\\\server\\profiles\\u", "\\\\server\\profiles\\u\\Quorix\\quorix.ini"},
      {"C:\\Users\\ユーザー\\AppData\\Roaming",
       "C:\\Users\\ユーザー\\AppData\\Roaming\\Quorix\\quorix.ini"},
      {std::nullopt, ""},
      {"", ""},
      {"AppData\\Roaming", ""},
      {"C:", ""},
      {"C:AppData", ""},
      {"\\AppData", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appData.value_or("(unset)"));
    // The lookup is passed in, so the cases run without touching the real environment; it answers
    // to APPDATA alone, and asking for another name would give an empty path.
    EXPECT_EQ(UserSettingsFile([&](const std::string& name) {
                return name == "APPDATA" ? c.appData : std::nullopt;
              }),
              c.expected);
  }
}

TEST(UserSettingsFile, ThisRunsIsFromItsEnvironmentInUtf8) {
  wchar_t appData[1024];
  // When the value fits, the returned length leaves out the closing zero, so it is exactly the
  // count the wide string below needs; 0 means that the variable is not set.
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", appData, 1024);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(CurrentUserSettingsFile(),
            *Narrow(std::wstring(appData, length)) + "\\Quorix\\quorix.ini");
  EXPECT_EQ(CurrentSettingsFiles().Save, SettingsPathFor(ExecutablePath()));  // a build folder
}

// A root keeps its closing backslash, because C: without it means the drive's current folder; for
// the same reason C:quorix.ini gives C: and not C:\. A share counts as a root as well, and a bare
// file name lies in the current folder, written as a dot.
TEST(SettingsFolder, FolderOfKeepsRootsWhole) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Program Files\\Quorix\\quorix.ini", "C:\\Program Files\\Quorix"},
      {"C:\\quorix.ini", "C:\\"},
      {"C:\\", "C:\\"},
      {"C:quorix.ini", "C:"},
      {"C:/a/quorix.ini", "C:/a"},
      {"\\\\server\\share\\quorix.ini", "\\\\server\\share\\"},
      {"\\\\server\\share\\a\\quorix.ini", "\\\\server\\share\\a"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"quorix.ini", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOf(c.path), c.folder);
  }
}

TEST_F(SettingsLocationWin32Test, BesideTheProgramUnlessTheUserMayNotWriteThere) {
  // Wine gives every folder to its user: a program whose folder takes no file is one whose
  // folder is gone, and a read-only quorix.ini is one whose attribute says so.
  enum class Beside { None, ReadOnly, Writable };
  // Read and Save are chosen separately. With a shared program folder and no file of the user's
  // yet, settings are read beside the program but saved to the user's file, which later reads then
  // find.
  enum class Where { Beside, User };
  struct Case {
    const char* name;
    bool folderThere;
    Beside beside;
    bool userFile;
    bool appData;
    Where read;
    Where save;
  } cases[] = {
      {"a portable folder", true, Beside::None, false, true, Where::Beside, Where::Beside},
      {"a portable folder, a user's file too", true, Beside::Writable, true, true, Where::Beside,
       Where::Beside},
      {"a read-only file in a portable folder", true, Beside::ReadOnly, true, true, Where::Beside,
       Where::Beside},
      {"shared, nothing anywhere", false, Beside::None, false, true, Where::Beside, Where::User},
      {"shared, the user's file", false, Beside::None, true, true, Where::User, Where::User},
      {"shared, no APPDATA", false, Beside::None, true, false, Where::Beside, Where::Beside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so no file or attribute of the row before can decide
    // this one.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "AppData");
    if (c.folderThere)
      std::filesystem::create_directories(dir_ / "bin");
    // The program file is never created; only its path is used, to find the folder beside it.
    const std::string program = Path("bin\\quorix.scr");
    const std::string beside = Path("bin\\quorix.ini");
    const std::string user = Path("AppData\\Quorix\\quorix.ini");
    if (c.beside != Beside::None) {
      WriteBytes(beside, "[Quorix]\r\n");
      if (c.beside == Beside::ReadOnly)
        SetFileAttributesW(Widen(beside)->c_str(), FILE_ATTRIBUTE_READONLY);
    }
    if (c.userFile) {
      std::filesystem::create_directories(dir_ / "AppData" / "Quorix");
      WriteBytes(user, "[Quorix]\r\n");
    }
    const std::string appData = Path("AppData");
    // Without APPDATA the second argument is empty, so the place beside the program is used for
    // both reading and saving, even though a user's file exists on disk.
    const SettingsFiles files =
        LocateSettings(program, UserSettingsFile([&](const std::string&) {
                         return c.appData ? std::optional<std::string>(appData) : std::nullopt;
                       }));
    EXPECT_EQ(files.Read, c.read == Where::Beside ? beside : user);
    EXPECT_EQ(files.Save, c.save == Where::Beside ? beside : user);
    // The folder is to be made only for the user's file, as nothing else promises that Quorix
    // exists under AppData.
    EXPECT_EQ(files.MakeFolder, c.save == Where::User);
    if (c.beside == Beside::ReadOnly) {
      // The file itself takes no writing, yet Save still names it: a folder that takes files
      // decides the place, and not the attribute of the file.
      EXPECT_FALSE(MayWrite(beside));
      // The attribute is cleared because a read-only file can make the remove_all of a later run
      // through the loop fail.
      SetFileAttributesW(Widen(beside)->c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
}

TEST_F(SettingsLocationWin32Test, SaveMakesTheUsersFolderOrRefusesLosingNothing) {
  const std::string folder = Path("AppData\\Quorix");
  SettingsFiles files;
  // This test has made neither AppData nor Quorix, so the save has to create both levels before it
  // can write.
  files.Read = files.Save = folder + "\\quorix.ini";
  files.MakeFolder = true;
  SaveSettings(files, kDefaults);
  EXPECT_EQ(ReadBytes(files.Save),
            NewFileText("[Quorix]\nNumber=15\nLength=10\nDelay=30\nThick=1\nAllDraw=0\n"));
  // A file where the folder should be: the save is refused and the file stays.
  WriteBytes(Path("blocked"), "mine");
  // Only Save changes, and MakeFolder is still set, so the attempt fails at creating a folder
  // below a file.
  files.Save = Path("blocked\\Quorix\\quorix.ini");
  try {
    SaveSettings(files, kDefaults);
    ADD_FAILURE() << "saved";
  } catch (const std::runtime_error& error) {
    // The message names the settings file and not the folder that could not be made.
    EXPECT_EQ(std::string(error.what()), files.Save + " に書き込めません");
  }
  EXPECT_EQ(ReadBytes(Path("blocked")), "mine");
}

}  // namespace
