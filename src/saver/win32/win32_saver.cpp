#include "saver/win32/win32_saver.h"

int RunWindowsSaver(HINSTANCE) {
  return 0;
}

int RunWindowsPreview(HINSTANCE, HWND) {
  return 0;
}
