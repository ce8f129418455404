#include "startup/module_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/core/executable_path.h"

#ifndef QUORIX_MODULE_DIR
#define QUORIX_MODULE_DIR "../lib/quorix"  // relative to the program's folder
#endif

// The linker's name for our own ELF header, mapped with the program: the class, byte order and
// machine that a module must share with us.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace {

std::string Folder(const std::string& executable) {
  const std::string folder = std::filesystem::path(executable).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// The running program's path when the kernel cannot give it (a path longer than it hands out):
// the name it was started by, if that name is the running file itself and no link to it. A link
// elsewhere that leads to the program is not where the program lives.
std::string StartedAsItself() {
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  struct stat running {};
  struct stat named {};
  if (!started || *started == '\0' || stat("/proc/self/exe", &running) != 0 ||
      lstat(started, &named) != 0 || !S_ISREG(named.st_mode) || named.st_dev != running.st_dev ||
      named.st_ino != running.st_ino)
    return {};
  return started;
}

bool ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return pread(fd, buffer, size, offset) == ssize_t(size);
}

// Why the file open as `fd` cannot be loaded, empty when it can. The loader maps what the
// headers name without looking at the file's size, so a cut file ends in SIGBUS, not an error.
std::string ModuleFileProblem(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    return "not a regular file";
  const uint64_t size = uint64_t(status.st_size);
  ElfW(Ehdr) header{};
  if (!ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_type != ET_DYN)
    return "not a library";
  if (header.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] ||
      header.e_machine != __ehdr_start.e_machine)
    return "a library for another machine";
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phoff > size ||
      header.e_phnum > (size - header.e_phoff) / sizeof(ElfW(Phdr)))
    return "an incomplete file";
  bool loadable = false;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!ReadAt(fd, &segment, sizeof segment, off_t(header.e_phoff + i * sizeof segment)))
      return "an incomplete file";
    if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
      continue;
    loadable = loadable || segment.p_type == PT_LOAD;
    if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)
      return "an incomplete file";
  }
  return loadable ? std::string() : "an incomplete file";
}

}  // namespace

std::string ModuleBeside(const std::string& executable, const char* file) {
  return Folder(executable) + "/" + file;
}

std::string ModuleInstalled(const std::string& executable, const char* file) {
  const std::filesystem::path dir(QUORIX_MODULE_DIR);
  const std::filesystem::path base =
      dir.is_absolute() ? dir : std::filesystem::path(Folder(executable)) / dir;
  return (base / file).string();
}

void* OpenModule(const char* file, std::string& path, std::string& error) {
  // The program's own folder, links resolved: a link to the program elsewhere, or the name it
  // was started by, says nothing of where its module is.
  std::string executable = ExecutablePath();
  const bool resolved = !executable.empty();
  if (!resolved)
    executable = StartedAsItself();
  if (executable.empty()) {
    error = "cannot load " + std::string(file) + ": the program's own path cannot be read";
    return nullptr;
  }
  path = ModuleBeside(executable, file);
  if (access(path.c_str(), F_OK) != 0) {
    path = ModuleInstalled(executable, file);
    // Without links in the path, ".." is the folder above; otherwise the system must resolve it.
    if (resolved)
      path = std::filesystem::path(path).lexically_normal().string();
  }
  const auto failed = [&](const std::string& why) -> void* {
    error = "cannot load " + path + ": " + why;
    return nullptr;
  };
  // Not blocking: a FIFO in the module's place must not hold the start up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return failed(errno == ENOENT ? "no such file" : std::strerror(errno));
  const std::string problem = ModuleFileProblem(fd);
  // Every symbol resolved now: a module missing one is refused here, not ended by the loader
  // at its first call.
  void* handle = problem.empty() ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  close(fd);
  if (!problem.empty())
    return failed(problem);
  if (!handle) {
    std::string why = dlerror();
    // The loader's text names the file again ("<path>: undefined symbol: ...").
    if (why.starts_with(path + ": "))
      why.erase(0, path.size() + 2);
    return failed(why);
  }
  return handle;
}
