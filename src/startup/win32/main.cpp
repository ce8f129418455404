// The program's entry on Windows (quorix.scr): the saver, the preview in Screen Saver Settings or
// the settings dialog, chosen by the first argument as the host passes it. One copy per session
// runs the saver or the dialog; a second ends at once with 0. The preview takes no lock.
#include <windows.h>

#include <string>
#include <vector>

#include "dialog/win32/settings_dialog.h"
#include "platform/core/instance.h"
#include "platform/core/win32/wide.h"
#include "saver/win32/win32_saver.h"
#include "startup/windows_start.h"

namespace {

// argv[1..] as UTF-8, joined by single blanks (an argument that is no valid UTF-16 counts as
// empty, which no switch is).
std::string CommandLine() {
  std::string line;
  for (int i = 1; i < __argc; ++i) {
    if (i > 1)
      line += ' ';
    if (const auto narrow = Narrow(__wargv[i]))
      line += *narrow;
  }
  return line;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const WindowsStart start = ChooseWindowsStart(CommandLine());
  if (start.kind == WindowsStart::Kind::Preview)
    return RunWindowsPreview(instance,
                             reinterpret_cast<HWND>(static_cast<uintptr_t>(start.window)));
  if (PreviousInstanceRunning())
    return 0;
  if (start.kind == WindowsStart::Kind::Saver)
    return RunWindowsSaver(instance);
  return RunSettingsDialog(instance, reinterpret_cast<HWND>(static_cast<uintptr_t>(start.window)));
}
