#include "platform/core/clock.h"

#include <windows.h>

namespace {
TickSource gTickSource;
}

uint32_t TickCount() {
  if (gTickSource)
    return gTickSource();
  return GetTickCount();
}

void SetTickSource(TickSource source) {
  gTickSource = std::move(source);
}
