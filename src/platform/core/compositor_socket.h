// The Wayland compositor's socket, found and connected to as the Wayland client library does it
// ($WAYLAND_DISPLAY, wayland-0 when unset, relative to $XDG_RUNTIME_DIR unless absolute), but
// with a bound on the wait: a listener that never takes connections (its backlog full) would
// keep a plain connect waiting for good.
#pragma once

#include <string>

// Empty where none can be named (a relative name without $XDG_RUNTIME_DIR, a path too long).
std::string CompositorSocketPath();

// A connected stream socket (blocking, close-on-exec), or -1 with errno set; the connect waits
// at most `timeoutMs` milliseconds.
int ConnectCompositor(int timeoutMs);
