#include "startup/display_check.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/compositor_socket.h"
#include "platform/core/signals.h"
#include "platform/x11/connection.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// How long the start waits on a compositor, for the connection and for its first answer: a
// socket that takes no connection, or takes it and never answers, or answers with garbage, is
// no compositor.
constexpr int kWaylandAnswerMs = 3000;

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Asks the compositor for one round trip (wl_display.sync, new object 2) on a connection of our
// own and reads its answer: wl_callback.done on object 2, the first thing a compositor sends to
// a client that has asked for nothing else. The wire format is the host's 32-bit words.
bool AnswersRoundTrip(int fd, int64_t deadline) {
  const uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
  if (send(fd, sync, sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync))
    return false;
  uint32_t answer[3];
  size_t got = 0;
  while (got < sizeof answer) {
    const int64_t left = deadline - NowMs();
    if (left <= 0)
      return false;
    // A termination signal ends the wait too: the start goes no further.
    pollfd wait[2] = {{fd, POLLIN, 0}, {TerminationPipe(), POLLIN, 0}};
    const int ready = poll(wait, wait[1].fd >= 0 ? 2 : 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR && TerminationSignal() == 0)
      continue;
    if (ready <= 0 || TerminationSignal() != 0)
      return false;
    const ssize_t n = recv(fd, reinterpret_cast<char*>(answer) + got, sizeof answer - got, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    got += static_cast<size_t>(n);
  }
  return answer[0] == 2 && answer[1] == ((12u << 16) | 0u);
}

// The compositor (compositor_socket.h) answers within kWaylandAnswerMs.
bool ProbeWayland() {
  const int64_t deadline = NowMs() + kWaylandAnswerMs;
  const int fd = ConnectCompositor(kWaylandAnswerMs);
  if (fd < 0)
    return false;
  const bool answers = AnswersRoundTrip(fd, deadline);
  close(fd);
  return answers;
}

// The probe's answer, asked once for each socket (a run asks for one, the tests for several).
bool WaylandReachable() {
  static std::optional<std::pair<std::string, bool>> probed;
  const std::string path = CompositorSocketPath();
  if (!probed || probed->first != path)
    probed = {path, !path.empty() && ProbeWayland()};
  return probed->second;
}

// Where the toolkit would look for a compositor when no platform is named.
bool WaylandAnnounced() {
  return !Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland";
}

enum class XState { Unreachable, Refused, Unsupported, Fine };

// The server's reason where it refused the last probe.
std::string xRefusal;

XState ProbeX() {
  if (Environment("DISPLAY").empty())
    return XState::Unreachable;
  int screenNumber = 0;
  xcb_connection_t* xcb = ConnectToX(nullptr, &screenNumber, xRefusal);
  XState state = xRefusal.empty() ? XState::Unreachable : XState::Refused;
  if (!xcb_connection_has_error(xcb)) {
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(xcb)); screens.rem;
         xcb_screen_next(&screens), --screenNumber) {
      if (screenNumber != 0)
        continue;
      const xcb_screen_t* screen = screens.data;
      const xcb_visualtype_t* visual = FindVisual(*screen, screen->root_visual);
      const bool trueColour = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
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
    case XState::Refused:
      return DisplayProblem::Refused;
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
    if (const XState state = ProbeX(); state == XState::Refused)
      return DisplayProblem::Refused;
    else if (state != XState::Unreachable)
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
    case DisplayProblem::Refused:
      return DescribeXRefusal(xRefusal);
  }
  return {};
}

std::string DescribeXRefusal(const std::string& reason) {
  return "the X display " + Environment("DISPLAY") + " refused the connection: " + reason;
}
