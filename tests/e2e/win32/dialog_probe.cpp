// Looks at the settings dialog from outside, as the tests of quorix.scr under wine need it:
//
//   dialog_probe tree [--own INI]   the dialog's window and its controls, one line each (below);
//                                   --own opens one in this process on the settings file INI
//                                   (the program's own code and resources, linked in), where the
//                                   fonts can be read too; without it, quorix.scr's dialog.
//   dialog_probe act ACTION...      acts on quorix.scr's dialog: number=N, length=N, delay=N
//                                   (the bar's thumb let go at N), thick=I (clicks item I),
//                                   ok, cancel, normal (clicks the button), enter, escape, tab,
//                                   left, right (the key, typed), close (the close box), hover=BAR
//                                   (the mouse pointer to the middle of bar number, length or
//                                   delay).
//   dialog_probe box [--press]      the message box over the dialog: its caption, text, icon and
//                                   number of buttons and where its icon is (WxH+X+Y); --press then
//                                   presses its OK.
//   dialog_probe hint [--hidden]    waits for the bars' hint window to be up (or, with --hidden,
//                                   down) and prints its text and its place on the screen.
//   dialog_probe owner              opens a window of its own, prints its handle, waits for the
//                                   dialog and prints the dialog's owner and whether this window
//                                   is disabled while the dialog is up; ends when the dialog does.
//
// Every wait is bounded (20 s); a missing window ends the probe with status 1 and a message.
// Output is UTF-8.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dialog/win32/settings_dialog.h"
#include "dialog/win32/sub_form_ids.h"
#include "platform/core/win32/wide.h"

namespace {

const wchar_t kCaption[] = L"スクリーンセーバーの設定";

std::string Utf8(const std::wstring& text) {
  return Narrow(text).value_or("?");
}

std::string Text(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return Utf8(text);
}

std::string ClassOf(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return Utf8(name);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "dialog_probe: %s\n", what);
  std::exit(1);
}

template <typename Found>
bool WaitFor(Found found) {
  for (int i = 0; i < 400; ++i) {
    if (found())
      return true;
    // Another process's window: nothing to wait on but time; the bound is the loop's.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
    Sleep(50);
  }
  return false;
}

HWND FindDialog() {
  HWND dialog = nullptr;
  WaitFor([&] {
    dialog = FindWindowW(L"#32770", kCaption);
    return dialog && IsWindowVisible(dialog);
  });
  if (!dialog)
    Fail("no settings dialog");
  return dialog;
}

std::string Kind(HWND control) {
  const std::string name = ClassOf(control);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  std::string kind;
  if (name == "Button") {
    switch (style & BS_TYPEMASK) {
      case BS_GROUPBOX:
        kind = "groupbox";
        break;
      case BS_AUTORADIOBUTTON:
        kind = "radio";
        break;
      case BS_DEFPUSHBUTTON:
        kind = "defbutton";
        break;
      case BS_PUSHBUTTON:
        kind = "button";
        break;
      default:
        kind = "button?" + std::to_string(style & BS_TYPEMASK);
        break;
    }
  } else if (name == "ScrollBar") {
    kind = (style & SBS_VERT) ? "vscroll" : "hscroll";
  } else if (name == "Static") {
    switch (style & SS_TYPEMASK) {
      case SS_LEFT:
        kind = "label-wrap";
        break;
      case SS_LEFTNOWORDWRAP:
        kind = "label";
        break;
      case SS_ICON:
        kind = "icon";
        break;
      default:
        kind = "static?" + std::to_string(style & SS_TYPEMASK);
        break;
    }
  } else {
    kind = name;
  }
  if (style & WS_TABSTOP)
    kind += ",tab";
  return kind;
}

std::string FontOf(HWND window) {
  auto* font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW info{};
  if (!font || !GetObjectW(font, sizeof info, &info))
    return "font=?";
  char out[160];
  std::snprintf(out, sizeof out, "font=\"%s\"/%ld/%ld%s", Utf8(info.lfFaceName).c_str(),
                info.lfHeight, info.lfWeight, info.lfItalic ? "/italic" : "");
  return out;
}

