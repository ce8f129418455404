#include "settings/settings_location.h"

#include <stdexcept>

#include "platform/core/executable_path.h"
#include "settings/settings.h"
#include "settings/settings_folder.h"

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

SettingsFiles LocateSettings(const std::string& programPath, const std::string& userFile) {
  SettingsFiles beside(SettingsPathFor(programPath));
  if (beside.Save.empty() || MayWrite(FolderOf(beside.Save)) || MayWrite(beside.Save) ||
      userFile.empty())
    return beside;
  SettingsFiles user;
  user.Save = userFile;
  user.Read = IsReadableFile(user.Save) ? user.Save : beside.Read;
  user.MakeFolder = true;
  return user;
}

SettingsFiles CurrentSettingsFiles() {
  return LocateSettings(ExecutablePath(), CurrentUserSettingsFile());
}

void SaveSettings(const SettingsFiles& files, const Settings& settings) {
  if (files.MakeFolder && !MakeFolders(FolderOf(files.Save)))
    throw std::runtime_error(files.Save + " に書き込めません");
  SaveSettings(files.Save, settings);
}
