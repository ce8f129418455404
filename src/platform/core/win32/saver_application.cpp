// The saver's frame on Windows: the thread's message queue in place of the display's descriptor.
// The sleep is one MsgWaitForMultipleObjectsEx until the deadline or the next message (input,
// paint, a posted or sent message); ProcessMessages hands what is queued to the windows' own
// procedures and takes WM_QUIT for the end of the loop. There are no signals to watch: Windows
// ends a session with WM_ENDSESSION, which the windows receive like any other message.
#include "platform/core/saver_application.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

#include <algorithm>

#include "platform/core/win32/wide.h"

void SaverApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      Terminate();
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (source_)
    source_->Dispatch(true);
}

void SaverApplication::Sleep(int64_t ms) {
  if (terminated_)
    return;
  if (source_ && source_->Pending())
    return;
  // INFINITE itself is kept for "until something comes".
  const DWORD timeout = ms < 0 ? INFINITE : DWORD(std::min<int64_t>(ms, INFINITE - 1));
  // MWMO_INPUTAVAILABLE: input that an earlier peek saw but left queued wakes it as well.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// The system's timer ticks every 15.6 ms unless asked: a sleep until the deadline would end up
// to a tick late, which at Delay 30 is half a frame. Only while the loop runs.
bool SaverApplication::AskFineTimer() {
  return timeBeginPeriod(1) == TIMERR_NOERROR;
}

void SaverApplication::ReleaseFineTimer() {
  timeEndPeriod(1);
}

// A GUI program has no console: the debugger's output is where such a line can be read.
void SaverApplication::ReportError(const std::string& line) {
  const auto wide = Widen(line + "\n");
  OutputDebugStringW(wide ? wide->c_str() : L"Quorix: an error with a text that is no UTF-8\n");
}