// The dialog's tooltip window (the bars' hints), found among the windows it owns.
HWND HintsOf(HWND dialog) {
  struct Search {
    HWND dialog;
    HWND found;
  } search{dialog, nullptr};
  EnumWindows(
      [](HWND window, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        if (GetWindow(window, GW_OWNER) == s->dialog && ClassOf(window) == "tooltips_class32") {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A question to the hint window about one tool: TOOLINFOW and the room for its text. The
// messages pass it by address, which the system carries to no other process: for quorix.scr's
// window it is made in that process's memory and read back from there.
constexpr int kTextRoom = 80;
struct ToolRequest {
  TOOLINFOW tool;
  wchar_t text[kTextRoom];
};

bool Ask(HWND hints, UINT message, ToolRequest& request) {
  request.tool.cbSize = sizeof request.tool;
  DWORD process = 0;
  GetWindowThreadProcessId(hints, &process);
  if (process == GetCurrentProcessId()) {
    request.tool.lpszText = request.text;
    return SendMessageW(hints, message, kTextRoom, reinterpret_cast<LPARAM>(&request.tool));
  }
  HANDLE other =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (!other)
    return false;
  auto* remote = static_cast<ToolRequest*>(
      VirtualAllocEx(other, nullptr, sizeof request, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  bool answered = false;
  if (remote) {
    request.tool.lpszText = remote->text;
    if (WriteProcessMemory(other, remote, &request, sizeof request, nullptr)) {
      answered = SendMessageW(hints, message, kTextRoom, reinterpret_cast<LPARAM>(&remote->tool));
      answered = ReadProcessMemory(other, remote, &request, sizeof request, nullptr) && answered;
    }
    VirtualFreeEx(other, remote, 0, MEM_RELEASE);
  }
  CloseHandle(other);
  request.text[kTextRoom - 1] = 0;
  return answered;
}

// The hint text of `bar`'s tool.
std::wstring TipText(HWND hints, HWND dialog, HWND bar) {
  ToolRequest request{};
  request.tool.hwnd = dialog;
  request.tool.uId = reinterpret_cast<UINT_PTR>(bar);
  Ask(hints, TTM_GETTEXTW, request);  // answers nothing; the text is in the room
  return request.text;
}

std::string HintOf(HWND hints, HWND dialog, HWND bar) {
  if (!hints)
    return "";
  const std::wstring text = TipText(hints, dialog, bar);
  return std::string(" hint=") + (text.empty() ? "-" : Utf8(text));
}

// One line for the window, one per control in the order of the dialog's children (its tab
// order), then the tab ring from the focused control and the default button:
//   window #32770 "caption" client=331x214 frame=fixed font=...
//   ID kind[,tab] "text" x,y,w,h font=face/height/weight[/italic] [range=a..b pos=p hint=...]
//   tab ID ID ...
//   default ID
void PrintTree(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  const LONG style = GetWindowLongW(dialog, GWL_STYLE);
  const bool fixed =
      !(style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) && (style & WS_CAPTION) && (style & WS_SYSMENU);
  std::printf("window %s \"%s\" client=%ldx%ld frame=%s owner=%s %s\n", ClassOf(dialog).c_str(),
              Text(dialog).c_str(), client.right, client.bottom, fixed ? "fixed" : "sizable",
              GetWindow(dialog, GW_OWNER) ? "some" : "none", FontOf(dialog).c_str());
  HWND hints = HintsOf(dialog);
  if (hints) {
    std::printf("hints colour=%06lX\n",
                static_cast<unsigned long>(SendMessageW(hints, TTM_GETTIPBKCOLOR, 0, 0)));
  }
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    // Scroll bars and pictures show no text: their font is nobody's concern.
    const bool texted = ClassOf(child) != "ScrollBar" && Kind(child) != "icon";
    std::printf("%d %s \"%s\" %ld,%ld,%ld,%ld%s%s", GetDlgCtrlID(child), Kind(child).c_str(),
                Text(child).c_str(), place.left, place.top, place.right - place.left,
                place.bottom - place.top, texted ? " " : "", texted ? FontOf(child).c_str() : "");
    if (ClassOf(child) == "ScrollBar") {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      GetScrollInfo(child, SB_CTL, &info);
      std::printf(" range=%d..%d pos=%d", info.nMin, info.nMax, info.nPos);
      const int id = GetDlgCtrlID(child);
      if (id == IDC_SCRNUMBER || id == IDC_SCRLENGTH || id == IDC_SCRDELAY)
        std::printf("%s", HintOf(hints, dialog, child).c_str());
    }
    if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        ClassOf(child) == "Button")
      std::printf(" %s", SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "-");
    std::printf("\n");
  }
  // The tab ring, from the control that has the focus when the dialog opens.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui);
  HWND start = gui.hwndFocus;
  std::printf("tab");
  if (start) {
    HWND at = start;
    for (int i = 0; i < 20; ++i) {
      std::printf(" %d", GetDlgCtrlID(at));
      at = GetNextDlgTabItem(dialog, at, FALSE);
      if (!at || at == start)
        break;
    }
  }
  std::printf("\n");
  const LRESULT id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  std::printf("default %d\n", HIWORD(id) == DC_HASDEFID ? LOWORD(id) : 0);
  std::fflush(stdout);
}

int Tree(int argc, wchar_t** argv) {
  if (argc >= 4 && std::wcscmp(argv[2], L"--own") == 0) {
    const std::string ini = Narrow(argv[3]).value_or("");
    std::thread dialog([ini] { RunSettingsDialog(GetModuleHandleW(nullptr), nullptr, ini); });
    HWND window = FindDialog();
    PrintTree(window);
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    dialog.join();
    return 0;
  }
  PrintTree(FindDialog());
  return 0;
}

// The keys `act` types: enter, escape, tab, left, right.
WORD KeyNamed(const std::string& name) {
  return name == "enter"    ? VK_RETURN
         : name == "escape" ? VK_ESCAPE
         : name == "tab"    ? VK_TAB
         : name == "left"   ? VK_LEFT
         : name == "right"  ? VK_RIGHT
                            : 0;
}

void Click(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control)
    Fail("no such control");
  // Posted, not sent: a click that opens a message box would hold a sent message.
  PostMessageW(control, BM_CLICK, 0, 0);
}

int Act(int argc, wchar_t** argv) {
  HWND dialog = FindDialog();
  for (int i = 2; i < argc; ++i) {
    const std::string action = Narrow(argv[i]).value_or("");
    const size_t equals = action.find('=');
    const std::string name = action.substr(0, equals);
    const int value = equals == std::string::npos ? 0 : std::atoi(action.c_str() + equals + 1);
    const struct {
      const char* name;
      int id;
    } bars[] = {{"number", IDC_SCRNUMBER}, {"length", IDC_SCRLENGTH}, {"delay", IDC_SCRDELAY}};
    bool done = false;
    for (const auto& bar : bars) {
      if (name == bar.name) {
        // What a drag ends with: the thumb let go at `value`.
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, value),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, bar.id)));
        done = true;
      }
    }
    if (done)
      continue;
    if (name == "thick") {
      const int items[] = {IDC_THICK_THIN, IDC_THICK_NORMAL, IDC_THICK_THICK};
      if (value < 0 || value > 2)
        Fail("thick=0..2");
      SendMessageW(GetDlgItem(dialog, items[value]), BM_CLICK, 0, 0);
    } else if (name == "ok") {
      Click(dialog, IDOK);
    } else if (name == "cancel") {
      Click(dialog, IDCANCEL);
    } else if (name == "normal") {
      SendMessageW(GetDlgItem(dialog, IDC_BTNNORMAL), BM_CLICK, 0, 0);
    } else if (const WORD key = KeyNamed(name)) {
      // Through the system's input, in order, to the window with the focus, as typed.
      SetForegroundWindow(dialog);
      INPUT press[2] = {};
      for (INPUT& input : press) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
      }
      press[1].ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(2, press, sizeof press[0]);
    } else if (name == "hover") {
      const std::string bar = action.substr(equals + 1);
      const int id = bar == "number"   ? IDC_SCRNUMBER
                     : bar == "length" ? IDC_SCRLENGTH
                     : bar == "delay"  ? IDC_SCRDELAY
                                       : 0;
      RECT place{};
      if (!id || !GetWindowRect(GetDlgItem(dialog, id), &place))
        Fail("hover=number|length|delay");
      SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    } else if (name == "close") {
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      Fail("unknown action");
    }
  }
  return 0;
}

