// A window's frame where the client draws it: on a Wayland compositor that leaves the frame to
// the client, Qt draws a title bar of its own, which offers resizing and maximising whatever the
// window's flags ask. There the window goes frameless instead and carries its own title bar
// (title_bar.h), with its controls moved below it at their places.
#pragma once

#include <functional>

class QWidget;

// Watches `window` from its first show on; once the bar is in place, `grown` is told its height,
// by which the window has to grow, before the bar is shown.
void KeepClientFrame(QWidget* window, std::function<void(int height)> grown);
