// The program's 32x32 icon as _NET_WM_ICON wants it: width, height, then ARGB pixels.
#pragma once

#include <cstdint>
#include <vector>

const std::vector<uint32_t>& ProgramIcon();