int Box(bool press) {
  HWND dialog = FindDialog();
  HWND box = nullptr;
  WaitFor([&] {
    box = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
      if (w != dialog && GetWindow(w, GW_OWNER) == dialog && IsWindowVisible(w))
        box = w;
    }
    return box != nullptr;
  });
  if (!box)
    Fail("no message box over the dialog");
  std::string text;
  std::string icon = "none";
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) != "Static")
      continue;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      // Which icon shows is seen on the screen: its place.
      RECT place{};
      GetWindowRect(child, &place);
      char at[64];
      std::snprintf(at, sizeof at, "%ldx%ld+%ld+%ld", place.right - place.left,
                    place.bottom - place.top, place.left, place.top);
      icon = at;
    } else if (!Text(child).empty()) {
      text = Text(child);
    }
  }
  int buttons = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    buttons += ClassOf(child) == "Button";
  std::printf("box \"%s\" text=\"%s\" icon=%s buttons=%d\n", Text(box).c_str(), text.c_str(),
              icon.c_str(), buttons);
  std::fflush(stdout);
  if (press) {
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    if (!WaitFor([&] { return !IsWindow(box); }))
      Fail("the message box stays");
  }
  return 0;
}

int Hint(bool hidden) {
  HWND dialog = FindDialog();
  HWND hints = HintsOf(dialog);
  if (!hints)
    Fail("the dialog has no hint window");
  if (!WaitFor([&] { return (IsWindowVisible(hints) != FALSE) != hidden; }))
    Fail(hidden ? "the hint stays up" : "no hint comes up");
  RECT place{};
  GetWindowRect(hints, &place);
  // The text of the tool the hint is up for.
  ToolRequest current{};
  std::string text;
  if (!hidden && Ask(hints, TTM_GETCURRENTTOOLW, current))
    text = Utf8(TipText(hints, dialog, reinterpret_cast<HWND>(current.tool.uId)));
  std::printf("hint \"%s\" %ldx%ld+%ld+%ld\n", text.c_str(), place.right - place.left,
              place.bottom - place.top, place.left, place.top);
  std::fflush(stdout);
  return 0;
}

