// Keeps a top-level window at one size under any window manager.
//
// Size hints with equal minimum and maximum are only a request: some window managers still
// resize or maximise such a window when asked to by a tool or the user. So besides those hints
// the window's frame offers no resizing and no maximising (on X11, through its Motif hints),
// and should the window be resized, maximised or made full-screen all the same, it goes back
// to its size. Moving, minimising and closing it stay as the window manager has them.
//
// On a Wayland compositor that leaves the frame to the client, the window draws its own title
// bar in place of Qt's (client_frame.h), and its fixed size grows by the bar's height.
#pragma once

#include <QSize>

class QWidget;

void KeepFixedSize(QWidget* window, QSize size);
