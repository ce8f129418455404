// The saver's pacing. The first frame does not wait. Every later wait moves the deadline on by
// Delay from the tick at which the previous wait ended, then dispatches the pending events and
// reads the tick count until the count is past the deadline. The time since that tick is the
// counts' wrapped difference, so the rule holds at every count: near 0, across 2^31 (24.9 days
// after boot) and across the wrap at 2^32; and it is held against the whole signed range of
// Delay, so a negative one, down to -2^31, ends each wait after its one look. Every pass dispatches
// the pending events, so input is acted on within the frame; between passes the wait sleeps until
// the deadline or the next event instead of spinning. Each wait sleeps at least once, for 0 ms
// where the step has used up the Delay, so the display is sent what the frame queued and looked at
// once a frame, and nowhere else. Once the program is ending the wait stops at once: a deadline
// read from a hand-edited file can lie weeks away.
#pragma once

#include <cstdint>
#include <functional>

class ApplicationFrame;

struct FrameWaitHooks {
  // Dispatches everything pending and returns.
  std::function<void()> ProcessMessages;
  // Returns after `ms` milliseconds (0: at once, having looked), or sooner when an event arrives.
  std::function<void(int64_t ms)> SleepFor;
  // True once the program is ending.
  std::function<bool()> Terminating;
};

// The application frame's ProcessMessages() and Sleep(), and its terminating state or `closed`.
FrameWaitHooks EventQueueHooks(ApplicationFrame& frame, std::function<bool()> closed = {});

// Where the previous frame's wait ended; nothing before the first frame.
struct FrameClock {
  uint32_t LastTick = 0;
  bool Started = false;
};

// Waits for the next frame, `delay` milliseconds after `clock.LastTick` (not at all for the first
// frame, though the pending events are dispatched), and leaves in `clock.LastTick` the tick count
// at which the wait ended. The tick count is TickCount(), so tests can script it.
void WaitForFrame(FrameClock& clock, int32_t delay, const FrameWaitHooks& hooks);
