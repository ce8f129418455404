// Input for the end-to-end tests under KWin, through its fake-input protocol (offered to any
// client when KWin runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1). Each argument is one step,
// done in order on one connection, which is flushed and round-tripped before the tool exits:
//   move:DX,DY       a relative pointer motion
//   at:X,Y           an absolute pointer motion to a point of the layout (protocol version 3)
//   button:CODE      a press and release of a button (evdev code: 272 left, 273 right)
//   wheel:STEPS      a vertical wheel turn (negative is up)
//   key:CODE         a press and release of a key (evdev code: 28 Return, 57 space; version 4)
//   touch:X,Y        a touch of one finger at a point of the layout, lifted again (version 2)
//   hold             after the steps, print "ready" and stay connected until killed: KWin counts
//                    a fake-input client as a pointer device only while it is connected, and
//                    shows no cursor while it has none
// Exits 2 when the compositor offers no fake input or too old a version for a step.
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

struct Globals {
  org_kde_kwin_fake_input* input = nullptr;
  uint32_t version = 0;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0)
    return;
  globals.version = std::min<uint32_t>(version, 4);
  globals.input = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, globals.version));
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

// "NAME:A,B" or "NAME:A": false when the step is not of that shape.
bool Parse(const std::string& step, std::string& name, double& a, double& b, int& count) {
  const auto colon = step.find(':');
  if (colon == std::string::npos)
    return false;
  name = step.substr(0, colon);
  count = std::sscanf(step.c_str() + colon + 1, "%lf,%lf", &a, &b);
  return count >= 1;
}

// One step; its message when it cannot be done, or nullptr.
const char* Do(const Globals& g, const std::string& step) {
  std::string name;
  double a = 0, b = 0;
  int count = 0;
  if (!Parse(step, name, a, b, count))
    return "a step is NAME:ARGS";
  const auto press = [&](void (*send)(org_kde_kwin_fake_input*, uint32_t, uint32_t)) {
    send(g.input, uint32_t(a), WL_POINTER_BUTTON_STATE_PRESSED);
    send(g.input, uint32_t(a), WL_POINTER_BUTTON_STATE_RELEASED);
  };
  if (name == "move" && count == 2) {
    org_kde_kwin_fake_input_pointer_motion(g.input, wl_fixed_from_double(a),
                                           wl_fixed_from_double(b));
  } else if (name == "at" && count == 2) {
    if (g.version < 3)
      return "no absolute motion in this compositor's fake input";
    org_kde_kwin_fake_input_pointer_motion_absolute(g.input, wl_fixed_from_double(a),
                                                    wl_fixed_from_double(b));
  } else if (name == "button" && count == 1) {
    press(org_kde_kwin_fake_input_button);
  } else if (name == "wheel" && count == 1) {
    // One notch of a wheel is 15 in wl_pointer's axis units.
    org_kde_kwin_fake_input_axis(g.input, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                 wl_fixed_from_double(a * 15));
  } else if (name == "touch" && count == 2) {
    if (g.version < 2)
      return "no touch in this compositor's fake input";
    org_kde_kwin_fake_input_touch_down(g.input, 0, wl_fixed_from_double(a),
                                       wl_fixed_from_double(b));
    org_kde_kwin_fake_input_touch_frame(g.input);
    org_kde_kwin_fake_input_touch_up(g.input, 0);
    org_kde_kwin_fake_input_touch_frame(g.input);
  } else if (name == "key" && count == 1) {
    if (g.version < 4)
      return "no keys in this compositor's fake input";
    press(org_kde_kwin_fake_input_keyboard_key);
  } else {
    return "unknown step";
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "kwin_input: no Wayland compositor answers\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (!globals.input) {
    std::fprintf(stderr, "kwin_input: the compositor offers no fake input\n");
    return 2;
  }
  org_kde_kwin_fake_input_authenticate(globals.input, "quorix tests", "end-to-end input");
  bool hold = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "hold") == 0) {
      hold = true;
      continue;
    }
    if (const char* why = Do(globals, argv[i])) {
      std::fprintf(stderr, "kwin_input: %s: %s\n", argv[i], why);
      return 2;
    }
  }
  // The compositor has handled every step once it answers the round trip.
  bool ok = wl_display_roundtrip(display) >= 0;
  if (ok && hold) {
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    ok = false;
  }
  org_kde_kwin_fake_input_destroy(globals.input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return ok ? 0 : 1;
}
