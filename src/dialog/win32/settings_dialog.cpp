#include "dialog/win32/settings_dialog.h"

int RunSettingsDialog(HINSTANCE, HWND) {
  return 0;
}
