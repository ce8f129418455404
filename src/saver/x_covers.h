// The saver's windows on X, one per monitor: the saver's own over the primary monitor of the
// default X screen, a black cover over every other monitor of every X screen (an X screen with no
// active monitor counts as one the size of the screen); monitors that show the same area (mirrored
// ones) share one window. They follow monitors that come, go and change size.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/window.h"

class TXCovers {
 public:
  // Makes the saver's window and the covers (unmapped), selecting `events` on each.
  TXCovers(XConnection& c, uint32_t events);
  ~TXCovers();

  xcb_window_t Main() const { return main_; }
  XRect MainArea() const { return mainArea_; }
  bool Owns(xcb_window_t window) const;

  // Maps every window, the saver's last, so it lies on top.
  void Show();
  // Unmaps and destroys them all.
  void Hide();
  // Gives every window `cursor` (XCB_NONE: the parent's).
  void SetCursor(xcb_cursor_t cursor);
  // Raises every window again: something came over one of them.
  void RaiseAll();

  // Places the windows anew over the monitors of `screen` as they are now.
  void Follow(int screen);

 private:
  struct Cover {
    int Screen;
    xcb_window_t Window;
    XRect Area;
  };

  xcb_window_t NewWindow(int screen, XRect area);

  XConnection& c_;
  uint32_t events_;
  xcb_window_t main_ = XCB_NONE;
  XRect mainArea_;
  std::vector<Cover> covers_;
  xcb_cursor_t cursor_ = XCB_NONE;
  bool shown_ = false;
};
