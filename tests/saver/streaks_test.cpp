#include "saver/streaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "saver/field_doubles.h"

namespace {

constexpr FieldSize kSmall{640, 480};
constexpr uint32_t kBlack = 0;

class StreaksTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearField(); }
  void TearDown() override { ClearField(); }
};

bool IsUntouched(const TStreak& s) {
  static const TStreak zero{};
  return std::memcmp(&s, &zero, sizeof s) == 0;
}

// A streak at rest at `head`, its whole trail there, with `countdown` frames to go.
void PlaceStreak(TStreak& s, TPoint head, int16_t countdown, uint32_t color = 0x000000FF) {
  s = TStreak{};
  s.Color = color;
  s.Head = head;
  std::fill(std::begin(s.Trail), std::end(s.Trail), head);
  s.Countdown = countdown;
}

// --- initialisation --------------------------------------------------------------------------

TEST_F(StreaksTest, InitialisationDrawsXYColourPerStreakAndPutsTheTrailOnTheHead) {
  ScriptedRandom random({{640, 10}, {480, 20}, {8, 3}, {640, 639}, {480, 0}, {8, 7}});
  Streaks[0].VX = 5;
  Streaks[0].Countdown = 4;
  InitializeField(1, random, kSmall);
  EXPECT_EQ(random.Remaining(), 0u);

  const struct {
    int16_t x, y;
    uint32_t color;
  } expected[] = {{10, 20, 0x00808080}, {639, 0, 0x0000FFFF}};
  for (int i = 0; i < 2; ++i) {
    const TStreak& s = Streaks[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.Head.X, expected[i].x);
    EXPECT_EQ(s.Head.Y, expected[i].y);
    EXPECT_EQ(s.Color, expected[i].color);
    EXPECT_EQ(s.VX, 0);
    EXPECT_EQ(s.VY, 0);
    EXPECT_EQ(s.Countdown, 0);
    for (const TPoint& p : s.Trail)
      ASSERT_TRUE(p.X == s.Head.X && p.Y == s.Head.Y);
  }
  for (int i = 2; i < kStreakCount; ++i)
    EXPECT_TRUE(IsUntouched(Streaks[i])) << i;
}

TEST_F(StreaksTest, RandomColorUsesTheTableInOrder) {
  const uint32_t table[8] = {0x00FFFF00, 0x00FF0000, 0x00FF00FF, 0x00808080,
                             0x00008000, 0x0000FF00, 0x000000FF, 0x0000FFFF};
  for (int i = 0; i < 8; ++i) {
    ScriptedRandom random({{8, i}});
    EXPECT_EQ(RandomColor(random), table[i]) << i;
  }
}

// --- the step, figure by figure --------------------------------------------------------------

// Three frames on 640 × 480 with Length 10 for a streak starting at rest on (100, 100).
TEST_F(StreaksTest, WorkedExample) {
  const uint32_t color = 0x0000FF00;
  ScriptedRandom random({{640, 100}, {480, 100}, {8, 5}});
  InitializeField(0, random, kSmall);

  struct Frame {
    std::vector<Draw> draws;
    int16_t countdown;
    TPoint target;
    int16_t vx, vy;
    TPoint head;
    Stroke colored, black;
  };
  const Frame frames[] = {
      {{{5, 2}, {640, 350}, {480, 40}},
       6,
       {350, 40},
       2,
       0,
       {102, 100},
       {color, 1, 100, 100, 102, 100},
       {kBlack, 1, 100, 100, 100, 100}},
      {{},
       5,
       {350, 40},
       4,
       0,
       {106, 100},
       {color, 1, 102, 100, 106, 100},
       {kBlack, 1, 100, 100, 100, 100}},
      {{},
       4,
       {350, 40},
       6,
       0,
       {112, 100},
       {color, 1, 106, 100, 112, 100},
       {kBlack, 1, 100, 100, 100, 100}},
  };

  const FieldSettings settings{0, 10, 1, false};
  int number = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(++number);
    random.Add(f.draws);
    RecordingCanvas canvas;
    StepField(settings, canvas, random, kSmall);
    const TStreak& s = Streaks[0];
    EXPECT_EQ(random.Remaining(), 0u);
    EXPECT_EQ(s.Countdown, f.countdown);
    EXPECT_EQ(s.Target.X, f.target.X);
    EXPECT_EQ(s.Target.Y, f.target.Y);
    EXPECT_EQ(s.VX, f.vx);
    EXPECT_EQ(s.VY, f.vy);
    EXPECT_EQ(s.Head.X, f.head.X);
    EXPECT_EQ(s.Head.Y, f.head.Y);
    EXPECT_EQ(canvas.Strokes, (std::vector<Stroke>{f.colored, f.black}));
    EXPECT_EQ(s.Trail[9].X, f.head.X);
  }
}

enum class Axis { X, Y };

