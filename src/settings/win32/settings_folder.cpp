#include "settings/settings_folder.h"

#include <windows.h>

#include <vector>

#include "platform/core/win32/wide.h"
#include "settings/settings_location.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// C:\... or \\server\share\...: the only paths taken; a relative one depends on the folder we
// happen to be in.
bool IsAbsolute(const std::string& path) {
  return (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) ||
         (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]));
}

DWORD Attributes(const std::string& path) {
  const auto wide = Widen(path);
  return wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A root (C:\, \\server\share\) is never made.
bool IsRoot(const std::string& path) {
  return FolderOf(path) == path;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos)
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
  // The root of a drive keeps its separator: the folder of C:\quorix.ini is C:\.
  if (cut == 2 && path[1] == ':')
    return path.substr(0, 3);
  // \\server\share is a root too.
  if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const size_t server = path.find_first_of("\\/", 2);
    const size_t share =
        server == std::string::npos ? server : path.find_first_of("\\/", server + 1);
    if (share == std::string::npos || cut <= share)
      return path.substr(0, share == std::string::npos ? path.size() : share + 1);
  }
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

bool MayWrite(const std::string& path) {
  const auto wide = Widen(path);
  if (!wide)
    return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // A read-only file refuses an open for writing on Windows (wine lets root through).
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
      return false;
    // Opened for writing and closed untouched: the answer the save would have.
    HANDLE file = CreateFileW(wide->c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return GetLastError() == ERROR_SHARING_VIOLATION;  // ours to write, someone has it open
    CloseHandle(file);
    return true;
  }
  // A folder's rights are in its security descriptor, which the read-only attribute does not
  // show (Program Files is not read-only and still refuses a user): the folder is asked to take
  // a file, which goes when it is closed.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring probe = *wide + L"\\.quorix-write-probe-" +
                               std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(attempt);
    HANDLE file = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  return false;
}

bool IsReadableFile(const std::string& path) {
  const auto wide = Widen(path);
  if (!wide)
    return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk;
}

bool MakeFolders(const std::string& folder) {
  std::vector<std::string> missing;
  std::string at = folder;
  while (!IsRoot(at) && Attributes(at) == INVALID_FILE_ATTRIBUTES &&
         (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)) {
    missing.push_back(at);
    at = FolderOf(at);
  }
  // The folders take the rights of the user's profile, which they are made in: the user's alone.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const auto wide = Widen(*it);
    if (!wide ||
        (!CreateDirectoryW(wide->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS))
      return false;
  }
  return IsFolder(folder);
}

std::string UserSettingsFile(const EnvironmentVariable& variable) {
  const auto appData = variable("APPDATA");
  if (!appData || !IsAbsolute(*appData))
    return {};
  std::string folder = *appData;
  while (folder.size() > 3 && IsSeparator(folder.back()))
    folder.pop_back();
  if (!IsSeparator(folder.back()))
    folder += '\\';
  return folder + "Quorix\\quorix.ini";
}

std::string CurrentUserSettingsFile() {
  return UserSettingsFile([](const std::string& name) -> std::optional<std::string> {
    const auto wideName = Widen(name);
    if (!wideName)
      return std::nullopt;
    std::wstring value(256, L'\0');
    for (;;) {
      const DWORD length = GetEnvironmentVariableW(wideName->c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
      if (length == 0)
        return std::nullopt;
      if (length < value.size()) {
        value.resize(length);
        return Narrow(value);
      }
      value.resize(length);
    }
  });
}
