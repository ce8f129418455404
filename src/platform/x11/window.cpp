#include "platform/x11/window.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/x11/icon.h"

namespace {

void SetProperty(XConnection& c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                 uint8_t format, uint32_t count, const void* data) {
  xcb_change_property(c.Raw(), XCB_PROP_MODE_REPLACE, window, property, type, format, count, data);
}

const std::vector<std::string> kWindowAtoms{"WM_PROTOCOLS",
                                            "WM_DELETE_WINDOW",
                                            "_NET_WM_NAME",
                                            "UTF8_STRING",
                                            "_NET_WM_STATE",
                                            "_NET_WM_STATE_ABOVE",
                                            "_NET_WM_STATE_FULLSCREEN",
                                            "_NET_WM_ICON",
                                            "_NET_WM_PID",
                                            "CARDINAL"};

}  // namespace

void AskWindowAtoms(XConnection& c) {
  c.AskAtoms(kWindowAtoms);
}

xcb_window_t CreateSaverWindow(XConnection& c, const xcb_screen_t& screen, XRect area,
                               const std::string& name, uint32_t events) {
  c.InternAtoms(kWindowAtoms);
  xcb_connection_t* xcb = c.Raw();
  const xcb_window_t window = xcb_generate_id(xcb);
  // In the order of the value mask's bits. Black is pixel 0 in every true-colour visual.
  const uint32_t values[] = {0, 1, events};
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window, screen.root, area.X, area.Y,
                    std::max<uint16_t>(area.W, 1), std::max<uint16_t>(area.H, 1), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  SetProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(name.size()), name.data());
  SetProperty(c, window, c.Atom("_NET_WM_NAME"), c.Atom("UTF8_STRING"), 8, uint32_t(name.size()),
              name.data());
  static const char kClass[] = "quorix\0Quorix";
  SetProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
  const xcb_atom_t protocols[] = {c.Atom("WM_DELETE_WINDOW")};
  SetProperty(c, window, c.Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1, protocols);
  // No window manager acts on these for a window it does not manage; pagers and tests read them.
  const xcb_atom_t state[] = {c.Atom("_NET_WM_STATE_ABOVE"), c.Atom("_NET_WM_STATE_FULLSCREEN")};
  SetProperty(c, window, c.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, state);
  const uint32_t pid = uint32_t(getpid());
  SetProperty(c, window, c.Atom("_NET_WM_PID"), c.Atom("CARDINAL"), 32, 1, &pid);
  const std::vector<uint32_t>& icon = ProgramIcon();
  SetProperty(c, window, c.Atom("_NET_WM_ICON"), c.Atom("CARDINAL"), 32, uint32_t(icon.size()),
              icon.data());
  return window;
}

void PlaceWindow(XConnection& c, xcb_window_t window, XRect area) {
  const uint32_t values[] = {uint32_t(int32_t(area.X)), uint32_t(int32_t(area.Y)),
                             std::max<uint32_t>(area.W, 1), std::max<uint32_t>(area.H, 1)};
  xcb_configure_window(c.Raw(), window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
}

void RaiseWindow(XConnection& c, xcb_window_t window) {
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c.Raw(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void SetWindowCursor(XConnection& c, xcb_window_t window, xcb_cursor_t cursor) {
  xcb_change_window_attributes(c.Raw(), window, XCB_CW_CURSOR, &cursor);
}

bool IsCloseRequest(XConnection& c, const xcb_client_message_event_t& message) {
  return message.format == 32 && message.type == c.Atom("WM_PROTOCOLS") &&
         message.data.data32[0] == c.Atom("WM_DELETE_WINDOW");
}
