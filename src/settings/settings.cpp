#include "settings/settings.h"

#include <new>
#include <stdexcept>

#include "platform/core/ini_file.h"
#include "platform/core/int16.h"

namespace {

constexpr char kSection[] = "Quorix";
// What the error names when the program's own path, and so the file's, is unknown.
constexpr char kFileName[] = "quorix.ini";

Settings LoadSettings(const std::string& path, bool withAllDraw) {
  const Settings defaults;
  Settings settings;
  try {
    const IniFile file(path);
    settings.Number = Wrap16(file.ReadInteger(kSection, "Number", defaults.Number));
    settings.Length = Wrap16(file.ReadInteger(kSection, "Length", defaults.Length));
    settings.Delay = file.ReadInteger(kSection, "Delay", defaults.Delay);
    settings.Thick = Wrap16(file.ReadInteger(kSection, "Thick", defaults.Thick));
    if (withAllDraw)
      settings.AllDraw = file.ReadBool(kSection, "AllDraw", defaults.AllDraw);
  } catch (const std::bad_alloc&) {
    return defaults;  // the reads never throw; only holding the path can
  }
  return settings;
}

}  // namespace

Settings LoadSaverSettings(const std::string& path) {
  return LoadSettings(path, true);
}

Settings LoadDialogSettings(const std::string& path) {
  return LoadSettings(path, false);
}

void SaveSettings(const std::string& path, const Settings& settings) {
  if (path.empty())
    throw std::runtime_error(std::string(kFileName) + " に書き込めません");
  try {
    // One change of the file for all five keys: written one by one, a second save at the same
    // time, a reader or a kill between two keys would find some keys of each save.
    IniFileUpdate file(path);
    file.WriteInteger(kSection, "Number", settings.Number);
    file.WriteInteger(kSection, "Length", settings.Length);
    file.WriteInteger(kSection, "Delay", settings.Delay);
    file.WriteInteger(kSection, "Thick", settings.Thick);
    file.WriteBool(kSection, "AllDraw", settings.AllDraw);
    file.Commit();
  } catch (const std::bad_alloc&) {
    // Out of memory before the update could be started: the same refusal, nothing written.
    throw std::runtime_error(path + " に書き込めません");
  }
}
