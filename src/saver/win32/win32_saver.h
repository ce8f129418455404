// The saver on Windows: full screen (/s) and the preview in a window of Screen Saver Settings'
// (/p HWND). Each returns the program's exit status.
#pragma once
#include <windows.h>

int RunWindowsSaver(HINSTANCE instance);
// Draws into a child of `parent`, filling its client area, until that window goes; takes no
// input and hides no cursor. A handle that is no window ends it at once, with 0.
int RunWindowsPreview(HINSTANCE instance, HWND parent);
