// The monitors of an X screen, from RandR: the active ones, the primary first. An X screen with
// no active monitor (every output off), or a server without RandR 1.5, counts as one monitor the
// size of the screen.
#pragma once

#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/window.h"

struct XMonitor {
  XRect Area;
  bool Primary = false;
};

// One round trip (RandR's version, when not known yet, comes with it); the screen's current size
// is asked too, as the setup's is the one at connect.
std::vector<XMonitor> MonitorsOf(XConnection& c, int screen);

// Asks the server to tell us when the monitors or the size of `screen` change.
void WatchMonitors(XConnection& c, int screen);
// The screen that `event` says has changed, or -1 when it is about something else.
int ChangedScreen(XConnection& c, const xcb_generic_event_t& event);
