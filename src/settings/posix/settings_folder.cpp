/*
 * Works out the user's settings path and answers the file system questions around saving there.
 * CurrentUserSettingsFile passes the real environment, as a callback, to UserSettingsFile, which
 * holds the order of choice. FolderOf works on the text alone and drives the upward walk in
 * MakeFolders.
 */
#include "settings/settings_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "settings/settings_location.h"

namespace {

bool IsAbsolute(const std::optional<std::string>& path) {
  return path && !path->empty() && (*path)[0] == '/';
}

std::string PasswordHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::optional<std::string> Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool MayWrite(const std::string& path) {
  return access(path.c_str(), W_OK) == 0;
}

bool IsReadableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

// Climbs to the nearest existing entry, then creates downwards: with only /home/u present,
// /home/u/.config/quorix queues quorix, then .config, and makes them in reverse.
bool MakeFolders(const std::string& folder) {
  std::vector<std::string> missing;
  std::string at = folder;
  struct stat info {};
  // lstat counts a dangling link as present, so it is never queued for mkdir and the result is
  // false.
  while (at != "/" && lstat(at.c_str(), &info) != 0 && errno == ENOENT) {
    missing.push_back(at);
    at = FolderOf(at);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Another process may have made the folder since the walk; the closing stat settles whether it
    // is one.
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string UserSettingsFile(const EnvironmentVariable& variable) {
  if (const auto configHome = variable("XDG_CONFIG_HOME"); IsAbsolute(configHome))
    return *configHome + "/quorix/quorix.ini";
  if (const auto home = variable("HOME"); IsAbsolute(home))
    return *home + "/.config/quorix/quorix.ini";
  return {};
}

std::string CurrentUserSettingsFile() {
  return UserSettingsFile([](const std::string& name) -> std::optional<std::string> {
    const auto value = Variable(name);
    // Reached only when XDG_CONFIG_HOME is unusable, so the password database is read only then.
    if (name == "HOME" && !IsAbsolute(value))
      return PasswordHome();
    return value;
  });
}
