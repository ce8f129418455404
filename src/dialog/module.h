// What the toolkit's module offers the program: the settings dialog, the error box, and (until
// the saver speaks Wayland itself) the saver on a Wayland session. The program loads the module
// only when it needs one of them, so the saver modes never load the toolkit.
#pragma once

extern "C" {

constexpr int kQuorixModuleVersion = 1;

struct QuorixModule {
  int Version;
  // Each starts the toolkit, shows its window as the main window and runs until it closes;
  // returns the exit code.
  int (*RunDialog)(int argc, char** argv);
  int (*RunWaylandSaver)(int argc, char** argv);
  // The error box: caption, text, the stop icon, one OK button; returns once it is dismissed.
  // False where no box could be shown.
  bool (*ShowError)(const char* caption, const char* text);
};

// The module's one exported symbol.
const QuorixModule* QuorixModuleEntry();
}
