// What the settings tests share: settings made in one call, compared and printed, and the
// message a refused save raises.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/core/profile.h"
#include "platform/temp_dir.h"
#include "settings/settings.h"

// Internal linkage at global scope, so that gtest finds them by argument lookup.
[[maybe_unused]] static bool operator==(const Settings& a, const Settings& b) {
  return a.Number == b.Number && a.Length == b.Length && a.Delay == b.Delay && a.Thick == b.Thick &&
         a.AllDraw == b.AllDraw;
}

[[maybe_unused]] static void PrintTo(const Settings& s, std::ostream* out) {
  *out << "{Number " << s.Number << ", Length " << s.Length << ", Delay " << s.Delay << ", Thick "
       << s.Thick << ", AllDraw " << s.AllDraw << "}";
}

namespace {

using SettingsTest = TempDirTest;

inline Settings Make(int16_t number, int16_t length, int32_t delay, int16_t thick, bool allDraw) {
  Settings settings;
  settings.Number = number;
  settings.Length = length;
  settings.Delay = delay;
  settings.Thick = thick;
  settings.AllDraw = allDraw;
  return settings;
}

inline const Settings kDefaults = Make(15, 10, 30, 1, false);

// The message a refused save raises; empty when the save went through.
inline std::string SaveError(const std::string& path, const Settings& settings) {
  try {
    SaveSettings(path, settings);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

}  // namespace
