#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return {};
  const qreal ratio = screen->devicePixelRatio();
  const QSize size = screen->geometry().size();
  return {int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio))};
}
