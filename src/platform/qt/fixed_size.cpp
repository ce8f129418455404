#include "platform/qt/fixed_size.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/client_frame.h"

// Xlib's macros (None, Bool, Status) clash with Qt's names: it comes after every Qt header.
#include <X11/Xlib.h>

namespace {

// The Motif hints' bits that window managers read.
constexpr unsigned long kHintsFunctions = 1 << 0;
constexpr unsigned long kHintsDecorations = 1 << 1;
constexpr unsigned long kFunctionMove = 1 << 2;
constexpr unsigned long kFunctionClose = 1 << 5;
constexpr unsigned long kDecorBorder = 1 << 1;
constexpr unsigned long kDecorTitle = 1 << 3;
constexpr unsigned long kDecorMenu = 1 << 4;

// Qt writes its own Motif hints whenever it creates the native window or its flags change, and
// they always allow resizing; these replace them before the window is mapped, when window
// managers read them.
void WriteFixedFrameHints(QWidget* window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  QWindow* handle = window->windowHandle();
  if (!x11 || !x11->display() || !handle)
    return;
  Display* display = x11->display();
  const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // flags, functions, decorations, input mode, status: long-sized items for a 32-bit property.
  const long hints[5] = {static_cast<long>(kHintsFunctions | kHintsDecorations),
                         static_cast<long>(kFunctionMove | kFunctionClose),
                         static_cast<long>(kDecorBorder | kDecorTitle | kDecorMenu), 0, 0};
  XChangeProperty(display, static_cast<Window>(handle->winId()), hintsAtom, hintsAtom, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
  XFlush(display);
}

class SizeKeeper : public QObject {
 public:
  SizeKeeper(QWidget* window, QSize size) : QObject(window), window_(window), size_(size) {
    window->setFixedSize(size);
    window->installEventFilter(this);
    KeepClientFrame(window, [this](int height) { Grow(height); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_)
      return false;
    switch (event->type()) {
      case QEvent::Show:
        if (!event->spontaneous())
          WriteFixedFrameHints(window_);
        break;
      case QEvent::Resize:
        if (window_->size() == size_)
          putBacks_ = 0;
        else
          Later([this] { PutBack(); });
        break;
      case QEvent::WindowStateChange:
        // Back to no state is no sign that the window has its way: a compositor that maximises
        // every window (cage) says so again at once, keeping its size to the fixed one.
        if (window_->windowState() & kResizingStates)
          Later([this] { PutBack(); });
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static constexpr Qt::WindowStates kResizingStates = Qt::WindowMaximized | Qt::WindowFullScreen;
  // A window manager that insists on its own size (a tiling one) would answer every put-back
  // with the same resize; past a few tries in a row the window takes the size it is given.
  static constexpr int kMostPutBacks = 5;
  static constexpr qint64 kQuietMs = 1000;

  // After the event that brought the change, not inside it.
  template <typename F>
  void Later(F f) {
    QTimer::singleShot(0, this, f);
  }

  // The client's own frame took `height` more at the top.
  void Grow(int height) {
    size_.rheight() += height;
    window_->setFixedSize(size_);
  }

  void PutBack() {
    // Tries in a row: a quiet spell since the last one starts the count again.
    if (!lastPutBack_.isValid() || lastPutBack_.hasExpired(kQuietMs))
      putBacks_ = 0;
    if (putBacks_ >= kMostPutBacks)
      return;
    ++putBacks_;
    lastPutBack_.start();
    if (window_->windowState() & kResizingStates)
      window_->setWindowState(window_->windowState() & ~kResizingStates);
    if (window_->size() != size_)
      window_->resize(size_);
  }

  QWidget* window_;
  QSize size_;
  int putBacks_ = 0;
  QElapsedTimer lastPutBack_;
};

}  // namespace

void KeepFixedSize(QWidget* window, QSize size) {
  new SizeKeeper(window, size);
}
