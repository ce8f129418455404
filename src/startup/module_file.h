// Finds and opens one of the program's modules: beside the program's own file, links resolved (a
// build folder, or a copy made with it), else in the library folder of the prefix that file is
// installed in. The file is checked before the loader maps it (a regular file, a library for
// this machine, every loaded part inside it), and all its symbols are resolved at once.
#pragma once

#include <string>

// The module's handle, with `path` where it was found; or null, with `error` one line naming the
// file and what went wrong.
void* OpenModule(const char* file, std::string& path, std::string& error);

// Where a module `file` is looked for, first to last, for a program whose own file is
// `executable`.
std::string ModuleBeside(const std::string& executable, const char* file);
std::string ModuleInstalled(const std::string& executable, const char* file);
