// The application frame: one per program, created first.
//
// What the rest of the program may rely on:
// - Title() is set before any window exists and is the caption of the error box.
// - OnIdle is called whenever the event queue is empty, with `done` set to true first. Left
//   true, the loop sleeps until the next event arrives; set to false, the hook is called again
//   as soon as the pending events have been dispatched.
// - ProcessMessages() dispatches everything pending and returns. A quit request found there
//   marks the application as terminating instead.
// - Run(form) shows the main window and loops until terminating. Closing the main window posts
//   a quit request, so the loop ends after the handler that is running returns.
// - An exception thrown by any event handler (or the idle hook) is caught, shown in a box with
//   caption Title(), text message + "。", the stop icon and one OK button; the loop goes on.
// - The hint colour (0x00BBGGRR) colours every tooltip.
// - Sleep(ms) is the one way to wait: on X it sleeps once, in poll, on the toolkit's display
//   connection, every watched event source and the signal pipe, until `ms` have passed or one
//   of them has something; elsewhere in the toolkit's own wait. The next ProcessMessages()
//   dispatches what arrived.
// - SIGTERM, SIGINT and SIGHUP close the main window as the user's input would (its close
//   handler runs, then the loop ends), from any state: an open error box or menu is dismissed
//   first. The handler (platform/signals.h) only writes to a pipe that the event loop reads.
#pragma once

#include <QApplication>

#include "platform/core/application_frame.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QSocketNotifier;
class QTimer;
class QWidget;

class Application : public QApplication, public ApplicationFrame {
  Q_OBJECT

 public:
  // Qt sees only the program name: the command line is ours to read, never Qt's options.
  Application(int& argc, char** argv);
  ~Application() override;

  static Application* Instance();

  void SetTitle(const QString& title) { title_ = title; }
  QString Title() const { return title_; }

  void SetHintColor(uint32_t color);
  uint32_t HintColor() const { return hintColor_; }

  using IdleHandler = std::function<void(bool& done)>;
  void SetOnIdle(IdleHandler handler) { onIdle_ = std::move(handler); }

  // Dispatches everything pending, the toolkit's events and the watched sources', and returns.
  void ProcessMessages() override;

  // A source of events besides the toolkit's, such as a display connection of our own: its
  // descriptor wakes Sleep; Pending() says that events were already read off it, which the
  // descriptor no longer shows; Dispatch() handles what has arrived.
  struct EventSource {
    int Descriptor = -1;
    std::function<bool()> Pending;
    std::function<void()> Dispatch;
  };
  // Returns a number for Unwatch.
  int Watch(EventSource source);
  void Unwatch(int id);
  // Returns once `ms` milliseconds have passed, or sooner when the display, a watched source or
  // a signal has something to dispatch; at once when a source has events pending.
  void Sleep(int64_t ms) override;
  // Shows `mainForm`, loops until terminating; closing it ends the loop. Without a main form
  // (drawing into another program's window) only a quit request or a signal ends it.
  void Run(QWidget* mainForm);
  // Posts a quit request; the loop notices it the next time it dispatches events.
  void Terminate() override;
  bool Terminated() const override { return terminated_; }

  // The error box; tests may replace what shows it (the default is a modal QMessageBox).
  void ShowException(const QString& message);
  using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;
  void SetErrorPresenter(ErrorPresenter presenter) { errorPresenter_ = std::move(presenter); }

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void CallIdle(bool& done);
  void WatchSignals();
  void SignalArrived();

  QString title_;
  uint32_t hintColor_ = 0;
  IdleHandler onIdle_;
  ErrorPresenter errorPresenter_;
  QWidget* mainForm_ = nullptr;
  bool terminated_ = false;
  bool quitPosted_ = false;
  QSocketNotifier* signalNotifier_ = nullptr;
  std::vector<std::pair<int, EventSource>> sources_;
  int nextSource_ = 1;
  int displayDescriptor_ = -2;
  QTimer* sleepTimer_ = nullptr;  // the toolkit's display connection; -2: not looked up yet
};

// Convenience for handlers: the one application object.
inline Application* App() {
  return Application::Instance();
}

// Wraps a handler connected to a signal so that its error is shown where it is raised, before
// it could unwind through the toolkit's own frames (which would leave their state half done):
// the same box as for any other handler.
template <typename Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)]() {
    try {
      handler();
    } catch (const std::exception& e) {
      App()->ShowException(QString::fromUtf8(e.what()));
    }
  };
}
