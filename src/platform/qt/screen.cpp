#include "platform/qt/screen.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace {

// The size of the X screen (its root window) that `window` is on; empty off X.
QSize RootSize(uint32_t window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* xcb = x11 ? x11->connection() : nullptr;
  if (!xcb)
    return {};
  xcb_get_geometry_reply_t* own =
      xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr);
  if (!own)
    return {};
  const xcb_window_t root = own->root;
  std::free(own);
  // The root's geometry now, not the size the connection was set up with: RandR changes it.
  xcb_get_geometry_reply_t* whole =
      xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, root), nullptr);
  if (!whole)
    return {};
  const QSize size(whole->width, whole->height);
  std::free(whole);
  return size;
}

}  // namespace

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return {};
  const qreal ratio = screen->devicePixelRatio();
  const QSize size = screen->geometry().size();
  return {int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio))};
}

QRect CoverGeometry(const QScreen* screen, QWidget& window) {
  if (screen && !screen->geometry().isEmpty())
    return screen->geometry();
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return {};
  const QSize root = RootSize(uint32_t(window.winId()));
  const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
  return {0, 0, int(std::lround(root.width() / ratio)), int(std::lround(root.height() / ratio))};
}
