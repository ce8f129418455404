// On Windows the display count is the system's own: its ShowCursor keeps it (per thread, over
// every window of ours) and hides the pointer while it is below 0. Ours only passes it on and
// remembers the last count for CursorHidden; nothing else needs telling.
#include "platform/core/cursor.h"

#include <windows.h>

#include <utility>

namespace {
int gLastCount = 0;
std::function<void(bool)> gObserver;
}  // namespace

int ShowCursor(bool show) {
  const bool wasHidden = CursorHidden();
  // The system's, which takes a BOOL: an int argument picks it over ours.
  gLastCount = ::ShowCursor(show ? TRUE : FALSE);
  if (CursorHidden() != wasHidden && gObserver)
    gObserver(CursorHidden());
  return gLastCount;
}

bool CursorHidden() {
  return gLastCount < 0;
}

void SetCursorObserver(std::function<void(bool hidden)> observer) {
  gObserver = std::move(observer);
  if (gObserver)
    gObserver(CursorHidden());
}
