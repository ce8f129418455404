#include "idle/idle_count.h"

#include <algorithm>

namespace quorix::idle {

void IdleCount::Read(int64_t idleMs, int64_t atMs, IdleListener& listener) {
  if (fired_ > 0) {
    const int64_t reached = stages_[fired_ - 1];
    // Without input the count has grown by the time between the readings, give or take the
    // two round trips; input puts it back by at least the stage it had reached.
    const int64_t untouched = idleMs_ + (atMs - readAt_);
    if (idleMs < reached || idleMs < untouched - reached / 2) {
      fired_ = 0;
      listener.Resumed();
    }
  }
  idleMs_ = idleMs;
  readAt_ = atMs;
  while (fired_ < stages_.size() && idleMs_ >= stages_[fired_])
    listener.Idled(fired_++);
}

int IdleCount::TimeoutMs(int64_t nowMs) const {
  const int64_t since = nowMs - readAt_;
  const int64_t wait =
      fired_ < stages_.size() ? stages_[fired_] - (idleMs_ + since) : stages_[0] - since;
  return int(std::clamp<int64_t>(wait, 0, 24 * 60 * 60 * 1000));
}

}  // namespace quorix::idle