int Owner() {
  WNDCLASSW type{};
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"QuorixProbeOwner";
  RegisterClassW(&type);
  HWND own = CreateWindowW(type.lpszClassName, L"probe owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           400, 300, 300, 200, nullptr, nullptr, type.hInstance, nullptr);
  if (!own)
    Fail("cannot make a window");
  std::printf("owner %llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(own)));
  std::fflush(stdout);
  HWND dialog = FindDialog();
  std::printf("dialog owner %s, owner %s\n",
              GetWindow(dialog, GW_OWNER) == own ? "is ours" : "is another",
              IsWindowEnabled(own) ? "enabled" : "disabled");
  std::fflush(stdout);
  WaitFor([&] { return !IsWindow(dialog); });
  std::printf("after %s\n", IsWindowEnabled(own) ? "enabled" : "disabled");
  std::fflush(stdout);
  DestroyWindow(own);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"tree")
    return Tree(argc, argv);
  if (command == L"act")
    return Act(argc, argv);
  if (command == L"box")
    return Box(argc > 2 && std::wcscmp(argv[2], L"--press") == 0);
  if (command == L"hint")
    return Hint(argc > 2 && std::wcscmp(argv[2], L"--hidden") == 0);
  if (command == L"owner")
    return Owner();
  std::fprintf(stderr,
               "usage: dialog_probe tree [--own INI] | act ACTION... | box [--press] | hint "
               "[--hidden] | owner\n");
  return 2;
}
