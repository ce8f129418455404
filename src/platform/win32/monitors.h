// The monitors as the system lays them out now, and the covers a full-screen saver puts over
// them: one black window per monitor, the primary one first, which is the one that shows the
// picture, at the primary screen's size (GetSystemMetrics' SM_CXSCREEN x SM_CYSCREEN, whose
// top-left corner is the origin of the screen's coordinates).
#pragma once

#include <windows.h>

#include <vector>

struct MonitorArea {
  RECT Rect;  // in the virtual screen's coordinates
  bool Primary;
};

// EnumDisplayMonitors' list, in its order. Empty when the system lists none.
std::vector<MonitorArea> DisplayMonitors();

struct Cover {
  RECT Rect;
  bool Picture;  // the primary's cover, with the streaks; the others stay black
};

// The covers for `monitors` on a primary screen of `primary` pixels: the primary's first (at 0, 0
// and `primary`'s size, whatever the list says of it), then each other monitor once in the list's
// order. A monitor that mirrors one already covered (the same rectangle) adds nothing, and a list
// with no primary in it (or no monitor at all) still gets the primary's cover.
std::vector<Cover> PlanCovers(const std::vector<MonitorArea>& monitors, SIZE primary);

// The primary screen's size now.
SIZE PrimaryScreenSize();
