#include "saver/qt/cover.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "platform/qt/screen.h"

TCover::TCover(QScreen* screen, SaverInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint);
  setWindowTitle(QStringLiteral("frmMain"));
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setMouseTracking(true);
  Cover(screen);
}

void TCover::Cover(QScreen* screen) {
  if (!screen)
    return;
  covered_ = screen;
  setScreen(screen);
  // No window manager sizes a window it does not manage: the geometry is ours to set. A window
  // of no size would never be shown, and would take no input.
  const QRect area = CoverGeometry(screen, *this);
  if (!area.isEmpty())
    setGeometry(area);
  setWindowState(Qt::WindowFullScreen);
}

void TCover::LeaveToDisplay() {
  leftToDisplay_ = true;
  setAutoFillBackground(false);
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// No engine: nothing of the toolkit's paints here, so it keeps no backing store for the window.
QPaintEngine* TCover::paintEngine() const {
  return leftToDisplay_ ? nullptr : QWidget::paintEngine();
}

void TCover::paintEvent(QPaintEvent* event) {
  if (!leftToDisplay_)
    QWidget::paintEvent(event);
}

// Keys go through event() so that Tab, which QWidget would spend on moving the focus, counts like
// every other key.
bool TCover::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    input_.Key();
    return true;
  }
  return QWidget::event(event);
}

void TCover::mousePressEvent(QMouseEvent*) {
  input_.Click();
}
void TCover::mouseDoubleClickEvent(QMouseEvent*) {
  input_.Click();
}
void TCover::wheelEvent(QWheelEvent*) {
  input_.Click();
}

void TCover::mouseMoveEvent(QMouseEvent* event) {
  input_.Move(event->globalPosition(), screen());
}
