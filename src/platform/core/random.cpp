#include "platform/core/random.h"

#include <chrono>

uint64_t Generator::Next() {
  state_ += 0x9E3779B97F4A7C15u;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

int Generator::Random(int n) {
  if (n <= 0)
    return 0;
  const uint64_t range = static_cast<uint64_t>(n);
  // 2^64 mod n: the values below it are the ones a plain modulo would favour.
  const uint64_t rejectBelow = (0 - range) % range;
  uint64_t draw = Next();
  while (draw < rejectBelow)
    draw = Next();
  return static_cast<int>(draw % range);
}

void Generator::Seed(uint64_t seed) {
  state_ = seed;
}

void Generator::Randomize() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  Seed(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

Generator& ProgramRandom() {
  static Generator generator;
  return generator;
}
