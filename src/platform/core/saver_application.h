// The saver's application frame: a loop of its own, no toolkit.
//
// - OnIdle is called whenever nothing is pending, with `done` set to true first. Left true, the
//   loop sleeps until the display or a signal has something; set to false, it is called again
//   once the pending events have been dispatched.
// - ProcessMessages() hands what the display connection has to its dispatcher and acts on a
//   termination signal (SIGTERM, SIGINT, SIGHUP) that has arrived: OnTermination, by default
//   Terminate().
// - Sleep(ms) is the one wait: one poll on the display's descriptor and the signal pipe until
//   `ms` have passed or one of them has something. Negative: until something comes.
// - Run() loops until Terminate(), which takes effect once the running handler returns.
// - An exception from the idle hook goes to the error box (caption Title(), message + "。"),
//   shown by the error presenter, or as one line where there is none (on stderr; on Windows, in the
//   debugger's output); the loop goes on.
//
// On Windows (win32/saver_application.cpp) the sleep waits on the thread's message queue instead
// (MsgWaitForMultipleObjectsEx, with the system's timer at 1 ms while Run() lasts), the event
// source's Descriptor() is -1 and its Dispatch() follows each batch of messages; a WM_QUIT ends
// the loop; there are no signals, and the error line goes to the debugger's output.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/core/application_frame.h"
#include "platform/core/event_source.h"

class SaverApplication final : public ApplicationFrame {
 public:
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& Title() const { return title_; }

  using IdleHandler = std::function<void(bool& done)>;
  void SetOnIdle(IdleHandler handler) { onIdle_ = std::move(handler); }

  // The display connection the sleep waits on and ProcessMessages dispatches (null: none).
  void SetEventSource(EventSource* source) { source_ = source; }

  void SetOnTermination(std::function<void()> handler) { onTermination_ = std::move(handler); }

  void ProcessMessages() override;
  void Sleep(int64_t ms) override;
  void Run();
  void Terminate() override { terminated_ = true; }
  bool Terminated() const override { return terminated_; }

  using ErrorPresenter = std::function<void(const std::string& caption, const std::string& text)>;
  void SetErrorPresenter(ErrorPresenter presenter) { errorPresenter_ = std::move(presenter); }
  void ShowException(const std::string& message);

 private:
  void CallIdle(bool& done);
  // The error's one line where no presenter shows it.
  static void ReportError(const std::string& line);
  // The system's timer at its finest while the loop runs, where it has a coarser one by default
  // (true: asked, and to be released).
  static bool AskFineTimer();
  static void ReleaseFineTimer();

  std::string title_;
  IdleHandler onIdle_;
  EventSource* source_ = nullptr;
  std::function<void()> onTermination_;
  ErrorPresenter errorPresenter_;
  bool terminated_ = false;
  bool signalHandled_ = false;
  bool displayReadable_ = true;  // nothing polled yet: the socket may hold anything
};
