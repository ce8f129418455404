#include "saver/animation.h"

#include <gtest/gtest.h>

#include "saver/field_doubles.h"

namespace {

// The pen is Thick up to the target's diagonal (rounded up) and the diagonal beyond it, on any
// size, a resize included: a hand-edited width never reaches the X server whole.
TEST(AnimationTest, PenWidthIsThickCappedAtTheDiagonal) {
  const struct Case {
    int16_t thick;
    FieldSize size;
    int16_t expected;
  } cases[] = {
      {1, {1920, 1080}, 1},        {2203, {1920, 1080}, 2203},     {2204, {1920, 1080}, 2203},
      {32767, {1920, 1080}, 2203}, {32767, {3840, 2160}, 4406},    {4406, {3840, 2160}, 4406},
      {32767, {640, 480}, 800},    {800, {640, 480}, 800},         {801, {640, 480}, 800},
      {32767, {1, 1}, 2},          {32767, {32767, 32767}, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Thick " << c.thick << " on " << c.size.W << "x" << c.size.H);
    Settings settings;
    settings.Thick = c.thick;
    TAnimation fresh(settings, c.size);
    EXPECT_EQ(fresh.PenWidth(), c.expected);
    TAnimation resized(settings, {100, 100});
    resized.Resize(c.size);
    EXPECT_EQ(resized.PenWidth(), c.expected);
    ClearField();
  }
}

}  // namespace
