#include "startup/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The compositor's socket answers. The name is resolved as the Wayland client library does:
// $WAYLAND_DISPLAY (wayland-0 when unset), relative to $XDG_RUNTIME_DIR unless absolute.
bool WaylandReachable() {
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty())
    name = "wayland-0";
  std::string path = name;
  if (name.front() != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty())
      return false;
    path = runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path)
    return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  const bool reached = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return reached;
}

// Where the toolkit would look for a compositor when no platform is named.
bool WaylandAnnounced() {
  return !Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland";
}

enum class XState { Unreachable, Unsupported, Fine };

XState ProbeX() {
  if (Environment("DISPLAY").empty())
    return XState::Unreachable;
  int screenNumber = 0;
  xcb_connection_t* xcb = xcb_connect(nullptr, &screenNumber);
  XState state = XState::Unreachable;
  if (!xcb_connection_has_error(xcb)) {
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(xcb)); screens.rem;
         xcb_screen_next(&screens), --screenNumber) {
      if (screenNumber != 0)
        continue;
      const xcb_screen_t* screen = screens.data;
      bool trueColour = false;
      for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
           xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
          if (visuals.data->visual_id == screen->root_visual)
            trueColour = visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
        }
      }
      state = trueColour && screen->root_depth >= 15 ? XState::Fine : XState::Unsupported;
      break;
    }
  }
  xcb_disconnect(xcb);
  return state;
}

DisplayProblem FromX(XState state) {
  switch (state) {
    case XState::Unreachable:
      return DisplayProblem::NoDisplay;
    case XState::Unsupported:
      return DisplayProblem::UnsupportedDepth;
    case XState::Fine:
      break;
  }
  return DisplayProblem::Usable;
}

}  // namespace

DisplayKind ChooseDisplay() {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  if (platform == "xcb")
    return DisplayKind::X11;
  if (platform == "wayland")
    return DisplayKind::Wayland;
  if (!platform.empty())
    return DisplayKind::Other;
  return WaylandAnnounced() && WaylandReachable() ? DisplayKind::Wayland : DisplayKind::X11;
}

DisplayProblem CheckDisplay(bool needsX) {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  if (needsX) {
    // The window's own depth is checked when it is opened.
    if (ProbeX() != XState::Unreachable)
      return DisplayProblem::Usable;
    return WaylandReachable() ? DisplayProblem::NeedsX : DisplayProblem::NoDisplay;
  }
  if (platform.empty()) {
    if (WaylandAnnounced() && WaylandReachable())
      return DisplayProblem::Usable;
    return FromX(ProbeX());
  }
  if (platform == "xcb")
    return FromX(ProbeX());
  if (platform == "wayland")
    return WaylandReachable() ? DisplayProblem::Usable : DisplayProblem::NoDisplay;
  return DisplayProblem::Usable;
}

std::string DescribeDisplayProblem(DisplayProblem problem) {
  switch (problem) {
    case DisplayProblem::Usable:
      break;
    case DisplayProblem::NoDisplay:
      return "there is no display to show Quorix on (no X display opens, no Wayland compositor "
             "answers)";
    case DisplayProblem::NeedsX:
      return "-root and -window-id need an X display; this session offers only Wayland";
    case DisplayProblem::UnsupportedDepth:
      return "the display's depth is not supported (Quorix needs true colour, 15 bits or more)";
  }
  return {};
}
