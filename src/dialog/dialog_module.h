// What the toolkit's module offers the program: the settings dialog and the error box. The
// program loads the module only when it needs one of them, so the saver modes never load the
// toolkit.
#pragma once

struct TerminationState;

extern "C" {

// Whatever else changes between versions, the entry and the place of Version stay, so that the
// program can tell a module of another version and load none of it.
constexpr int kQuorixDialogModuleVersion = 3;

struct QuorixDialogModule {
  int Version;
  // Called first, once: the program's signal state (platform/core/signals.h), which the module
  // uses from then on instead of its own.
  void (*ShareSignals)(TerminationState* state);
  // Starts the toolkit, shows the dialog as the main window and runs until it closes; returns
  // the exit code.
  int (*RunDialog)(int argc, char** argv);
  // The error box: caption, text, the stop icon, one OK button; returns once it is dismissed.
  // False where no box could be shown.
  bool (*ShowError)(const char* caption, const char* text);
};

// The module's one exported symbol.
const QuorixDialogModule* QuorixDialogModuleEntry();
}
