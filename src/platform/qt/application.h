// The settings dialog's application object: one per dialog module, created first. (The saver
// has a loop of its own, platform/core/saver_application.h, and starts no toolkit.)
//
// What the rest of the dialog may rely on:
// - Title() is set before any window exists and is the caption of the error box.
// - Run(form) shows the main window and dispatches the toolkit's events until terminating.
//   Closing the main window posts a quit request, so the loop ends after the handler that is
//   running returns.
// - An exception thrown by any event handler is caught, shown in a box with caption Title(),
//   text message + "。", the stop icon and one OK button; the loop goes on.
// - The hint colour (0x00BBGGRR) colours every tooltip.
// - SIGTERM, SIGINT and SIGHUP close the main window as the user's input would (its close
//   handler runs, then the loop ends), from any state: an open error box or menu is dismissed
//   first. The handler (platform/signals.h) only writes to a pipe that the event loop reads.
#pragma once

#include <QApplication>

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

class QSocketNotifier;
class QWidget;

class Application : public QApplication {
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

  // Shows `mainForm`, loops until terminating; closing it ends the loop.
  void Run(QWidget* mainForm);
  // Posts a quit request; the loop notices it the next time it dispatches events.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The error box; tests may replace what shows it (the default is a modal QMessageBox).
  void ShowException(const QString& message);
  using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;
  void SetErrorPresenter(ErrorPresenter presenter) { errorPresenter_ = std::move(presenter); }

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void WatchSignals();
  void SignalArrived();

  QString title_;
  uint32_t hintColor_ = 0;
  ErrorPresenter errorPresenter_;
  QWidget* mainForm_ = nullptr;
  bool terminated_ = false;
  bool quitPosted_ = false;
  QSocketNotifier* signalNotifier_ = nullptr;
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
