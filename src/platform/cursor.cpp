#include "platform/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int gDisplayCount = 0;
bool gBlanked = false;
}  // namespace

int ShowCursor(bool show) {
  gDisplayCount += show ? 1 : -1;
  const bool hide = gDisplayCount < 0;
  if (hide && !gBlanked) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    gBlanked = true;
  } else if (!hide && gBlanked) {
    QGuiApplication::restoreOverrideCursor();
    gBlanked = false;
  }
  return gDisplayCount;
}
