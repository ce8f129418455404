// The options that xscreensaver's settings program puts beside -root and -window-id ID,
// from the controls in quorix.xml. They override quorix.ini for that run only:
//   --number N    lines, 1 to 30 (the file keeps N - 1)
//   --length N    points in each trail, 2 to 50
//   --delay N     least milliseconds between frames, 1 to 101
//   --thick N     pen width in pixels, 1 to 3
//   --all-draw    the whole trail redrawn each frame; --no-all-draw turns it off
// One dash or two alike; a later option wins over an earlier one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/settings.h"

struct SaverOptions {
  std::optional<int16_t> Number;  // as the file keeps it: lines - 1
  std::optional<int16_t> Length;
  std::optional<int32_t> Delay;
  std::optional<int16_t> Thick;
  std::optional<bool> AllDraw;
};

// The options of a Root or WindowId start, around the switches that name its window (target.h);
// nothing, with a one-line reason in `error`, for an unknown option, a missing value, or a value
// that is not a whole number in its range.
std::optional<SaverOptions> ParseSaverOptions(const std::string& commandLine, std::string& error);
// The loaded settings with the given options in their place.
Settings WithOptions(Settings settings, const SaverOptions& options);
