#include "saver/frame_wait.h"

#include "platform/core/application_frame.h"
#include "platform/core/clock.h"

namespace {

// How far `now` is past `deadline`, in wrapped 32-bit arithmetic: positive once it is past.
// Delay is at most 2^31 - 1, so every wait's span fits.
int32_t PastBy(uint32_t now, uint32_t deadline) {
  return static_cast<int32_t>(now - deadline);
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
  const uint32_t deadline = clock.LastTick + static_cast<uint32_t>(delay);
  bool looked = false;
  for (;;) {
    hooks.ProcessMessages();
    if (hooks.Terminating())
      break;
    const int32_t past = PastBy(TickCount(), deadline);
    if (past > 0 && looked)
      break;
    // A step that took the whole Delay still looks at the display once, without waiting.
    hooks.SleepFor(past > 0 ? 0 : int64_t(1) - past);
    looked = true;
  }
  clock.LastTick = TickCount();
}
