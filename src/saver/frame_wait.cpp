#include "saver/frame_wait.h"

#include "platform/core/application_frame.h"
#include "platform/core/clock.h"

namespace {

// How far `now` is past the deadline `delay` ms after `last`. The time since `last` is the
// wrapped 32-bit difference, so the rule holds across 2^31 and the wrap at 2^32; the sum is
// taken in 64 bits, so every Delay of the signed 32-bit range keeps its sign: a negative one is
// past at once, the largest waits its 24.8 days.
int64_t PastBy(uint32_t now, uint32_t last, int32_t delay) {
  return int64_t(uint32_t(now - last)) - delay;
}

}  // namespace

FrameWaitHooks EventQueueHooks(ApplicationFrame& frame, std::function<bool()> closed) {
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [&frame] { frame.ProcessMessages(); };
  hooks.SleepFor = [&frame](int64_t ms) { frame.Sleep(ms); };
  hooks.Terminating = [&frame, closed = std::move(closed)] {
    return frame.Terminated() || (closed && closed());
  };
  return hooks;
}

void WaitForFrame(FrameClock& clock, int32_t delay, const FrameWaitHooks& hooks) {
  if (!clock.Started) {
    clock.Started = true;
    hooks.ProcessMessages();
    clock.LastTick = TickCount();
    return;
  }
  bool looked = false;
  for (;;) {
    hooks.ProcessMessages();
    if (hooks.Terminating())
      break;
    const int64_t past = PastBy(TickCount(), clock.LastTick, delay);
    if (past > 0 && looked)
      break;
    // A step that took the whole Delay still looks at the display once, without waiting.
    hooks.SleepFor(past > 0 ? 0 : 1 - past);
    looked = true;
  }
  clock.LastTick = TickCount();
}
