#include "saver/frame_wait.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/clock.h"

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
  uint32_t lastTick;   // where the previous wait ended (0 when the program starts)
  int32_t delay;
  uint32_t stepTicks;  // the time each frame's step takes before its wait
  std::vector<uint32_t> waitEnds;
  std::vector<int> sleeps;  // sleeps per wait: 1 when the first sleep is exactly long enough
};

const WaitCase kWaitCases[] = {
    {"FirstFrameDoesNotWaitThenDelay30", 1000, 0, 30, 0, {1000, 1031, 1062}, {0, 1, 1}},
    {"Delay101", 5000, 0, 101, 0, {5000, 5102, 5204}, {0, 1, 1}},
    {"StepTimeCountsTowardsTheDelay", 1000, 1000, 30, 4, {1031, 1062}, {1, 1}},
    {"StepLongerThanDelayDoesNotWait", 1000, 1000, 30, 40, {1040, 1080}, {0, 0}},
    {"DelayZeroWaitsForTheCountToMove", 1000, 1000, 0, 0, {1001, 1002}, {1, 1}},
    {"NegativeDelayDoesNotWait", 1000, 1000, -5, 0, {1000, 1000}, {0, 0}},
    // The deadline crosses 0x7FFFFFFF first: those frames do not wait; once the count has
    // crossed it as well the waits are normal again.
    {"DeadlinePastInt32MaxBeforeTheCount",
     0x7FFFFFF5u,
     0x7FFFFFF5u,
     30,
     5,
     {0x7FFFFFFAu, 0x7FFFFFFFu, 0x8000001Eu, 0x8000003Du},
     {0, 0, 1, 1}},
    {"CountWrapsFromFFFFFFFFToZero", 0xFFFFFFF0u, 0xFFFFFFF0u, 30, 0, {0x0Fu, 0x2Eu}, {1, 1}},
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(FrameWaitTest, EndsJustPastTheDeadline) {
  const WaitCase& c = GetParam();
  ScriptedClock clock(c.startTick);
  int passes = 0;
  int sleeps = 0;
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [&] { ++passes; };
  hooks.SleepFor = [&](int64_t ms) {
    ASSERT_GT(ms, 0);
    ++sleeps;
    clock.now_ += static_cast<uint32_t>(ms);
  };
  hooks.Terminating = [] { return false; };

  uint32_t lastTick = c.lastTick;
  for (size_t frame = 0; frame < c.waitEnds.size(); ++frame) {
    clock.now_ += c.stepTicks;
    passes = sleeps = 0;
    WaitForFrame(lastTick, c.delay, hooks);
    EXPECT_EQ(clock.now_, c.waitEnds[frame]) << "wait " << frame;
    EXPECT_EQ(lastTick, c.waitEnds[frame]) << "wait " << frame;
    EXPECT_EQ(sleeps, c.sleeps[frame]) << "wait " << frame;
    EXPECT_EQ(passes, sleeps + 1) << "every pass dispatches the pending events, wait " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Pacing, FrameWaitTest, testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An event that wakes the sleep early only costs another pass: the wait still ends on the tick
// just past its deadline.
TEST(FrameWait, EarlyWakeUpsStillEndJustPastTheDeadline) {
  ScriptedClock clock(1000);
  int passes = 0;
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [&] { ++passes; };
  hooks.SleepFor = [&](int64_t ms) { clock.now_ += static_cast<uint32_t>(ms > 7 ? 7 : ms); };
  hooks.Terminating = [] { return false; };
  uint32_t lastTick = 1000;
  WaitForFrame(lastTick, 30, hooks);
  EXPECT_EQ(lastTick, 1031u);
  EXPECT_EQ(passes, 6);  // after 0, 7, 14, 21, 28 and at 31
}

// Once the program is ending the wait returns after the pass that noticed. With the largest
// Delay the program's first deadline, 0x7FFFFFFF, is one no signed count ever passes.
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
  uint32_t lastTick = 0;
  WaitForFrame(lastTick, std::numeric_limits<int32_t>::max(), hooks);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(lastTick, 3000u);
  const std::vector<int64_t> expected = {0x7FFFFFFF - 1000 + 1, 0x7FFFFFFF - 2000 + 1};
  EXPECT_EQ(asked, expected);
}

// The real event queue: the program's first wait with the largest Delay sleeps until an event
// says the program is ending, and then returns instead of sleeping on.
TEST(FrameWait, RealQueueWakesForTheEventThatEndsIt) {
  bool ending = false;
  QTimer::singleShot(20, [&] { ending = true; });
  FrameWaitHooks hooks = EventQueueHooks();
  hooks.Terminating = [&] { return ending; };
  uint32_t lastTick = 0;
  WaitForFrame(lastTick, std::numeric_limits<int32_t>::max(), hooks);
  EXPECT_TRUE(ending);
}

// The real sleep in the event queue, on the real clock, still ends only past the deadline. (Not
// the application's terminating state: a test that ran the loop before leaves it set.)
TEST(FrameWait, RealQueueWaitsPastTheDeadline) {
  FrameWaitHooks hooks = EventQueueHooks();
  hooks.Terminating = [] { return false; };
  uint32_t lastTick = TickCount();
  const uint32_t deadline = lastTick + 25;
  WaitForFrame(lastTick, 25, hooks);
  EXPECT_GT(static_cast<int32_t>(lastTick - deadline), 0);
}

}  // namespace
