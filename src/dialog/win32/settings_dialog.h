// The settings dialog on Windows, a dialog of the system's own controls, modal to `owner` where
// one is given (the settings page that opened it). Returns the program's exit status.
#pragma once
#include <windows.h>

int RunSettingsDialog(HINSTANCE instance, HWND owner);
