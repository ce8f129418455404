#include "platform/x11/icon.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
#include "mainicon.xpm"

// The picture's own format: "W H colours 1", one "c c #RRGGBB" (or "None") line per colour, then
// a line of characters per row.
std::vector<uint32_t> FromXpm(const char* const* xpm) {
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
      perPixel != 1)
    return {};
  uint32_t table[256] = {};
  for (int i = 0; i < colours; ++i) {
    const char* line = xpm[1 + i];
    const unsigned char key = static_cast<unsigned char>(line[0]);
    const char* hash = std::strchr(line, '#');
    unsigned rgb = 0;
    table[key] = hash && std::sscanf(hash + 1, "%6x", &rgb) == 1 ? 0xFF000000u | rgb : 0;
  }
  std::vector<uint32_t> icon{uint32_t(width), uint32_t(height)};
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    for (int x = 0; x < width; ++x)
      icon.push_back(table[static_cast<unsigned char>(row[x])]);
  }
  return icon;
}
}  // namespace

const std::vector<uint32_t>& ProgramIcon() {
  static const std::vector<uint32_t> icon = FromXpm(mainicon);
  return icon;
}
