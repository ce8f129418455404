// The streak field's pixels, drawn exactly by the core's pixel canvas into the tests' picture: only
// the table's colours, on the current trails, and a thin trail exactly its last segments.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "image_canvas.h"
#include "saver/field_doubles.h"
#include "saver/streaks.h"

namespace {

constexpr FieldSize kSmall{640, 480};

class StreaksPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearField(); }
  void TearDown() override { ClearField(); }
};

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000 | r << 16 | g << 8 | b;
}

// Strokes each streak's current trail, oldest segment first, onto a fresh image.
std::vector<uint32_t> ReplayTrails(const FieldSettings& settings, FieldSize size, int first,
                                   int last) {
  ImageCanvas replay(size.W, size.H);
  replay.SetPenWidth(settings.Thick);
  for (int i = first; i <= last; ++i) {
    replay.SetPenColor(Streaks[i].Color);
    replay.MoveTo(Streaks[i].Trail[0].X, Streaks[i].Trail[0].Y);
    for (int j = 1; j < settings.Length; ++j)
      replay.LineTo(Streaks[i].Trail[j].X, Streaks[i].Trail[j].Y);
  }
  return replay.Pixels();
}

// Without anti-aliasing the image only ever holds black and the table's colours, and whatever is
// coloured belongs to a segment still in some trail (an erase can cut a newer segment where
// they overlap, never leave an old one behind).
TEST_F(StreaksPictureTest, LongRunLeavesOnlyTableColoursOnCurrentTrails) {
  std::set<uint32_t> allowed = {Rgb(0, 0, 0)};
  for (uint32_t c : kStreakColors)
    allowed.insert(Rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));

  for (int16_t thick = 0; thick <= 3; ++thick) {
    for (bool allDraw : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "Thick " << thick << (allDraw ? " AllDraw" : ""));
      ClearField();
      Generator random(100 + thick);
      const FieldSettings settings{15, 10, thick, allDraw};
      InitializeField(settings.Number, random, kSmall);
      ImageCanvas canvas(kSmall.W, kSmall.H);
      for (int frame = 0; frame < 300; ++frame)
        StepField(settings, canvas, random, kSmall);

      const std::vector<uint32_t> replay = ReplayTrails(settings, kSmall, 0, settings.Number);
      int colored = 0;
      for (int y = 0; y < canvas.Height(); ++y) {
        const uint32_t* row = canvas.Pixels().data() + size_t(y) * size_t(canvas.Width());
        const uint32_t* replayRow = replay.data() + size_t(y) * size_t(canvas.Width());
        for (int x = 0; x < canvas.Width(); ++x) {
          ASSERT_TRUE(allowed.count(row[x]))
              << std::hex << row[x] << " at " << std::dec << x << ", " << y;
          if (row[x] != Rgb(0, 0, 0)) {
            ++colored;
            ASSERT_NE(replayRow[x], Rgb(0, 0, 0)) << "left behind at " << x << ", " << y;
          }
        }
      }
      EXPECT_GT(colored, 100);
    }
  }
}

// A streak pulled from (100, 100) toward (400, 300) moves away from its start on both axes for
// its first 24 frames, so its segments meet only at their shared points. Its image is then
// exactly the L − 1 segments through its last L head positions, drawn afresh.
TEST_F(StreaksPictureTest, ThinTrailIsExactlyItsLastSegments) {
  for (int16_t length : {2, 5, 10, 20}) {
    for (int16_t thick : {0, 1}) {
      for (bool allDraw : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "Length " << length << " Thick " << thick << (allDraw ? " AllDraw" : ""));
        ClearField();
        ScriptedRandom random({{640, 100}, {480, 100}, {8, 2}});
        for (int target = 0; target < 3; ++target)
          random.Add({{5, 4}, {640, 400}, {480, 300}});
        const FieldSettings settings{0, length, thick, allDraw};
        InitializeField(0, random, kSmall);
        ImageCanvas canvas(kSmall.W, kSmall.H);
        for (int frame = 1; frame <= 24; ++frame) {
          StepField(settings, canvas, random, kSmall);
          ASSERT_TRUE(canvas.Pixels() == ReplayTrails(settings, kSmall, 0, 0)) << "frame " << frame;
        }
        EXPECT_GT(Streaks[0].Head.X, 380);
      }
    }
  }
}

}  // namespace
