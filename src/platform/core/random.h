// Uniform random integers. Random(n) returns 0..n-1 (0 when n <= 0).
#pragma once

#include <cstdint>

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int Random(int n) = 0;
};

// The program's generator: splitmix64, seeded, and uniform without modulo bias (draws that fall
// in the short last stretch of the 64-bit range are drawn again).
class Generator : public RandomSource {
 public:
  explicit Generator(uint64_t seed = 0) { Seed(seed); }
  int Random(int n) override;
  void Seed(uint64_t seed);
  // Seeds from the time of day.
  void Randomize();

 private:
  uint64_t Next();

  uint64_t state_ = 0;
};

// The one generator the saver draws from.
Generator& ProgramRandom();
