#include "settings/settings.h"

#include <new>
#include <stdexcept>

#include "platform/core/ini_file.h"
#include "platform/core/int16.h"
#include "platform/core/module.h"

namespace {

constexpr char kSection[] = "Quorix";
// What the error names when the program's own path, and so the file's, is unknown.
constexpr char kFileName[] = "quorix.ini";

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

std::string SettingsPath() {
  return SettingsPathFor(ModuleFileName());
}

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
