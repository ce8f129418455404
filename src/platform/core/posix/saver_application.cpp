// The saver's frame on POSIX systems: one poll on the display's descriptor and the signal pipe.
#include "platform/core/saver_application.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/core/signals.h"

void SaverApplication::ProcessMessages() {
  // The handler notes the signal before it writes the pipe: reading the note costs no call.
  if (!signalHandled_ && TerminationSignal() != 0) {
    signalHandled_ = true;
    DrainTerminationPipe();
    if (onTermination_)
      onTermination_();
    else
      Terminate();
  }
  if (source_) {
    const bool readable = displayReadable_;
    displayReadable_ = false;
    source_->Dispatch(readable);
  }
}

void SaverApplication::Sleep(int64_t ms) {
  if (terminated_ || (!signalHandled_ && TerminationSignal() != 0))
    return;
  const int descriptor = source_ ? source_->Descriptor() : -1;
  if (source_ && source_->Pending())
    return;
  pollfd watched[2];
  nfds_t count = 0;
  if (descriptor >= 0)
    watched[count++] = {descriptor, short(source_->WaitsToWrite() ? POLLIN | POLLOUT : POLLIN), 0};
  // Once handled, the pipe would only wake us again for nothing.
  if (!signalHandled_ && TerminationPipe() >= 0)
    watched[count++] = {TerminationPipe(), POLLIN, 0};
  const int timeout = ms < 0 ? -1 : int(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
  // Room to write is no reason to read: the dispatch flushes on its own.
  if (poll(watched, count, timeout) > 0 && descriptor >= 0 && (watched[0].revents & ~POLLOUT) != 0)
    displayReadable_ = true;
}

// The poll's timeout is to the millisecond already.
bool SaverApplication::AskFineTimer() {
  return false;
}

void SaverApplication::ReleaseFineTimer() {}

void SaverApplication::ReportError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}