struct MoveCase {
  const char* name;
  Axis axis;
  int16_t head, velocity, target;
  int16_t newVelocity, newHead;
};

const MoveCase kMoveCases[] = {
    {"TruncatesTheWholeSum", Axis::X, 300, 3, 50, 0, 300},
    {"NegativeTruncatesTowardZero", Axis::X, 300, 0, 150, -1, 299},
    {"SmallNegativeDistanceIsNoPull", Axis::X, 300, 0, 201, 0, 300},
    {"NegativeVelocityAgainstPull", Axis::X, 100, -3, 350, 0, 100},
    {"ProductWrapsTo16Bits", Axis::X, 300, 400, 300, -255, 45},
    {"SumWrapsTo16Bits", Axis::X, 500, 327, 600, -327, 173},
    {"LeftEdgeKeepsTheOvershoot", Axis::X, 3, -10, 3, 7, 0},
    {"RightEdgeIsWNotWMinusOne", Axis::X, 635, 10, 635, -5, 640},
    {"LandingOnWStays", Axis::X, 630, 10, 630, 10, 640},
    // A head left outside when the screen shrinks comes back to the edge in one step.
    {"HeadBeyondAShrunkFieldComesBackToTheEdge", Axis::X, 1500, 0, 1500, -860, 640},
    {"TopEdgeKeepsTheOvershoot", Axis::Y, 3, -10, 3, 7, 0},
    {"BottomEdgeIsH", Axis::Y, 475, 10, 475, -5, 480},
    {"WrappedVelocityThenBounces", Axis::Y, 200, 400, 200, 55, 0},
};

TEST_F(StreaksTest, VelocityAndEdges) {
  for (const MoveCase& c : kMoveCases) {
    SCOPED_TRACE(c.name);
    TStreak& s = Streaks[0];
    const bool x = c.axis == Axis::X;
    PlaceStreak(s, x ? TPoint{c.head, 200} : TPoint{200, c.head}, 3);
    s.Target = x ? TPoint{c.target, 200} : TPoint{200, c.target};
    (x ? s.VX : s.VY) = c.velocity;

    ScriptedRandom noDraws;
    RecordingCanvas canvas;
    StepField(FieldSettings{0, 10, 1, false}, canvas, noDraws, kSmall);

    EXPECT_EQ(x ? s.VX : s.VY, c.newVelocity);
    EXPECT_EQ(x ? s.Head.X : s.Head.Y, c.newHead);
    EXPECT_EQ(x ? s.VY : s.VX, 0);
    EXPECT_EQ(x ? s.Head.Y : s.Head.X, 200);
  }
}

// A target holds for the frame that picks it and the Random(5) + 4 after it.
TEST_F(StreaksTest, TargetHoldsFiveToNineFrames) {
  for (int draw : {0, 4}) {
    SCOPED_TRACE(draw);
    PlaceStreak(Streaks[0], {100, 100}, 0);
    ScriptedRandom random({{5, draw}, {640, 300}, {480, 200}});
    RecordingCanvas canvas;
    const FieldSettings settings{0, 10, 1, false};
    for (int frame = 0; frame < draw + 5; ++frame)
      StepField(settings, canvas, random, kSmall);
    EXPECT_EQ(random.Remaining(), 0u);
    EXPECT_EQ(Streaks[0].Countdown, 0);
    random.Add({{5, 1}, {640, 10}, {480, 20}});
    StepField(settings, canvas, random, kSmall);
    EXPECT_EQ(random.Remaining(), 0u);
    EXPECT_EQ(Streaks[0].Target.X, 10);
  }
}

// --- what a step strokes ---------------------------------------------------------------------

struct CountCase {
  int16_t number, length;
  bool allDraw;
  size_t strokes;
};

const CountCase kCountCases[] = {
    {15, 10, false, 32},
    {15, 10, true, 160},
    {29, 50, true, 1500},
    {0, 10, false, 2},
    {0, 10, true, 10},
    {0, 2, false, 2},
    {0, 2, true, 2},
    {0, 1, false, 1},
    {0, 1, true, 1},
    {-1, 10, true, 0},
    {-7, 10, false, 0},
    // Out of the table's reach, as only a hand-edited file gives them: clamped to 31 × 51.
    {200, 300, false, 62},
    {30, 51, true, 31 * 51},
    {3, 0, false, 4},
    {3, -5, true, 4},
};

