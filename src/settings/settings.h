// The five settings of the saver and where they live: quorix.ini beside the program, section
// [Quorix]. Missing or unreadable values take their defaults; a refused write throws.
#pragma once

#include <cstdint>
#include <string>

struct Settings {
  int16_t Number = 15;  // number of streaks minus one
  int16_t Length = 10;  // points in each trail
  int32_t Delay = 30;   // least milliseconds between frames
  int16_t Thick = 1;    // pen width in pixels
  bool AllDraw = false;
};

// An empty path (the program's own cannot be had) loads the defaults and refuses every save
// ("quorix.ini に書き込めません"). Where the file lies is settings_location.h's.

// The saver reads all five keys; the dialog reads Number, Length, Delay and Thick. The file is
// read once per load.
Settings LoadSaverSettings(const std::string& path);
Settings LoadDialogSettings(const std::string& path);
// Writes Number, Length, Delay, Thick, AllDraw in this order, as one change of the file: a
// reader, another save or a kill finds the old settings or the new ones, never some of each. A
// refused write writes none of them and throws std::runtime_error("<path> に書き込めません").
void SaveSettings(const std::string& path, const Settings& settings);
