// The settings dialog on Windows, a dialog of the system's own controls, modal to `owner` where
// one is given (the settings page that opened it); an owner that is no window is left out.
// Returns the program's exit status.
#pragma once
#include <windows.h>

#include "settings/settings_location.h"

int RunSettingsDialog(HINSTANCE instance, HWND owner);
// The same on a given settings file (the tests' own).
int RunSettingsDialog(HINSTANCE instance, HWND owner, SettingsFiles files);
