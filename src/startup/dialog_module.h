// Finds and loads the toolkit's module: beside the program's own file, links resolved (a build
// folder, or a copy made with it), else in the library folder of the prefix that file is
// installed in. The file is checked before the loader maps it (a regular file, a library for
// this machine, every loaded part inside it), all its symbols are resolved at once, and its
// interface version must be ours; the module then shares the program's signal state.
#pragma once

#include <string>

#include "dialog/module.h"

// The module, or null with one line naming the file and what went wrong.
const QuorixModule* LoadDialogModule(std::string& error);

// Where the module is looked for, first to last, for a program whose own file is `executable`.
std::string ModuleBeside(const std::string& executable);
std::string ModuleInstalled(const std::string& executable);
