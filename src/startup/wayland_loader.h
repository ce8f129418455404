// Finds and loads the saver's Wayland module, found and checked as every module of the program
// is (beside the program's own file, else in the library folder of its prefix).
#pragma once

#include <string>

#include "saver/wayland_module.h"

// The module, or null with one line naming the file and what went wrong.
const QuorixWaylandModule* LoadWaylandModule(std::string& error);
