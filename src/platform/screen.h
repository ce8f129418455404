// The primary screen's size in device pixels (on a HiDPI screen, its real pixel count); empty
// when there is no screen.
#pragma once

#include <QSize>

QSize ScreenSize();
