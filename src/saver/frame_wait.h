// The saver's pacing. One wait moves the deadline on by Delay from the tick at which the previous
// wait ended, then dispatches the pending events and reads the tick count until the count is past
// the deadline, both read as signed 32-bit values (so a deadline that has just crossed 0x7FFFFFFF
// while the count has not looks long past, and that frame does not wait). The first wait, from
// lastTick 0, ends at once. Every pass dispatches the pending events, so input is acted on within
// the frame; between passes the wait sleeps in the event queue until the deadline or the next
// event instead of spinning. Once the program is ending the wait stops at once: a deadline read
// from a hand-edited file can lie weeks away.
#pragma once

#include <cstdint>
#include <functional>

struct FrameWaitHooks {
  // Dispatches everything pending and returns.
  std::function<void()> ProcessMessages;
  // Returns after `ms` milliseconds, or sooner when an event arrives.
  std::function<void(int64_t ms)> SleepFor;
  // True once the program is ending.
  std::function<bool()> Terminating;
};

// The application's event queue: ProcessMessages(), a precise single-shot timer and a blocking
// processEvents between passes, and the application's terminating state or `closed`.
FrameWaitHooks EventQueueHooks(std::function<bool()> closed = {});

// Sleeps in the event queue for `ms` or until the next event, whichever comes first.
void SleepInEventQueue(int64_t ms);

// Waits for the next frame, `delay` milliseconds after `lastTick`, and leaves in `lastTick` the
// tick count at which the wait ended. The tick count is TickCount(), so tests can script it.
void WaitForFrame(uint32_t& lastTick, int32_t delay, const FrameWaitHooks& hooks);
