// The saver's own windows: override-redirect (no window manager moves, frames or stacks them),
// black background (the server shows black wherever one is exposed), named, with the program's
// icon and pid, asking to stay above, and taking WM_DELETE_WINDOW as a close.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "platform/x11/connection.h"

struct XRect {
  int16_t X = 0;
  int16_t Y = 0;
  uint16_t W = 0;
  uint16_t H = 0;
  bool operator==(const XRect&) const = default;
};

// Asks for the names the windows are given, without waiting, so that their answers come in with
// the first answer start-up waits for.
void AskWindowAtoms(XConnection& c);

// A new, unmapped window over `area` of `screen`, selecting `events`. The cursor is the window's
// own (XCB_NONE: its parent's).
xcb_window_t CreateSaverWindow(XConnection& c, const xcb_screen_t& screen, XRect area,
                               const std::string& name, uint32_t events);

void PlaceWindow(XConnection& c, xcb_window_t window, XRect area);
void RaiseWindow(XConnection& c, xcb_window_t window);
void SetWindowCursor(XConnection& c, xcb_window_t window, xcb_cursor_t cursor);

// True for a WM_DELETE_WINDOW message to `window`'s protocols.
bool IsCloseRequest(XConnection& c, const xcb_client_message_event_t& message);
