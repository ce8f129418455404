// Which settings file a run reads and which one the dialog saves to.
//
// Beside the program (SettingsPathFor its path) as long as the user may write there: the program's
// folder is writable, or a quorix.ini in it is. Otherwise the program is a shared install
// (/usr/bin, an administrator's /usr/local/bin) and each user's settings are
// $XDG_CONFIG_HOME/quorix/quorix.ini, or ~/.config/quorix/quorix.ini when the variable is unset,
// empty or not an absolute path. There the user's file is read while it is a readable file,
// else the one beside the program (the administrator's defaults); the dialog saves to the
// user's file, making its folders first (mode 700).
#pragma once

#include <string>

struct SettingsFiles {
  SettingsFiles() = default;
  // One file both read and saved: beside the program, or a test's own.
  SettingsFiles(std::string path) : Read(path), Save(std::move(path)) {}  // NOLINT: implicit

  std::string Read;         // what the saver and the dialog read; empty: the defaults
  std::string Save;         // where the dialog saves; empty: every save is refused
  bool MakeFolder = false;  // Save's folder may be missing and is made by the save
};

// The settings file for a program file: its extension replaced by ".ini", or ".ini" appended.
// Empty for an empty name.
std::string SettingsPathFor(const std::string& moduleFileName);

// The decision for a program at `programPath`, from the file system as it is now.
// `xdgConfigHome` and `home` are those variables' values, null when unset; a `home` that is not
// absolute means there is no user's folder, and a shared install keeps the file beside the
// program (whose saves are refused).
SettingsFiles LocateSettings(const std::string& programPath, const char* xdgConfigHome,
                             const char* home);
// The same for this run: its own program path, its environment, and the password database's
// home folder when $HOME is unusable.
SettingsFiles CurrentSettingsFiles();

// SaveSettings(files.Save, ...), after making the user's folder when files.MakeFolder. A folder
// that cannot be made (a file or a dangling link in its place, a parent it may not write) is a
// refused save: std::runtime_error("<files.Save> に書き込めません"), and nothing is written.
struct Settings;
void SaveSettings(const SettingsFiles& files, const Settings& settings);
