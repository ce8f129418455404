// The streak field: up to 31 coloured polylines whose heads chase random targets, bounce off
// the screen edges and drag trails that are erased from their tails. No Qt here: drawing goes
// through Canvas and chance through RandomSource.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/random.h"

struct TPoint {
  int16_t X;
  int16_t Y;
};

struct TStreak {
  uint32_t Color;
  int16_t VX;
  int16_t VY;
  TPoint Target;
  TPoint Head;
  TPoint Trail[51];
  int16_t Countdown;
};

constexpr int kStreakCount = 31;
constexpr int kTrailSize = 51;

extern TStreak Streaks[kStreakCount];

// What a step needs from the settings, already clamped to the table (see ClampForField).
struct FieldSettings {
  int16_t Number;
  int16_t Length;
  int16_t Thick;
  bool AllDraw;
};

struct FieldSize {
  int W;
  int H;
};

TPoint RandomPoint(RandomSource& random, FieldSize size);
uint32_t RandomColor(RandomSource& random);
void InitializeField(int16_t number, RandomSource& random, FieldSize size);
void StepField(const FieldSettings& settings, Canvas& canvas, RandomSource& random,
               FieldSize size);
