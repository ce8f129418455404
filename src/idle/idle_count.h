#pragma once
// The stages reached on an idle count that the system keeps and tells no one of (the X
// server's), read now and then. Input shows in a reading as a count below what the time since
// the last reading alone would have made it, however late that reading comes.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "idle/idle_source.h"

namespace quorix::idle {

class IdleCount {
 public:
  explicit IdleCount(std::vector<uint32_t> stages) : stages_(std::move(stages)) {}

  // A reading: the count idleMs, taken at atMs on the monotonic clock. Tells the listener of
  // input since the last stage reached, and then of the stages due.
  void Read(int64_t idleMs, int64_t atMs, IdleListener& listener);
  // How long from nowMs until the next stage is due; past the last one, one idle time (the
  // first stage) until a look for the input that ended no saver of ours.
  int TimeoutMs(int64_t nowMs) const;

 private:
  std::vector<uint32_t> stages_;
  int64_t idleMs_ = 0;
  int64_t readAt_ = 0;
  size_t fired_ = 0;
};

}  // namespace quorix::idle
