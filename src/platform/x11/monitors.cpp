#include "platform/x11/monitors.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

std::vector<XMonitor> MonitorsOf(XConnection& c, int screen) {
  xcb_connection_t* xcb = c.Raw();
  const xcb_window_t root = c.Screens()[screen]->root;
  const auto geometryAsked = xcb_get_geometry(xcb, root);
  // Asked before RandR's version is known (the server reads the version request first): one
  // wait for both. Below 1.5 the answer, an error, is let go.
  const bool asked = c.RandrPresent();
  xcb_randr_get_monitors_cookie_t monitorsAsked{};
  if (asked)
    monitorsAsked = xcb_randr_get_monitors(xcb, root, 1);
  std::vector<XMonitor> monitors;
  if (asked && c.RandrEvents() == 0) {
    xcb_discard_reply(xcb, monitorsAsked.sequence);
  } else if (asked) {
    if (auto* reply = xcb_randr_get_monitors_reply(xcb, monitorsAsked, nullptr)) {
      for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
           xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& m = *it.data;
        if (m.width > 0 && m.height > 0)
          monitors.push_back({XRect{m.x, m.y, m.width, m.height}, m.primary != 0});
      }
      std::free(reply);
    }
  }
  XRect whole{0, 0, c.Screens()[screen]->width_in_pixels, c.Screens()[screen]->height_in_pixels};
  if (auto* geometry = xcb_get_geometry_reply(xcb, geometryAsked, nullptr)) {
    whole.W = geometry->width;
    whole.H = geometry->height;
    std::free(geometry);
  }
  if (monitors.empty())
    return {XMonitor{whole, true}};
  // The primary first; without one, the first the server lists.
  std::stable_partition(monitors.begin(), monitors.end(),
                        [](const XMonitor& m) { return m.Primary; });
  monitors.front().Primary = true;
  for (size_t i = 1; i < monitors.size(); ++i)
    monitors[i].Primary = false;
  return monitors;
}

void WatchMonitors(XConnection& c, int screen) {
  const xcb_window_t root = c.Screens()[screen]->root;
  // The root's own size comes with its configure events.
  const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c.Raw(), root, XCB_CW_EVENT_MASK, &structure);
  // Selected once the extension is known to be there, without waiting for its version: a server
  // below 1.2 refuses the crtc and output masks with an error nobody waits for, and the events
  // of one below 1.5 are not read (ChangedScreen).
  if (c.RandrPresent())
    xcb_randr_select_input(c.Raw(), root,
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
}

int ChangedScreen(XConnection& c, const xcb_generic_event_t& event) {
  const uint8_t type = event.response_type & 0x7F;
  if (type == XCB_CONFIGURE_NOTIFY) {
    const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
    return configure.window == configure.event ? c.ScreenOfRoot(configure.window) : -1;
  }
  if (c.RandrEvents() == 0)
    return -1;
  if (type == c.RandrEvents() + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
    return c.ScreenOfRoot(
        reinterpret_cast<const xcb_randr_screen_change_notify_event_t&>(event).root);
  if (type == c.RandrEvents() + XCB_RANDR_NOTIFY) {
    // Crtc and output changes name their window: the root they were selected on.
    const auto& notify = reinterpret_cast<const xcb_randr_notify_event_t&>(event);
    if (notify.subCode == XCB_RANDR_NOTIFY_CRTC_CHANGE)
      return c.ScreenOfRoot(notify.u.cc.window);
    if (notify.subCode == XCB_RANDR_NOTIFY_OUTPUT_CHANGE)
      return c.ScreenOfRoot(notify.u.oc.window);
  }
  return -1;
}
