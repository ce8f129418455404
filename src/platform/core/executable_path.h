// The running executable's absolute path, as the kernel knows it (symlinks resolved), never
// argv[0]. Empty when it cannot be read.
#pragma once

#include <string>

std::string ExecutablePath();
