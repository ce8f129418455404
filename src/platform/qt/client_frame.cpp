#include "platform/qt/client_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/title_bar.h"

namespace {

bool OnWayland() {
  return qGuiApp->platformName().startsWith(QLatin1String("wayland"));
}

class FrameKeeper : public QObject {
 public:
  FrameKeeper(QWidget* window, std::function<void(int)> grown)
      : QObject(window), window_(window), grown_(std::move(grown)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt makes its frame as the window is shown, after the show event, or, where the compositor
    // says later that the frame is the client's, once that answer is in: by the next exposure.
    if (watched == handle_ && event->type() == QEvent::Expose && !titleBar_)
      Later();
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
      WatchHandle();
      if (!titleBar_)
        Later();
    }
    return false;
  }

 private:
  // After the event that brought the change, not inside it.
  void Later() {
    QTimer::singleShot(0, this, [this] { TakeOverFrame(); });
  }

  void WatchHandle() {
    QWindow* handle = window_->windowHandle();
    if (handle == handle_ || !OnWayland())
      return;
    handle_ = handle;
    handle_->installEventFilter(this);
  }

  void TakeOverFrame() {
    QWindow* handle = window_->windowHandle();
    if (!handle || !OnWayland() || handle->frameMargins().isNull())
      return;
    titleBar_ = new TitleBar(window_);
    const QList<QWidget*> controls = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
      if (control != titleBar_)
        control->move(control->pos() + QPoint(0, TitleBar::kHeight));
    }
    window_->overrideWindowFlags(window_->windowFlags() | Qt::FramelessWindowHint);
    handle->setFlags(window_->windowFlags());
    grown_(TitleBar::kHeight);
    titleBar_->show();
  }

  QWidget* window_;
  std::function<void(int)> grown_;
  TitleBar* titleBar_ = nullptr;
  QPointer<QWindow> handle_;
};

}  // namespace

void KeepClientFrame(QWidget* window, std::function<void(int height)> grown) {
  new FrameKeeper(window, std::move(grown));
}
