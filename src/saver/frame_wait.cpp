#include "saver/frame_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/application.h"
#include "platform/clock.h"

namespace {

// Milliseconds until `now` is strictly past `deadline`, both read as signed 32-bit values; at
// least 1, at most 2^32.
int64_t MillisecondsLeft(uint32_t now, uint32_t deadline) {
  return int64_t(static_cast<int32_t>(deadline)) - int64_t(static_cast<int32_t>(now)) + 1;
}

}  // namespace

void SleepInEventQueue(int64_t ms) {
  // A timer's interval is an int; a longer sleep just takes another pass.
  const int64_t capped = std::clamp<int64_t>(ms, 0, std::numeric_limits<int>::max());
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  timer.start(std::chrono::milliseconds(capped));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

FrameWaitHooks EventQueueHooks(std::function<bool()> closed) {
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [] { App()->ProcessMessages(); };
  hooks.SleepFor = SleepInEventQueue;
  hooks.Terminating = [closed = std::move(closed)] {
    return App()->Terminated() || (closed && closed());
  };
  return hooks;
}

void WaitForFrame(uint32_t& lastTick, int32_t delay, const FrameWaitHooks& hooks) {
  lastTick += static_cast<uint32_t>(delay);
  for (;;) {
    hooks.ProcessMessages();
    if (hooks.Terminating())
      break;
    const uint32_t now = TickCount();
    if (static_cast<int32_t>(now) > static_cast<int32_t>(lastTick))
      break;
    hooks.SleepFor(MillisecondsLeft(now, lastTick));
  }
  lastTick = TickCount();
}
