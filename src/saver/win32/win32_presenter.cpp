#include "saver/win32/win32_presenter.h"

#include <windowsx.h>

namespace {

constexpr wchar_t kClassName[] = L"QuorixSaverWindow";
constexpr wchar_t kWindowName[] = L"frmMain";

// Windows 8's pointer messages, for touch and pen; the headers name them only for newer targets.
constexpr UINT kPointerDown = 0x0246;
constexpr UINT kPointerWheel = 0x024E;
constexpr UINT kPointerHWheel = 0x024F;

bool SameSize(FieldSize a, FieldSize b) {
  return a.W == b.W && a.H == b.H;
}

}  // namespace

std::unique_ptr<TWin32Presenter> TWin32Presenter::ForScreen(
    HINSTANCE instance, std::function<std::vector<MonitorArea>()> monitors) {
  std::unique_ptr<TWin32Presenter> p(new TWin32Presenter(instance, nullptr, std::move(monitors)));
  if (!p->MakePicture())
    return nullptr;
  return p;
}

std::unique_ptr<TWin32Presenter> TWin32Presenter::InWindow(HINSTANCE instance, HWND parent) {
  if (!parent || !IsWindow(parent))
    return nullptr;
  std::unique_ptr<TWin32Presenter> p(new TWin32Presenter(instance, parent, {}));
  if (!p->MakePicture())
    return nullptr;
  return p;
}

TWin32Presenter::TWin32Presenter(HINSTANCE instance, HWND parent,
                                 std::function<std::vector<MonitorArea>()> monitors)
    : instance_(instance), parent_(parent), monitors_(std::move(monitors)) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(instance_, kClassName, &wc)) {
    // A DC of each window's own, kept with its pen from frame to frame; a black background for
    // whatever the system asks to have painted again. The arrow is what the preview shows; the
    // saver hides it with the display count.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }
}

TWin32Presenter::~TWin32Presenter() {
  Hide();
}

bool TWin32Presenter::MakePicture() {
  if (parent_) {
    RECT client{};
    GetClientRect(parent_, &client);
    HWND child = CreateWindowExW(0, kClassName, kWindowName, WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                                 client.right, client.bottom, parent_, nullptr, instance_, this);
    if (!child)
      return false;
    windows_.push_back(child);
    size_ = {int(client.right), int(client.bottom)};
  } else {
    LayOut();
    if (windows_.empty() || !windows_.front())
      return false;
  }
  canvas_ = std::make_unique<TGdiCanvas>(GetDC(windows_.front()));
  return true;
}

HWND TWin32Presenter::MakeCover(const RECT& r) {
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, kWindowName, WS_POPUP,
                         r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                         instance_, this);
}

void TWin32Presenter::LayOut() {
  const SIZE primary = PrimaryScreenSize();
  const std::vector<Cover> covers = PlanCovers(monitors_(), primary);
  size_ = {int(primary.cx), int(primary.cy)};
  for (size_t i = 0; i < covers.size(); ++i) {
    const RECT& r = covers[i].Rect;
    if (i < windows_.size()) {
      SetWindowPos(windows_[i], HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE);
      continue;
    }
    HWND cover = MakeCover(r);
    if (!cover)
      break;
    windows_.push_back(cover);
    if (shown_) {
      ShowWindow(cover, SW_SHOWNOACTIVATE);
      UpdateWindow(cover);
    }
  }
  while (windows_.size() > covers.size() && windows_.size() > 1) {
    HWND extra = windows_.back();
    windows_.pop_back();
    DestroyWindow(extra);
  }
}

void TWin32Presenter::FollowParent() {
  if (!IsWindow(parent_)) {
    gone_ = true;
    return;
  }
  RECT client{};
  GetClientRect(parent_, &client);
  const FieldSize size{int(client.right), int(client.bottom)};
  if (SameSize(size, size_))
    return;
  size_ = size;
  SetWindowPos(windows_.front(), nullptr, 0, 0, size.W, size.H, SWP_NOZORDER | SWP_NOACTIVATE);
  // The picture starts again black at the new size, as the streaks carry on.
  InvalidateRect(windows_.front(), nullptr, TRUE);
}

void TWin32Presenter::Show() {
  if (windows_.empty())
    return;
  shown_ = true;
  if (parent_) {
    ShowWindow(windows_.front(), SW_SHOWNA);
    UpdateWindow(windows_.front());
    return;
  }
  for (size_t i = 1; i < windows_.size(); ++i) {
    ShowWindow(windows_[i], SW_SHOWNOACTIVATE);
    UpdateWindow(windows_[i]);
  }
  ShowWindow(windows_.front(), SW_SHOW);
  UpdateWindow(windows_.front());
  SetForegroundWindow(windows_.front());
}

void TWin32Presenter::TakeInput() {
  // The keys go to the foreground window: ours, once the system has let us have it.
  if (parent_ || foreground_ || windows_.empty())
    return;
  if (GetForegroundWindow() == windows_.front())
    foreground_ = true;
  else
    SetForegroundWindow(windows_.front());
}

void TWin32Presenter::Hide() {
  if (hiding_)
    return;
  hiding_ = true;
  // Taking our windows away hands the activation on, which must not count as input any more.
  input_ = {};
  canvas_.reset();
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (IsWindow(*it))
      DestroyWindow(*it);
  }
  windows_.clear();
}

void TWin32Presenter::Present() {
  if (canvas_)
    canvas_->Flush();
}

bool TWin32Presenter::Unseen() {
  // A minimised cover shows nothing: the loop then waits for the message that restores it.
  return !parent_ && shown_ && !windows_.empty() && IsIconic(windows_.front());
}

bool TWin32Presenter::Gone() const {
  return gone_ || (parent_ && !IsWindow(parent_));
}

void TWin32Presenter::Dispatch(bool) {
  if (hiding_)
    return;
  if (parent_) {
    FollowParent();
    return;
  }
  // Each of our top-level windows hears of the change: the layout is made again once.
  if (layoutChanged_) {
    layoutChanged_ = false;
    LayOut();
  }
}

LRESULT CALLBACK TWin32Presenter::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TWin32Presenter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self)
    return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(window, message, wParam, lParam);
}

LRESULT TWin32Presenter::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    // The preview's child goes with its parent; a cover only when someone else destroys it.
    if (!hiding_ && window == PictureWindow())
      gone_ = true;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // The preview only shows: the host's page has the input.
  if (parent_)
    return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (input_.Key)
        input_.Key();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case kPointerDown:
    case kPointerWheel:
    case kPointerHWheel:
      if (input_.Click)
        input_.Click();
      return message == WM_XBUTTONDOWN ? TRUE : 0;
    case WM_MOUSEMOVE:
      Moved(window, lParam);
      return 0;
    case WM_ACTIVATEAPP:
      // Another program has the activation now (the task switcher, a window that came up).
      if (!wParam)
        Ended();
      return 0;
    case WM_CLOSE:
      Ended();
      return 0;
    case WM_ENDSESSION:
      // The session ends: the process may be gone as soon as this returns.
      if (wParam)
        Ended();
      return 0;
    case WM_DISPLAYCHANGE:
      layoutChanged_ = true;
      return 0;
    case WM_SYSCOMMAND:
      // The system's idle timer asking for a saver while ours runs.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE)
        return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TWin32Presenter::Moved(HWND window, LPARAM at) {
  // In the screen's coordinates, which are the picture's: the covers all report in one space.
  POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  ClientToScreen(window, &p);
  if (input_.Move)
    input_.Move(int(p.x), int(p.y), false);
}

void TWin32Presenter::Ended() {
  if (input_.Close)
    input_.Close();
}
