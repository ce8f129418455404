// The streak field: up to 31 coloured polylines whose heads chase random targets, bounce off
// the screen edges and drag trails that are erased from their tails. No Qt here: drawing goes
// through Canvas and chance through RandomSource.
#pragma once

#include <cstdint>

#include "platform/core/canvas.h"
#include "platform/core/int16.h"
#include "platform/core/random.h"

struct TPoint {
  int16_t X;
  int16_t Y;
};

struct TStreak {
  uint32_t Color;  // 0x00BBGGRR
  int16_t VX;
  int16_t VY;
  TPoint Target;
  TPoint Head;
  TPoint Trail[51];  // the last head positions, oldest first
  int16_t Countdown;
};

constexpr int kStreakCount = 31;
constexpr int kTrailSize = 51;
constexpr int16_t kMaxNumber = kStreakCount - 1;
constexpr int16_t kMinLength = 1;
constexpr int16_t kMaxLength = kTrailSize;

// All zero when the program starts; streaks 0..Number take part, the others stay untouched.
extern TStreak Streaks[kStreakCount];

// The colours RandomColor picks from, in table order.
extern const uint32_t kStreakColors[8];

// The settings as a step uses them.
struct FieldSettings {
  int16_t Number;  // streaks 0..Number take part; negative: none
  int16_t Length;  // points in each trail
  int16_t Thick;   // pen width in pixels
  bool AllDraw;    // stroke every trail segment again each frame
};

// Keeps values from a hand-edited settings file inside the table and the trail: Number at most
// 30 (a negative Number stays an empty field), Length within 1..51. The field applies it to
// whatever it is given, so no value can index outside.
FieldSettings ClampForField(int16_t number, int16_t length, int16_t thick, bool allDraw);

struct FieldSize {
  int W;
  int H;
};

// X is drawn first, then Y: X in 0..W-1, Y in 0..H-1.
TPoint RandomPoint(RandomSource& random, FieldSize size);
uint32_t RandomColor(RandomSource& random);

// Places streaks 0..number each at a random point with its whole trail there, at rest, with a
// random colour; the draws per streak come in the order X, Y, colour. Targets are left for the
// first step to choose.
void InitializeField(int16_t number, RandomSource& random, FieldSize size);

// One frame: for each streak in turn, pick a new target when its countdown has run out, pull the
// velocity toward the target, move the head and bounce it off the edges, stroke the new segment
// from the newest trail point to the head in colour (every segment with AllDraw), stroke the
// oldest segment in black, and shift the head into the trail.
void StepField(const FieldSettings& settings, Canvas& canvas, RandomSource& random, FieldSize size);
