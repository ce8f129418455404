/*
 * Opens the dialog module, fetches its table through one exported entry function, and hands the
 * table out only once it is checked and shares the signal state.
 */
#include "startup/dialog_loader.h"

#include <dlfcn.h>

#include "platform/core/signals.h"
#include "startup/module_file.h"

#ifndef QUORIX_MODULE_FILE
#define QUORIX_MODULE_FILE "quorix-dialog.so"
#endif

const QuorixDialogModule* LoadDialogModule(std::string& error) {
  std::string path;
  void* handle = OpenModule(QUORIX_MODULE_FILE, path, error);
  if (!handle)
    return nullptr;
  using Entry = const QuorixDialogModule* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "QuorixDialogModuleEntry"));
  const QuorixDialogModule* module = entry ? entry() : nullptr;
  // Version is compared before the function pointers are read, as another version may lay the
  // table out differently.
  if (!module || module->Version != kQuorixDialogModuleVersion || !module->ShareSignals ||
      !module->RunDialog || !module->ShowError) {
    error = "cannot load " + path + ": not a module of this version of Quorix";
    return nullptr;
  }
  module->ShareSignals(SharedTerminationState());
  return module;
}
