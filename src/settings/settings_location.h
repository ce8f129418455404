// Which settings file a run reads and which one the dialog saves to.
//
// Beside the program (SettingsPathFor its path) as long as the user may write there: the
// program's folder is writable, or a quorix.ini in it is. Otherwise the program is a shared install
// (/usr/bin, an administrator's /usr/local/bin, C:\Program Files) and each user has a settings file
// of their own (UserSettingsFile): there the user's file is read while it is a readable file, else
// the one beside the program (the administrator's defaults); the dialog saves to the user's file,
// making its folders first (for the user alone).
#pragma once

#include <functional>
#include <optional>
#include <string>

// The settings file for a program file: its extension replaced by ".ini", or ".ini" appended.
// Empty for an empty name.
std::string SettingsPathFor(const std::string& moduleFileName);

struct SettingsFiles {
  SettingsFiles() = default;
  // One file both read and saved: beside the program, or a test's own.
  SettingsFiles(std::string path) : Read(path), Save(std::move(path)) {}  // NOLINT: implicit

  std::string Read;         // what the saver and the dialog read; empty: the defaults
  std::string Save;         // where the dialog saves; empty: every save is refused
  bool MakeFolder = false;  // Save's folder may be missing and is made by the save
};

// The decision for a program at `programPath`, from the file system as it is now. `userFile` is
// the user's own settings file (UserSettingsFile); empty means there is no user's folder, and a
// shared install keeps the file beside the program (whose saves are refused).
SettingsFiles LocateSettings(const std::string& programPath, const std::string& userFile);
// The same for this run: its own program path and its user's file.
SettingsFiles CurrentSettingsFiles();

// An environment variable's value, nullopt when it is unset.
using EnvironmentVariable = std::function<std::optional<std::string>(const std::string& name)>;
// The user's own settings file, by the system's rule (one file per system), from the environment:
// - POSIX: $XDG_CONFIG_HOME/quorix/quorix.ini, or $HOME/.config/quorix/quorix.ini when that
//   variable is unset, empty or not an absolute path; empty when HOME is not absolute either.
// - Windows: %APPDATA%\Quorix\quorix.ini, empty when APPDATA is not an absolute path.
std::string UserSettingsFile(const EnvironmentVariable& variable);
// The same for this run: its environment (on POSIX, the password database's home folder when
// $HOME is unusable).
std::string CurrentUserSettingsFile();

// SaveSettings(files.Save, ...), after making the user's folder when files.MakeFolder. A folder
// that cannot be made (a file or a dangling link in its place, a parent it may not write) is a
// refused save: std::runtime_error("<files.Save> に書き込めません"), and nothing is written.
struct Settings;
void SaveSettings(const SettingsFiles& files, const Settings& settings);
