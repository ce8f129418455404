#include "platform/cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

namespace {
int gDisplayCount = 0;
bool gBlanked = false;

// Qt on Wayland sets no cursor at all for Qt::BlankCursor when the window is shown after the
// override, so the compositor keeps drawing its arrow over us; a cursor image with no opaque
// pixel it does set.
QCursor BlankCursor() {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    return QCursor(Qt::BlankCursor);
  QPixmap clear(16, 16);
  clear.fill(Qt::transparent);
  return QCursor(clear, 0, 0);
}
}  // namespace

int ShowCursor(bool show) {
  gDisplayCount += show ? 1 : -1;
  const bool hide = gDisplayCount < 0;
  if (hide && !gBlanked) {
    QGuiApplication::setOverrideCursor(BlankCursor());
    gBlanked = true;
  } else if (!hide && gBlanked) {
    QGuiApplication::restoreOverrideCursor();
    gBlanked = false;
  }
  return gDisplayCount;
}
