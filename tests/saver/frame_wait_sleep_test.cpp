// The tick rule on the saver's own application frame: its real sleep on the real clock, woken
// by a termination signal, and never waiting for the display when the deadline has passed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "event_source_double.h"
#include "platform/core/clock.h"
#include "platform/core/saver_application.h"
#include "platform/core/signals.h"
#include "saver/frame_wait.h"

namespace {

// The application's sleep: a wait with the largest Delay sleeps until a signal says the program
// is ending, and then returns instead of sleeping on.
TEST(FrameWait, RealSleepWakesForTheSignalThatEndsIt) {
  InstallTerminationHandling();
  SaverApplication app;
  bool closed = false;
  app.SetOnTermination([&] { closed = true; });
  app.SetOnIdle([&](bool& done) {
    FrameWaitHooks hooks = EventQueueHooks(app, [&] { return closed; });
    FrameClock frames{TickCount(), true};
    raise(SIGTERM);
    alarm(0);  // the handler's forced end would hide a failure here as a clean exit
    WaitForFrame(frames, std::numeric_limits<int32_t>::max(), hooks);
    app.Terminate();
    done = false;
  });
  app.Run();
  ForgetTerminationSignal();
  EXPECT_TRUE(closed);
}

// Delay 0 on the real sleep keeps the frames coming. Each step here takes a tick, so every wait
// is past its deadline at once and sleeps 0 ms only to look at the display: a sleep of 0 that
// waited for the display instead would stop the picture until the next event. The display
// stand-in is a timer that only fires long after the frames should be done, to end such a wait.
TEST(FrameWait, DelayZeroOnTheRealSleepKeepsTheFramesComing) {
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  ASSERT_GE(timer, 0);
  itimerspec late{};
  late.it_value.tv_sec = 30;
  ASSERT_EQ(timerfd_settime(timer, 0, &late, nullptr), 0);
  SaverApplication app;
  bool fired = false;
  FunctionSource display;
  display.Fd = timer;
  display.OnDispatch = [&](bool readable) {
    uint64_t expirations = 0;
    if (readable && read(timer, &expirations, sizeof expirations) > 0)
      fired = true;
  };
  app.SetEventSource(&display);
  FrameWaitHooks hooks = EventQueueHooks(app);
  FrameClock frames{TickCount(), true};
  int sleepsOfZero = 0;
  FrameWaitHooks counted = hooks;
  counted.SleepFor = [&](int64_t ms) {
    sleepsOfZero += ms == 0;
    hooks.SleepFor(ms);
  };
  for (int frame = 0; frame < 20 && !fired; ++frame) {
    const uint32_t stepStart = TickCount();
    while (TickCount() == stepStart) {
    }
    WaitForFrame(frames, 0, counted);
  }
  close(timer);
  EXPECT_FALSE(fired) << "a wait of Delay 0 slept until the display had something";
  EXPECT_EQ(sleepsOfZero, 20);
}

// The real sleep, on the real clock, still ends only past the deadline.
TEST(FrameWait, RealQueueWaitsPastTheDeadline) {
  SaverApplication app;
  FrameWaitHooks hooks = EventQueueHooks(app);
  FrameClock frames{TickCount(), true};
  const uint32_t deadline = frames.LastTick + 25;
  WaitForFrame(frames, 25, hooks);
  EXPECT_GT(static_cast<int32_t>(frames.LastTick - deadline), 0);
}

}  // namespace
