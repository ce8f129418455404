#include "settings/settings_location.h"

#include <stdexcept>

#include "platform/core/module.h"
#include "settings/settings.h"
#include "settings/settings_folder.h"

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
  return LocateSettings(ModuleFileName(), CurrentUserSettingsFile());
}

void SaveSettings(const SettingsFiles& files, const Settings& settings) {
  if (files.MakeFolder && !MakeFolders(FolderOf(files.Save)))
    throw std::runtime_error(files.Save + " に書き込めません");
  SaveSettings(files.Save, settings);
}
