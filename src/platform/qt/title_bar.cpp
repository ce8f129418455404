#include "platform/qt/title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// Qt's own bar's measures, so that the window looks as the toolkit's other windows do there.
constexpr int kButtonWidth = 18;
constexpr int kButtonsRightMargin = 8;
constexpr int kIconSize = 22;
constexpr int kIconLeft = 8;
constexpr int kIconTop = 4;
constexpr int kTitlePixelSize = 14;

}  // namespace

TitleBar::TitleBar(QWidget* window) : QWidget(window) {
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, window->width(), kHeight);
  // The title and the icon are the window's: a change of either shows here.
  window->installEventFilter(this);
}

bool TitleBar::HasCloseButton() const {
  return window()->windowFlags() & Qt::WindowCloseButtonHint;
}

QRect TitleBar::CloseButtonRect() const {
  return QRect(width() - kButtonsRightMargin - kButtonWidth, (kHeight - kButtonWidth) / 2,
               kButtonWidth, kButtonWidth);
}

bool TitleBar::event(QEvent* event) {
  // The window passes these on to its controls: the title is greyed while it is inactive.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
    update();
  return QWidget::event(event);
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window()) {
    switch (event->type()) {
      case QEvent::WindowTitleChange:
      case QEvent::WindowIconChange:
        update();
        break;
      case QEvent::Resize:
        resize(window()->width(), kHeight);
        break;
      default:
        break;
    }
  }
  return false;
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette palette = QGuiApplication::palette();
  p.fillRect(rect(), palette.color(QPalette::Active, QPalette::Window));
  const QColor ink = isActiveWindow() ? palette.color(QPalette::Active, QPalette::WindowText)
                                      : palette.color(QPalette::Disabled, QPalette::WindowText);

  int titleLeft = kIconLeft;
  const QIcon icon = window()->windowIcon();
  if (!icon.isNull()) {
    icon.paint(&p, QRect(kIconLeft, kIconTop, kIconSize, kIconSize));
    titleLeft += kIconSize + kIconLeft;
  }
  const int titleRight = HasCloseButton() ? CloseButtonRect().left() : width();
  const QString title = window()->windowTitle();
  if (!title.isEmpty()) {
    // Centred on the whole bar, cut where the icon or the button begins.
    QFont font = QGuiApplication::font();
    font.setPixelSize(kTitlePixelSize);
    p.setFont(font);
    p.setPen(ink);
    p.setClipRect(QRect(titleLeft, 0, titleRight - titleLeft, kHeight));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, title);
    p.setClipping(false);
  }

  if (HasCloseButton()) {
    const QRectF button = CloseButtonRect();
    const qreal half = button.height() / 2.3 / 2;
    const QPointF centre = button.center();
    QPen pen(ink);
    pen.setWidth(2);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
  }
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  if (HasCloseButton() && CloseButtonRect().contains(event->position().toPoint())) {
    closePressed_ = true;
    return;
  }
  // The compositor moves the window for as long as the button is held.
  if (QWindow* handle = window()->windowHandle())
    handle->startSystemMove();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  // A press on the button closes the window once let go over it, as buttons do.
  const bool onButton = closePressed_ && CloseButtonRect().contains(event->position().toPoint());
  closePressed_ = false;
  if (onButton)
    window()->close();
}
