// Finds and loads the toolkit's module: beside the program (a build folder, or a copy made with
// it), else in the library folder of the prefix the program is installed in.
#pragma once

#include <string>

#include "dialog/module.h"

// The module, or null with one line naming the file and what went wrong.
const QuorixModule* LoadDialogModule(std::string& error);

// Where the module is looked for, first to last, for a program at `executable`.
std::string ModuleBeside(const std::string& executable);
std::string ModuleInstalled(const std::string& executable);
