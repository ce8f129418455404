// The Windows side of the saver's tests under wine: what Screen Saver Settings and the session
// do to a saver, and what a test needs to see of its windows.
//
//   saver_host windows             each shown saver window at the top: "X,Y WxH" and its kinds
//                                  (popup, topmost, toolwindow, child), one line each
//   saver_host screen              the primary screen's size and each monitor, as the system
//                                  reports them to a program started now
//   saver_host send MESSAGE        sends every saver window at the top MESSAGE: displaychange
//                                  (the present primary size), endsession, screensave, close,
//                                  move X Y (posted, as the pointer's are)
//   saver_host activate            a window of its own, made the foreground one; waits until
//                                  the saver's windows are gone
//   saver_host preview SCR         a window of its own (320x240 inside), SCR /p <its handle>;
//                                  waits for a child of SCR's at that size, makes its window
//                                  400x300 and waits for the child to follow, then destroys its
//                                  window and reports SCR's exit
//   saver_host bad-preview SCR ARG SCR /p ARG ("closed": the number of a window that was made
//                                  and destroyed); reports its exit, and any saver window seen
//
// Each line it prints is a fact the test checks; 1 and a reason on stderr when it gives up.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSaverClass[] = L"QuorixSaverWindow";
constexpr DWORD kBound = 30000;  // ms: how long anything here waits for the saver

int GiveUp(const char* why) {
  std::fprintf(stderr, "saver_host: %s\n", why);
  return 1;
}

std::vector<HWND> SaverWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        wchar_t name[64];
        if (GetClassNameW(window, name, 64) && std::wcscmp(name, kSaverClass) == 0)
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void Describe(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  std::printf("%ld,%ld %ldx%ld%s%s%s%s\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
              (style & WS_POPUP) ? " popup" : "", (exStyle & WS_EX_TOPMOST) ? " topmost" : "",
              (exStyle & WS_EX_TOOLWINDOW) ? " toolwindow" : "",
              (style & WS_CHILD) ? " child" : "");
}

int ListWindows() {
  for (HWND window : SaverWindows()) {
    if (IsWindowVisible(window))
      Describe(window);
  }
  return 0;
}

int Screen() {
  std::printf("primary %dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT r, LPARAM) -> BOOL {
        std::printf("monitor %ld,%ld %ldx%ld\n", r->left, r->top, r->right - r->left,
                    r->bottom - r->top);
        return TRUE;
      },
      0);
  return 0;
}

int Send(const std::wstring& what, int argc, wchar_t** argv) {
  UINT message;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  if (what == L"displaychange") {
    message = WM_DISPLAYCHANGE;
    wParam = 32;
    lParam = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  } else if (what == L"endsession") {
    message = WM_ENDSESSION;
    wParam = TRUE;
  } else if (what == L"screensave") {
    message = WM_SYSCOMMAND;
    wParam = SC_SCREENSAVE;
  } else if (what == L"close") {
    message = WM_CLOSE;
  } else if (what == L"move" && argc > 1) {
    // As the pointer's movement comes: to the cover at the screen's origin, whose coordinates are
    // the screen's.
    message = WM_MOUSEMOVE;
    lParam = MAKELPARAM(_wtoi(argv[0]), _wtoi(argv[1]));
  } else {
    return GiveUp("no such message");
  }
  const std::vector<HWND> windows = SaverWindows();
  if (windows.empty())
    return GiveUp("no saver window");
  for (HWND window : windows) {
    if (message == WM_MOUSEMOVE) {
      RECT r{};
      GetWindowRect(window, &r);
      if (r.left == 0 && r.top == 0)
        PostMessageW(window, message, wParam, lParam);
      continue;
    }
    DWORD_PTR result;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
  }
  return 0;
}

// Dispatches our own window's messages while waiting: the saver's child of our window sends it
// some as it is made and destroyed.
void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

template <typename Condition>
bool WaitFor(HANDLE process, Condition condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > kBound)
      return false;
    MsgWaitForMultipleObjects(process ? 1 : 0, process ? &process : nullptr, FALSE, 20,
                              QS_ALLINPUT);
    Pump();
  }
  return true;
}

HANDLE Start(const std::wstring& scr, const std::wstring& argument) {
  std::wstring line = L"\"" + scr + L"\" /p " + argument;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(scr.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

int ReportExit(HANDLE process) {
  if (!WaitFor(process, [&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }))
    return GiveUp("the saver did not end");
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  std::printf("exit %lu\n", code);
  CloseHandle(process);
  return 0;
}

HWND MakeHost(int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = L"QuorixTestHost";
  RegisterClassW(&wc);
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowW(L"QuorixTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                       r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
}

bool ClientIs(HWND window, int width, int height) {
  RECT r{};
  return GetClientRect(window, &r) && r.right == width && r.bottom == height;
}

int Preview(const std::wstring& scr) {
  HWND host = MakeHost(320, 240);
  if (!host)
    return GiveUp("cannot make a window");
  HANDLE process = Start(scr, std::to_wstring(reinterpret_cast<uintptr_t>(host)));
  if (!process)
    return GiveUp("cannot start the saver");
  HWND child = nullptr;
  if (!WaitFor(process, [&] {
        child = FindWindowExW(host, nullptr, kSaverClass, nullptr);
        return child && IsWindowVisible(child);
      }))
    return GiveUp("no child of ours appeared");
  if (!WaitFor(process, [&] { return ClientIs(child, 320, 240); }))
    return GiveUp("the child is not the host's client size");
  std::printf("child %s\n", ClientIs(child, 320, 240) ? "320x240" : "?");
  RECT r{0, 0, 400, 300};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(host, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  if (!WaitFor(process, [&] { return ClientIs(child, 400, 300); }))
    return GiveUp("the child did not follow the host's size");
  std::printf("child 400x300\n");
  if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
    return GiveUp("the saver ended while its window was there");
  DestroyWindow(host);
  return ReportExit(process);
}

// Another program's window coming up over the saver and taking the activation, as a program that
// shows a window of its own does.
int Activate() {
  HWND window = MakeHost(200, 100);
  if (!window)
    return GiveUp("cannot make a window");
  SetForegroundWindow(window);
  if (!WaitFor(nullptr, [] { return SaverWindows().empty(); }))
    return GiveUp("the saver's windows stayed");
  std::printf("activated\n");
  return 0;
}

int BadPreview(const std::wstring& scr, std::wstring argument) {
  if (argument == L"closed") {
    HWND gone = MakeHost(100, 100);
    argument = std::to_wstring(reinterpret_cast<uintptr_t>(gone));
    DestroyWindow(gone);
  }
  HANDLE process = Start(scr, argument);
  if (!process)
    return GiveUp("cannot start the saver");
  bool seen = false;
  WaitFor(process, [&] {
    seen = seen || !SaverWindows().empty();
    return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  });
  if (seen)
    std::printf("a saver window\n");
  return ReportExit(process);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"windows")
    return ListWindows();
  if (command == L"screen")
    return Screen();
  if (command == L"send" && argc > 2)
    return Send(argv[2], argc - 3, argv + 3);
  if (command == L"activate")
    return Activate();
  if (command == L"preview" && argc > 2)
    return Preview(argv[2]);
  if (command == L"bad-preview" && argc > 3)
    return BadPreview(argv[2], argv[3]);
  return GiveUp(
      "usage: saver_host windows | screen | send MESSAGE | activate | preview SCR | bad-preview "
      "SCR ARG");
}
