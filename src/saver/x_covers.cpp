#include "saver/x_covers.h"

#include <algorithm>

#include "platform/x11/monitors.h"

namespace {
constexpr char kName[] = "frmMain";
}  // namespace

TXCovers::TXCovers(XConnection& c, uint32_t events) : c_(c), events_(events) {
  for (int screen = 0; screen < int(c.Screens().size()); ++screen) {
    WatchMonitors(c, screen);
    Follow(screen);
  }
}

TXCovers::~TXCovers() {
  Hide();
}

xcb_window_t TXCovers::NewWindow(int screen, XRect area) {
  const xcb_window_t window = CreateSaverWindow(c_, *c_.Screens()[screen], area, kName, events_);
  if (cursor_ != XCB_NONE)
    SetWindowCursor(c_, window, cursor_);
  if (shown_)
    xcb_map_window(c_.Raw(), window);
  return window;
}

bool TXCovers::Owns(xcb_window_t window) const {
  return window == main_ || std::any_of(covers_.begin(), covers_.end(),
                                        [window](const Cover& c) { return c.Window == window; });
}

void TXCovers::Show() {
  shown_ = true;
  for (const Cover& cover : covers_)
    xcb_map_window(c_.Raw(), cover.Window);
  xcb_map_window(c_.Raw(), main_);
  c_.Flush();
}

void TXCovers::Hide() {
  if (c_.Broken())
    return;
  for (const Cover& cover : covers_)
    xcb_destroy_window(c_.Raw(), cover.Window);
  covers_.clear();
  if (main_ != XCB_NONE)
    xcb_destroy_window(c_.Raw(), main_);
  main_ = XCB_NONE;
  shown_ = false;
  c_.Flush();
}

void TXCovers::SetCursor(xcb_cursor_t cursor) {
  cursor_ = cursor;
  for (const Cover& cover : covers_)
    SetWindowCursor(c_, cover.Window, cursor);
  if (main_ != XCB_NONE)
    SetWindowCursor(c_, main_, cursor);
}

void TXCovers::RaiseAll() {
  for (const Cover& cover : covers_)
    RaiseWindow(c_, cover.Window);
  if (main_ != XCB_NONE)
    RaiseWindow(c_, main_);
}

void TXCovers::Follow(int screen) {
  if (c_.Broken() || (main_ == XCB_NONE && shown_))
    return;
  std::vector<XMonitor> monitors = MonitorsOf(c_, screen);
  // Mirrored monitors (a projector showing what the panel shows) share one area, which gets one
  // window: two of ours in one place would raise each other every frame.
  for (auto kept = monitors.begin(); kept != monitors.end(); ++kept)
    monitors.erase(std::remove_if(std::next(kept), monitors.end(),
                                  [&kept](const XMonitor& m) { return m.Area == kept->Area; }),
                   monitors.end());
  if (screen == c_.DefaultScreen()) {
    const XRect primary = monitors.front().Area;
    if (main_ == XCB_NONE) {
      main_ = NewWindow(screen, primary);
    } else if (!(primary == mainArea_)) {
      PlaceWindow(c_, main_, primary);
    }
    mainArea_ = primary;
    monitors.erase(monitors.begin());
  }
  // Covers that still have a monitor keep their window; the others go, new monitors get one.
  std::vector<Cover> kept;
  for (const Cover& cover : covers_) {
    if (cover.Screen != screen) {
      kept.push_back(cover);
      continue;
    }
    auto same = std::find_if(monitors.begin(), monitors.end(),
                             [&cover](const XMonitor& m) { return m.Area == cover.Area; });
    if (same != monitors.end()) {
      kept.push_back(cover);
      monitors.erase(same);
    } else {
      xcb_destroy_window(c_.Raw(), cover.Window);
    }
  }
  for (const XMonitor& monitor : monitors)
    kept.push_back(Cover{screen, NewWindow(screen, monitor.Area), monitor.Area});
  covers_ = std::move(kept);
  c_.Flush();
}
