// What the saver's frame does alike on every system; the loop and its wait are each system's
// (posix/, win32/).
#include "platform/core/saver_application.h"

void SaverApplication::Run() {
  const bool fineTimer = AskFineTimer();
  while (!terminated_) {
    ProcessMessages();
    if (terminated_)
      break;
    bool done = true;
    CallIdle(done);
    if (terminated_)
      break;
    if (done)
      Sleep(-1);
  }
  if (fineTimer)
    ReleaseFineTimer();
}

void SaverApplication::CallIdle(bool& done) {
  if (!onIdle_)
    return;
  try {
    onIdle_(done);
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

void SaverApplication::ShowException(const std::string& message) {
  const std::string text = message + "。";
  if (errorPresenter_) {
    errorPresenter_(title_, text);
    return;
  }
  ReportError(title_ + ": " + text);
}
