// A cursor with no visible pixel, made once per connection; the server shows it on every screen.
#pragma once

#include <xcb/xcb.h>

#include "platform/x11/connection.h"

xcb_cursor_t InvisibleCursor(XConnection& c);
