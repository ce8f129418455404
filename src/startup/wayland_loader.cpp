/*
 * Opens the Wayland module, asks its entry function for its table, and returns the table only if
 * it fits this program.
 */
#include "startup/wayland_loader.h"

#include <dlfcn.h>

#include "startup/module_file.h"

#ifndef QUORIX_WAYLAND_MODULE_FILE
#define QUORIX_WAYLAND_MODULE_FILE "quorix-wayland.so"
#endif

const QuorixWaylandModule* LoadWaylandModule(std::string& error) {
  std::string path;
  void* handle = OpenModule(QUORIX_WAYLAND_MODULE_FILE, path, error);
  if (!handle)
    return nullptr;
  using Entry = const QuorixWaylandModule* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "QuorixWaylandModuleEntry"));
  const QuorixWaylandModule* module = entry ? entry() : nullptr;
  // The version is compared before Open is read, since another version's table may be laid out
  // differently.
  if (!module || module->Version != kQuorixWaylandModuleVersion || !module->Open) {
    error = "cannot load " + path + ": not a module of this version of Quorix";
    return nullptr;
  }
  return module;
}
