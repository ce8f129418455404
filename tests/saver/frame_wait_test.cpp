#include "saver/frame_wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/clock.h"

namespace {

// A tick count that moves only when the wait sleeps or a frame's step takes time.
class ScriptedClock {
 public:
  explicit ScriptedClock(uint32_t start) : now_(start) {
    SetTickSource([this] { return now_; });
  }
  ~ScriptedClock() { SetTickSource(nullptr); }
  uint32_t now_;
};

struct WaitCase {
  const char* name;
  uint32_t startTick;  // the count when the first frame starts
  bool started;        // false: the program's first frame
  uint32_t lastTick;   // where the previous wait ended
  int32_t delay;
  uint32_t stepTicks;  // the time each frame's step takes before its wait
  std::vector<uint32_t> waitEnds;
  std::vector<int> sleeps;       // sleeps per wait: 1 when the first sleep is exactly long enough
  uint32_t firstSleepShort = 0;  // the first sleep of each wait returns this much early
};

const WaitCase kWaitCases[] = {
    {"FirstFrameDoesNotWaitThenDelay30", 1000, false, 0, 30, 0, {1000, 1031, 1062}, {0, 1, 1}},
    {"Delay101", 5000, false, 0, 101, 0, {5000, 5102, 5204}, {0, 1, 1}},
    {"StepTimeCountsTowardsTheDelay", 1000, true, 1000, 30, 4, {1031, 1062}, {1, 1}},
    // Past the deadline already: one sleep of 0 ms, which only looks at the display.
    {"StepLongerThanDelayOnlyLooks", 1000, true, 1000, 30, 40, {1040, 1080}, {1, 1}},
    {"DelayZeroWaitsForTheCountToMove", 1000, true, 1000, 0, 0, {1001, 1002}, {1, 1}},
    {"NegativeDelayOnlyLooks", 1000, true, 1000, -5, 0, {1000, 1000}, {1, 1}},
    // From 2^31 ms (24.9 days) on, the count read as a signed number is negative: neither the
    // first frame nor the later ones may take that for a deadline weeks away.
    {"FirstFrameJustBelow2To31", 0x7FFFFFF0u, false, 0, 30, 0, {0x7FFFFFF0u, 0x8000000Fu}, {0, 1}},
    {"FirstFrameAt2To31", 0x80000000u, false, 0, 30, 0, {0x80000000u, 0x8000001Fu}, {0, 1}},
    {"FirstFrameNear2To32", 0xFFFFFFF0u, false, 0, 30, 0, {0xFFFFFFF0u, 0x0Fu, 0x2Eu}, {0, 1, 1}},
    {"DeadlineCrosses2To31BeforeTheCount",
     0x7FFFFFF5u,
     true,
     0x7FFFFFF5u,
     30,
     5,
     {0x80000014u, 0x80000033u, 0x80000052u},
     {1, 1, 1}},
    {"CountWrapsFromFFFFFFFFToZero", 0xFFFFFFF0u, true, 0xFFFFFFF0u, 30, 0, {0x0Fu, 0x2Eu}, {1, 1}},
    {"FirstFrameAtZeroAfterTheWrap", 0, false, 0, 30, 0, {0, 31, 62}, {0, 1, 1}},
    // A sleep that ends on the deadline tick itself is not past it: one more pass, one more ms.
    {"SleepEndingOnTheDeadlineTickWaitsOn", 1000, true, 1000, 30, 0, {1031, 1062}, {2, 2}, 1},
    {"SleepEndingOnTheDeadlineTickAcrossTheWrap",
     0xFFFFFFF0u,
     true,
     0xFFFFFFF0u,
     15,
     0,
     {0, 0x10u},
     {2, 2},
     1},
};

// The ms since `last`, as the counts' wrapped difference, against the whole signed Delay.
bool PastTheDeadline(uint32_t now, uint32_t last, int32_t delay) {
  return int64_t(uint32_t(now - last)) > int64_t(delay);
}

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(FrameWaitTest, EndsJustPastTheDeadline) {
  const WaitCase& c = GetParam();
  ScriptedClock clock(c.startTick);
  int passes = 0;
  int sleeps = 0;
  uint32_t last = 0;
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [&] { ++passes; };
  hooks.SleepFor = [&](int64_t ms) {
    // 0 only where the deadline has passed: no sleep spins.
    ASSERT_TRUE(ms > 0 || PastTheDeadline(clock.now_, last, c.delay));
    clock.now_ += static_cast<uint32_t>(ms) - (sleeps == 0 ? c.firstSleepShort : 0);
    ++sleeps;
  };
  hooks.Terminating = [] { return false; };

  FrameClock frames{c.lastTick, c.started};
  for (size_t frame = 0; frame < c.waitEnds.size(); ++frame) {
    clock.now_ += c.stepTicks;
    passes = sleeps = 0;
    last = frames.LastTick;
    WaitForFrame(frames, c.delay, hooks);
    EXPECT_EQ(clock.now_, c.waitEnds[frame]) << "wait " << frame;
    EXPECT_EQ(frames.LastTick, c.waitEnds[frame]) << "wait " << frame;
    EXPECT_EQ(sleeps, c.sleeps[frame]) << "wait " << frame;
    EXPECT_EQ(passes, sleeps + 1) << "every pass dispatches the pending events, wait " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Pacing, FrameWaitTest, testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every Delay of the signed 32-bit range at every tick count: a negative one ends each wait after
// its one look, at the tick where it began; 0 and more end just past LastTick + Delay.
TEST(FrameWait, EveryDelayKeepsItsRuleAtEveryCount) {
  struct DelayCase {
    int32_t delay;
    uint32_t waited;  // ms from LastTick to the wait's end
  };
  const DelayCase delays[] = {
      {std::numeric_limits<int32_t>::min(), 0},
      {std::numeric_limits<int32_t>::min() + 1, 0},
      {-1, 0},
      {0, 1},
      {1, 2},
      {std::numeric_limits<int32_t>::max(), 0x80000000u},
  };
  const uint32_t ticks[] = {0, 5, 0x7FFFFFFFu, 0x80000000u, 0x80000005u, 0xFFFFFFFFu, 0xFFFFFFFAu};
  for (const DelayCase& d : delays) {
    for (uint32_t tick : ticks) {
      SCOPED_TRACE(testing::Message() << "Delay " << d.delay << ", LastTick " << tick);
      ScriptedClock clock(tick);
      int passes = 0;
      std::vector<int64_t> sleeps;
      FrameWaitHooks hooks;
      hooks.ProcessMessages = [&] { ++passes; };
      hooks.SleepFor = [&](int64_t ms) {
        sleeps.push_back(ms);
        clock.now_ += static_cast<uint32_t>(ms);
      };
      hooks.Terminating = [&] { return sleeps.size() > 3; };
      FrameClock frames{tick, true};
      for (int frame = 0; frame < 2; ++frame) {
        const uint32_t last = frames.LastTick;
        passes = 0;
        sleeps.clear();
        WaitForFrame(frames, d.delay, hooks);
        EXPECT_EQ(frames.LastTick, uint32_t(last + d.waited)) << "wait " << frame;
        EXPECT_EQ(sleeps, std::vector<int64_t>{int64_t(d.waited)}) << "wait " << frame;
        EXPECT_EQ(passes, 2) << "wait " << frame;
      }
    }
  }
}

// An event that wakes the sleep early only costs another pass: the wait still ends on the tick
// just past its deadline.
TEST(FrameWait, EarlyWakeUpsStillEndJustPastTheDeadline) {
  ScriptedClock clock(1000);
  int passes = 0;
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [&] { ++passes; };
  hooks.SleepFor = [&](int64_t ms) { clock.now_ += static_cast<uint32_t>(ms > 7 ? 7 : ms); };
  hooks.Terminating = [] { return false; };
  FrameClock frames{1000, true};
  WaitForFrame(frames, 30, hooks);
  EXPECT_EQ(frames.LastTick, 1031u);
  EXPECT_EQ(passes, 6);  // after 0, 7, 14, 21, 28 and at 31
}

// Once the program is ending the wait returns after the pass that noticed, even in front of the
// largest Delay, 24.8 days.
TEST(FrameWait, StopsAtOnceWhenTerminating) {
  ScriptedClock clock(1000);
  int passes = 0;
  std::vector<int64_t> asked;
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [&] { ++passes; };
  hooks.SleepFor = [&](int64_t ms) {
    asked.push_back(ms);
    clock.now_ += 1000;
  };
  hooks.Terminating = [&] { return passes == 3; };
  FrameClock frames{1000, true};
  WaitForFrame(frames, std::numeric_limits<int32_t>::max(), hooks);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(frames.LastTick, 3000u);
  const std::vector<int64_t> expected = {int64_t(1) << 31, (int64_t(1) << 31) - 1000};
  EXPECT_EQ(asked, expected);
}

}  // namespace
