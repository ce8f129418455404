// The screens a full-screen window covers.
#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// The primary screen's size in device pixels (on a HiDPI screen, its real pixel count); empty
// when there is no screen.
QSize ScreenSize();

// Where a window must lie to cover `screen`, in logical pixels: the screen's geometry, or, when
// the toolkit knows no monitor there (an X screen whose every output is off leaves it a screen of
// no size), the whole X screen that `window` is on. Empty when neither is known.
QRect CoverGeometry(const QScreen* screen, QWidget& window);
