#include "startup/wayland_module.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/module.h"

#ifndef QUORIX_WAYLAND_MODULE_FILE
#define QUORIX_WAYLAND_MODULE_FILE "quorix-wayland.so"
#endif
#ifndef QUORIX_MODULE_DIR
#define QUORIX_MODULE_DIR "../lib/quorix"  // relative to the program's folder
#endif

namespace {

std::filesystem::path Folder(const std::string& executable) {
  return std::filesystem::path(executable).parent_path();
}

std::string ModulePath() {
  const std::string executable = ModuleFileName();
  // A path too long for the system to follow: the name we were started by still leads there.
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  for (const char* program : {executable.c_str(), started}) {
    if (!program || !*program)
      continue;
    const std::string beside = (Folder(program) / QUORIX_WAYLAND_MODULE_FILE).string();
    if (access(beside.c_str(), F_OK) == 0)
      return beside;
  }
  const std::filesystem::path dir(QUORIX_MODULE_DIR);
  const std::filesystem::path base = dir.is_absolute() ? dir : Folder(executable) / dir;
  return (base / QUORIX_WAYLAND_MODULE_FILE).lexically_normal().string();
}

}  // namespace

const QuorixWaylandModule* LoadWaylandModule(std::string& error) {
  const std::string path = ModulePath();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = "cannot load " + path + ": " +
            (access(path.c_str(), F_OK) != 0 ? std::string("no such file") : dlerror());
    return nullptr;
  }
  using Entry = const QuorixWaylandModule* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "QuorixWaylandModuleEntry"));
  const QuorixWaylandModule* module = entry ? entry() : nullptr;
  if (!module || module->Version != kQuorixWaylandModuleVersion || !module->Open ||
      !module->Events) {
    error = "cannot load " + path + ": not a module of this version of Quorix";
    return nullptr;
  }
  return module;
}
