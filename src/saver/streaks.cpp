#include "saver/streaks.h"

#include <algorithm>
#include <iterator>

TStreak Streaks[kStreakCount];

const uint32_t kStreakColors[8] = {
    0x00FFFF00,  // aqua
    0x00FF0000,  // blue
    0x00FF00FF,  // fuchsia
    0x00808080,  // grey
    0x00008000,  // green
    0x0000FF00,  // lime
    0x000000FF,  // red
    0x0000FFFF,  // yellow
};

namespace {

constexpr uint32_t kBlack = 0x00000000;

// (v × 100 + (target − head)) div 100 in 16 bits: the product, the difference and the sum each
// wrap, and the division truncates toward zero.
int16_t PullVelocity(int16_t velocity, int16_t target, int16_t head) {
  const int16_t sum = Wrap16(Wrap16(velocity * 100) + Wrap16(target - head));
  return Wrap16(sum / 100);
}

// Clamps one coordinate into 0..limit; the velocity becomes the overshoot, pointing back in.
void Bounce(int16_t& position, int16_t& velocity, int limit) {
  if (position < 0) {
    velocity = Wrap16(-position);
    position = 0;
  }
  if (position > limit) {
    velocity = Wrap16(limit - position);
    position = Wrap16(limit);
  }
}

void Stroke(Canvas& canvas, uint32_t color, int width, TPoint from, TPoint to) {
  canvas.SetPenColor(color);
  canvas.SetPenWidth(width);
  canvas.MoveTo(from.X, from.Y);
  canvas.LineTo(to.X, to.Y);
}

void StepStreak(TStreak& s, const FieldSettings& settings, Canvas& canvas, RandomSource& random,
                FieldSize size) {
  const int length = settings.Length;

  if (s.Countdown == 0) {
    s.Countdown = Wrap16(random.Random(5) + 5);
    s.Target = RandomPoint(random, size);
  }

  s.VX = PullVelocity(s.VX, s.Target.X, s.Head.X);
  s.VY = PullVelocity(s.VY, s.Target.Y, s.Head.Y);

  s.Head.X = Wrap16(s.Head.X + s.VX);
  s.Head.Y = Wrap16(s.Head.Y + s.VY);

  Bounce(s.Head.X, s.VX, size.W);
  Bounce(s.Head.Y, s.VY, size.H);

  Stroke(canvas, s.Color, settings.Thick, s.Trail[length - 1], s.Head);

  if (settings.AllDraw) {
    for (int j = 1; j <= length - 2; ++j)
      Stroke(canvas, s.Color, settings.Thick, s.Trail[j], s.Trail[j + 1]);
  }

  // A one-point trail has no oldest segment: Trail[1] is not part of it.
  if (length >= 2)
    Stroke(canvas, kBlack, settings.Thick, s.Trail[0], s.Trail[1]);

  std::copy(s.Trail + 1, s.Trail + length, s.Trail);
  s.Trail[length - 1] = s.Head;

  s.Countdown = Wrap16(s.Countdown - 1);
}

}  // namespace

FieldSettings ClampForField(int16_t number, int16_t length, int16_t thick, bool allDraw) {
  return FieldSettings{std::min(number, kMaxNumber), std::clamp(length, kMinLength, kMaxLength),
                       thick, allDraw};
}

TPoint RandomPoint(RandomSource& random, FieldSize size) {
  const int16_t x = Wrap16(random.Random(size.W));
  const int16_t y = Wrap16(random.Random(size.H));
  return TPoint{x, y};
}

uint32_t RandomColor(RandomSource& random) {
  return kStreakColors[random.Random(8)];
}

void InitializeField(int16_t number, RandomSource& random, FieldSize size) {
  const int last = std::min(number, kMaxNumber);
  for (int i = 0; i <= last; ++i) {
    TStreak& s = Streaks[i];
    s.Head = RandomPoint(random, size);
    std::fill(std::begin(s.Trail), std::end(s.Trail), s.Head);
    s.VX = 0;
    s.VY = 0;
    s.Countdown = 0;
    s.Color = RandomColor(random);
  }
}

void StepField(const FieldSettings& settings, Canvas& canvas, RandomSource& random,
               FieldSize size) {
  const FieldSettings clamped =
      ClampForField(settings.Number, settings.Length, settings.Thick, settings.AllDraw);
  for (int i = 0; i <= clamped.Number; ++i)
    StepStreak(Streaks[i], clamped, canvas, random, size);
}
