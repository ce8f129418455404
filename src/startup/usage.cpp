/*
 * Builds the texts for the help and version starts as strings and leaves the printing to the
 * caller. The usage text ends with lines that depend on which settings paths are empty.
 */
#include "startup/usage.h"

#ifndef QUORIX_VERSION
#error "the build names the version (QUORIX_VERSION)"
#endif

// The ranges in this text are written out by hand, so a change to kNumbers in options.cpp has to
// be repeated here.
std::string UsageText(const SettingsFiles& files) {
  std::string text =
      "Usage: quorix [/s | -root | -window-id ID] [OPTION...]\n"
      "  quorix                the settings dialog\n"
      "  quorix /s             the screen saver, until a key, a click or a mouse movement\n"
      "                        (/S, -s and -S alike)\n"
      "  quorix -root          draw into xscreensaver's window ($XSCREENSAVER_WINDOW), or into\n"
      "                        the root window when that is unset\n"
      "  quorix -window-id ID  draw into the X window ID (0x... or decimal)\n"
      "  quorix --help, quorix --version\n"
      "Options beside -root and -window-id (one dash or two), for that run only:\n"
      "  --number N (1 to 30 lines)    --length N (2 to 50 points)\n"
      "  --delay N (1 to 101 ms)       --thick N (1 to 3 pixels)\n"
      "  --all-draw, --no-all-draw\n";
  if (files.Save.empty() && files.Read.empty()) {
    text += "Settings: none can be kept here; the standard values are used.\n";
  } else {
    // The path to save to is named first; the one read from stands in when nothing can be saved.
    text += "Settings: " + (files.Save.empty() ? files.Read : files.Save) +
            " (section [Quorix]; see man quorix)\n";
    // Needed only when both paths exist and differ.
    if (!files.Read.empty() && !files.Save.empty() && files.Read != files.Save)
      text += "  read from " + files.Read + " until the dialog first saves\n";
  }
  return text;
}

std::string VersionText() {
  return std::string("quorix ") + QUORIX_VERSION + "\n";
}
