#include "saver/blackout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

TBlackout::TBlackout(QScreen* screen, SaverInput input) : input_(std::move(input)) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("frmMain"));
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setMouseTracking(true);
  setScreen(screen);
  // Without a window manager the full-screen state alone does not size the window.
  setGeometry(screen->geometry());
  setWindowState(Qt::WindowFullScreen);
}

bool TBlackout::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    input_.Key();
    return true;
  }
  return QWidget::event(event);
}

void TBlackout::mousePressEvent(QMouseEvent*) {
  input_.Click();
}
void TBlackout::mouseDoubleClickEvent(QMouseEvent*) {
  input_.Click();
}
void TBlackout::wheelEvent(QWheelEvent*) {
  input_.Click();
}

void TBlackout::mouseMoveEvent(QMouseEvent* event) {
  input_.Move(event->globalPosition());
}
