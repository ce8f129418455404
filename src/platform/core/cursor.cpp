#include "platform/core/cursor.h"

#include <utility>

namespace {
int gDisplayCount = 0;
std::function<void(bool)> gObserver;
}  // namespace

int ShowCursor(bool show) {
  const bool wasHidden = CursorHidden();
  gDisplayCount += show ? 1 : -1;
  if (CursorHidden() != wasHidden && gObserver)
    gObserver(CursorHidden());
  return gDisplayCount;
}

bool CursorHidden() {
  return gDisplayCount < 0;
}

void SetCursorObserver(std::function<void(bool hidden)> observer) {
  gObserver = std::move(observer);
  if (gObserver)
    gObserver(CursorHidden());
}