TEST_F(StreaksTest, StrokesPerStep) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(::testing::Message() << "Number " << c.number << " Length " << c.length
                                      << (c.allDraw ? " AllDraw" : ""));
    ClearField();
    Generator random(7);
    InitializeField(c.number, random, kSmall);
    RecordingCanvas canvas;
    for (int frame = 0; frame < 3; ++frame) {
      canvas.Strokes.clear();
      StepField(FieldSettings{c.number, c.length, 2, c.allDraw}, canvas, random, kSmall);
      EXPECT_EQ(canvas.Strokes.size(), c.strokes);
    }
    for (const Stroke& s : canvas.Strokes)
      ASSERT_EQ(s.Width, 2);
    const int streaks = std::clamp<int>(c.number + 1, 0, kStreakCount);
    for (int i = streaks; i < kStreakCount; ++i)
      ASSERT_TRUE(IsUntouched(Streaks[i])) << i;
  }
}

TEST_F(StreaksTest, EmptyFieldDrawsNoRandomNumbers) {
  ScriptedRandom noDraws;
  RecordingCanvas canvas;
  InitializeField(-1, noDraws, kSmall);
  StepField(FieldSettings{-1, 10, 1, true}, canvas, noDraws, kSmall);
  EXPECT_TRUE(canvas.Strokes.empty());
}

TEST_F(StreaksTest, EveryStrokeGoesFromOlderToNewerPoint) {
  Generator random(11);
  InitializeField(2, random, kSmall);
  const FieldSettings settings{2, 6, 1, true};
  for (int frame = 0; frame < 20; ++frame) {
    TStreak before[3];
    std::copy(Streaks, Streaks + 3, before);
    RecordingCanvas canvas;
    StepField(settings, canvas, random, kSmall);
    ASSERT_EQ(canvas.Strokes.size(), 18u);
    for (int i = 0; i < 3; ++i) {
      const TPoint* t = before[i].Trail;
      const TPoint head = Streaks[i].Head;
      const uint32_t c = before[i].Color;
      const std::vector<Stroke> expected = {
          {c, 1, t[5].X, t[5].Y, head.X, head.Y}, {c, 1, t[1].X, t[1].Y, t[2].X, t[2].Y},
          {c, 1, t[2].X, t[2].Y, t[3].X, t[3].Y}, {c, 1, t[3].X, t[3].Y, t[4].X, t[4].Y},
          {c, 1, t[4].X, t[4].Y, t[5].X, t[5].Y}, {0, 1, t[0].X, t[0].Y, t[1].X, t[1].Y}};
      EXPECT_EQ(
          std::vector<Stroke>(canvas.Strokes.begin() + 6 * i, canvas.Strokes.begin() + 6 * i + 6),
          expected);
      for (int j = 0; j < 5; ++j)
        EXPECT_TRUE(Streaks[i].Trail[j].X == t[j + 1].X && Streaks[i].Trail[j].Y == t[j + 1].Y);
      EXPECT_TRUE(Streaks[i].Trail[5].X == head.X && Streaks[i].Trail[5].Y == head.Y);
    }
  }
}

// A one-point trail strokes from the previous head to the new one and erases nothing; the
// trail's other 50 entries are neither read nor written.
TEST_F(StreaksTest, LengthOneStaysInsideItsTrail) {
  Generator random(3);
  InitializeField(0, random, kSmall);
  TStreak& s = Streaks[0];
  for (TPoint& p : s.Trail)
    p = TPoint{-1000, -1000};
  s.Trail[0] = s.Head;
  for (int frame = 0; frame < 30; ++frame) {
    const TPoint previous = s.Head;
    RecordingCanvas canvas;
    StepField(FieldSettings{0, 1, 1, true}, canvas, random, kSmall);
    ASSERT_EQ(canvas.Strokes.size(), 1u);
    EXPECT_EQ(canvas.Strokes[0], (Stroke{s.Color, 1, previous.X, previous.Y, s.Head.X, s.Head.Y}));
    EXPECT_TRUE(s.Trail[0].X == s.Head.X && s.Trail[0].Y == s.Head.Y);
    for (int j = 1; j < kTrailSize; ++j)
      ASSERT_TRUE(s.Trail[j].X == -1000 && s.Trail[j].Y == -1000) << j;
  }
}

struct ClampCase {
  int16_t number, length;
  int16_t clampedNumber, clampedLength;
};

TEST(ClampForFieldTest, KeepsNumberAndLengthInsideTheTable) {
  const ClampCase cases[] = {
      {15, 10, 15, 10},       {29, 50, 29, 50},
      {30, 51, 30, 51},       {31, 52, 30, 51},
      {0, 1, 0, 1},           {0, 0, 0, 1},
      {-1, -20, -1, 1},       {-300, 2, -300, 2},
      {32767, 32767, 30, 51}, {-32768, -32768, -32768, 1},
  };
  for (const ClampCase& c : cases) {
    const FieldSettings f = ClampForField(c.number, c.length, 3, true);
    EXPECT_EQ(f.Number, c.clampedNumber) << c.number;
    EXPECT_EQ(f.Length, c.clampedLength) << c.length;
    EXPECT_EQ(f.Thick, 3);
    EXPECT_TRUE(f.AllDraw);
  }
}

}  // namespace
