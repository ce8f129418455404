#include "settings/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/core/executable_path.h"
#include "settings/settings.h"

namespace {

// Lead bytes say how long a UTF-8 character is; a byte that does not start a well-formed
// sequence counts as one character, so a separator byte is never swallowed.
size_t CharacterLength(const std::string& text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                                                       : 1;
  if (at + length > text.size())
    return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
      return 1;
  }
  return length;
}

bool IsAbsolute(const char* path) {
  return path && path[0] == '/';
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool Writable(const std::string& path) {
  return access(path.c_str(), W_OK) == 0;
}

bool ReadableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

// Makes `folder` and every missing folder above it, each for the user alone; true when it is
// a folder (through links too) at the end.
bool MakeFolders(const std::string& folder) {
  std::vector<std::string> missing;
  std::string at = folder;
  struct stat info {};
  while (at != "/" && lstat(at.c_str(), &info) != 0 && errno == ENOENT) {
    missing.push_back(at);
    at = FolderOf(at);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PasswordHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

std::string SettingsPathFor(const std::string& moduleFileName) {
  if (moduleFileName.empty())
    return {};  // no program path, so no place beside it: never a file in the current folder
  // The extension starts at the last dot after the last separator; "\" and ":" separate too,
  // so Windows-style names come out right as well.
  size_t dot = std::string::npos;
  for (size_t at = 0; at < moduleFileName.size(); at += CharacterLength(moduleFileName, at)) {
    const char c = moduleFileName[at];
    if (c == '/' || c == '\\' || c == ':')
      dot = std::string::npos;
    else if (c == '.')
      dot = at;
  }
  return moduleFileName.substr(0, dot) + ".ini";
}

SettingsFiles LocateSettings(const std::string& programPath, const char* xdgConfigHome,
                             const char* home) {
  SettingsFiles beside(SettingsPathFor(programPath));
  if (beside.Save.empty() || Writable(FolderOf(beside.Save)) || Writable(beside.Save))
    return beside;
  std::string configHome;
  if (IsAbsolute(xdgConfigHome))
    configHome = xdgConfigHome;
  else if (IsAbsolute(home))
    configHome = std::string(home) + "/.config";
  else
    return beside;
  SettingsFiles user;
  user.Save = configHome + "/quorix/quorix.ini";
  user.Read = ReadableFile(user.Save) ? user.Save : beside.Read;
  user.MakeFolder = true;
  return user;
}

SettingsFiles CurrentSettingsFiles() {
  const char* home = std::getenv("HOME");
  std::string fromDatabase;
  if (!IsAbsolute(home)) {
    fromDatabase = PasswordHome();
    home = fromDatabase.c_str();
  }
  return LocateSettings(ExecutablePath(), std::getenv("XDG_CONFIG_HOME"), home);
}

void SaveSettings(const SettingsFiles& files, const Settings& settings) {
  if (files.MakeFolder && !MakeFolders(FolderOf(files.Save)))
    throw std::runtime_error(files.Save + " に書き込めません");
  SaveSettings(files.Save, settings);
}
