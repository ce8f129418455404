/*
 * Checks that a generator keeps its numbers within 0 to n - 1, spreads them evenly and repeats
 * them for the same seed. The range and evenness tests use fixed seeds, so their statistical
 * limits give the same result on each run. The tests on seeding compare whole sequences drawn
 * through one helper, and only the last of them depends on the clock.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

std::vector<int> Sequence(Generator& generator, int n, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i)
    values.push_back(generator.Random(n));
  return values;
}

TEST(GeneratorTest, StaysInRange) {
  Generator generator(1);
  for (int n : {1, 2, 3, 5, 8, 480, 641, 1920, INT_MAX}) {
    int largest = 0;
    for (int i = 0; i < 5000; ++i) {
      const int value = generator.Random(n);
      ASSERT_TRUE(value >= 0 && value < n) << n << ": " << value;
      largest = std::max(largest, value);
    }
    // The top value is only expected for small n. With n = 1920, 5000 draws miss it about 7 times
    // in 100.
    if (n <= 8) {
      EXPECT_EQ(largest, n - 1) << n;
    }
  }
  // A bound that leaves no range gives 0.
  for (int n : {0, -1, INT_MIN})
    EXPECT_EQ(generator.Random(n), 0) << n;
}

TEST(GeneratorTest, SmallRangesAreEven) {
  Generator generator(42);
  std::array<int, 8> counts{};
  for (int i = 0; i < 80000; ++i)
    ++counts[generator.Random(8)];
  // 80000 draws over 8 values average 10000 each with a standard deviation near 94, so 500 leaves
  // over five of them.
  for (int count : counts)
    EXPECT_NEAR(count, 10000, 500);
}

// For n = 3 · 2^29 a 32-bit draw taken modulo n would give 0..2^30-1 three chances in four
// instead of two in three.
TEST(GeneratorTest, LargeRangesHaveNoModuloBias) {
  Generator generator(9);
  const int n = 3 << 29;
  int low = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i)
    low += generator.Random(n) < (1 << 30);
  // 2^30 of 3 · 2^29 values is two thirds. The biased 0.75 would lie 0.083 away, far beyond the
  // tolerance.
  EXPECT_NEAR(double(low) / draws, 2.0 / 3.0, 0.015);
}

TEST(GeneratorTest, SeedDeterminesTheSequence) {
  Generator a(123);
  Generator b(123);
  Generator c(124);
  const std::vector<int> first = Sequence(a, 1000, 50);
  EXPECT_EQ(first, Sequence(b, 1000, 50));
  EXPECT_NE(first, Sequence(c, 1000, 50));
  a.Seed(123);
  EXPECT_EQ(Sequence(a, 1000, 50), first);
}

TEST(GeneratorTest, RandomizeSeedsFromTheTimeOfDay) {
  Generator a;
  a.Randomize();
  const std::vector<int> first = Sequence(a, 1 << 30, 4);
  Generator unseeded;
  EXPECT_NE(first, Sequence(unseeded, 1 << 30, 4));
  // Polls until the clock has moved on; a fresh seed then gives a fresh sequence.
  bool differs = false;
  for (int attempt = 0; attempt < 100000 && !differs; ++attempt) {
    Generator b;
    b.Randomize();
    differs = Sequence(b, 1 << 30, 4) != first;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
