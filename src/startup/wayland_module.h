// Finds and loads the saver's Wayland module, where the dialog's module is found: beside the
// program, else in the library folder of the prefix the program is installed in.
#pragma once

#include <string>

#include "saver/wayland_module.h"

// The module, or null with one line naming the file and what went wrong.
const QuorixWaylandModule* LoadWaylandModule(std::string& error);
