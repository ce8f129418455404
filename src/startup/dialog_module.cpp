#include "startup/dialog_module.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/module.h"

#ifndef QUORIX_MODULE_FILE
#define QUORIX_MODULE_FILE "quorix-dialog.so"
#endif
#ifndef QUORIX_MODULE_DIR
#define QUORIX_MODULE_DIR "../lib/quorix"  // relative to the program's folder
#endif

namespace {

std::string Folder(const std::string& executable) {
  return std::filesystem::path(executable).parent_path().string();
}

}  // namespace

std::string ModuleBeside(const std::string& executable) {
  return Folder(executable) + "/" QUORIX_MODULE_FILE;
}

std::string ModuleInstalled(const std::string& executable) {
  const std::filesystem::path dir(QUORIX_MODULE_DIR);
  const std::filesystem::path base =
      dir.is_absolute() ? dir : std::filesystem::path(Folder(executable)) / dir;
  return (base / QUORIX_MODULE_FILE).lexically_normal().string();
}

const QuorixModule* LoadDialogModule(std::string& error) {
  const std::string executable = ModuleFileName();
  // A path too long for the system to follow: the name we were started by still leads there,
  // from the folder we were started in.
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  std::string path = ModuleInstalled(executable);
  for (const std::string& beside : {executable.empty() ? std::string() : ModuleBeside(executable),
                                    started ? ModuleBeside(started) : std::string()}) {
    if (!beside.empty() && access(beside.c_str(), F_OK) == 0) {
      path = beside;
      break;
    }
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = "cannot load " + path + ": " +
            (access(path.c_str(), F_OK) != 0 ? std::string("no such file") : dlerror());
    return nullptr;
  }
  using Entry = const QuorixModule* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "QuorixModuleEntry"));
  const QuorixModule* module = entry ? entry() : nullptr;
  if (!module || module->Version != kQuorixModuleVersion || !module->RunDialog ||
      !module->ShowError) {
    error = "cannot load " + path + ": not a module of this version of Quorix";
    return nullptr;
  }
  return module;
}
