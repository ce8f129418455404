// Signed 16-bit arithmetic, where values are 16-bit by definition (the settings, the streaks'
// points and velocities): the one place where truncation happens, named so the reader sees it.
#pragma once

#include <algorithm>
#include <cstdint>

// Keeps the low 16 bits of `value`, as a signed 16-bit number.
constexpr int16_t Wrap16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

// Holds `value` at the 16-bit limits rather than wrapping: for coordinates handed to a drawing
// surface, where a far-off point must stay far off in the same direction.
constexpr int16_t Clamp16(int value) {
  return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}
