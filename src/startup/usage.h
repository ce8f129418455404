// What "quorix --help" and "quorix --version" print: the ways to start the program, the options
// xscreensaver passes, and where this user's settings are; or the program's version.
#pragma once

#include <string>

#include "settings/settings_location.h"

// Several lines, each ending in "\n".
std::string UsageText(const SettingsFiles& files);
// "quorix VERSION\n".
std::string VersionText();
