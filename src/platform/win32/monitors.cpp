#include "platform/win32/monitors.h"

#include <algorithm>

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(
        {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

std::vector<MonitorArea> DisplayMonitors() {
  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::vector<Cover> PlanCovers(const std::vector<MonitorArea>& monitors, SIZE primary) {
  std::vector<Cover> covers{{{0, 0, primary.cx, primary.cy}, true}};
  for (const MonitorArea& monitor : monitors) {
    if (monitor.Primary)
      continue;
    const RECT& r = monitor.Rect;
    if (r.right <= r.left || r.bottom <= r.top)
      continue;
    const bool covered = std::any_of(covers.begin(), covers.end(),
                                     [&](const Cover& c) { return SameRect(c.Rect, r); });
    if (!covered)
      covers.push_back({r, false});
  }
  return covers;
}

SIZE PrimaryScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
