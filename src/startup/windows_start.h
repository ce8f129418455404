// How Windows' screen-saver host starts a saver, from the command line (argv[1..] joined by
// single blanks, split by the rules of mode.h):
//   "/s" "-s" "/S" "-S"     the saver, full screen;
//   "/p HWND", "/p:HWND"    a live picture in a child of window HWND (the preview in Screen Saver
//                           Settings), "-p" and "/P" alike;
//   anything else           the settings dialog; "/c:HWND" (or "/c HWND") names the window that
//                           owns it, so that it stays over the settings page.
// A handle is a decimal number (how the host writes it); one that does not read as a whole
// number of a handle's width gives no window.
#pragma once
#include <cstdint>
#include <string>

struct WindowsStart {
  enum class Kind { Saver, Preview, Dialog };
  Kind kind = Kind::Dialog;
  // The window named after /p or /c; 0 where none was named or it did not read.
  uint64_t window = 0;
};

WindowsStart ChooseWindowsStart(const std::string& commandLine);
