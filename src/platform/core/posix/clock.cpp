/*
 * Gives monotonic milliseconds cut to 32 bits, unless a tick source is installed.
 */
#include "platform/core/clock.h"

#include <time.h>

namespace {
TickSource gTickSource;
}

uint32_t TickCount() {
  if (gTickSource)
    return gTickSource();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  // Keeps the count modulo 2^32: 4294967297 becomes 1.
  return static_cast<uint32_t>(ms);
}

void SetTickSource(TickSource source) {
  gTickSource = std::move(source);
}
