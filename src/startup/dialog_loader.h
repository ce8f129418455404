// Loads the toolkit's module (found and checked as every module of the program is); its
// interface version must be ours, and it then shares the program's signal state.
#pragma once

#include <string>

#include "dialog/dialog_module.h"

// The module, or null with one line naming the file and what went wrong.
const QuorixDialogModule* LoadDialogModule(std::string& error);
