// The Windows presenter in one process, with the system's (here wine's) own windows: the covers
// for a monitor list of the test's, what each message becomes, and the preview drawn into a
// child of a window of the test's, read back from the child's pixels. Wine makes top-level
// windows only on a display: without one (ctest's own run under wine) these tests are skipped,
// and tests/e2e/win32/test_saver_windows.sh runs them again in an X server of their own.
#include "saver/win32/win32_presenter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "saver/animation.h"
#include "saver/frame_wait.h"
#include "settings/settings.h"

namespace {

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

bool WindowsCanBeMade() {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               Instance(), nullptr);
  if (probe)
    DestroyWindow(probe);
  return probe != nullptr;
}

#define SKIP_WITHOUT_WINDOWS() \
  if (!WindowsCanBeMade())     \
  GTEST_SKIP() << "no display to make windows on"

std::string Place(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

std::vector<std::string> Places(const TWin32Presenter& p) {
  std::vector<std::string> places;
  for (HWND window : p.Windows())
    places.push_back(Place(window));
  return places;
}

// What reached the saver's input.
struct Heard {
  std::vector<std::string> Events;
  SaverInput Input() {
    return {[this] { Events.push_back("key"); }, [this] { Events.push_back("click"); },
            [this](int x, int y, bool) {
              Events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
            },
            [this] { Events.push_back("close"); }};
  }
};

class Covers : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_WINDOWS();
    const SIZE s{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    screen_ = {int(s.cx), int(s.cy)};
    monitors_ = {{{0, 0, s.cx, s.cy}, true}, {{s.cx, 0, s.cx + 800, 600}, false}};
    presenter_ = TWin32Presenter::ForScreen(Instance(), [this] { return monitors_; });
    ASSERT_NE(presenter_, nullptr);
    presenter_->Listen(heard_.Input());
  }
  std::string Primary() const {
    return "0,0 " + std::to_string(screen_.W) + "x" + std::to_string(screen_.H);
  }

  FieldSize screen_{};
  std::vector<MonitorArea> monitors_;
  std::unique_ptr<TWin32Presenter> presenter_;
  Heard heard_;
};

TEST_F(Covers, OneTopmostBorderlessPopupPerMonitorThePictureOnThePrimary) {
  const std::string second = std::to_string(screen_.W) + ",0 800x600";
  EXPECT_EQ(Places(*presenter_), (std::vector<std::string>{Primary(), second}));
  EXPECT_EQ(presenter_->PictureWindow(), presenter_->Windows().front());
  EXPECT_EQ(presenter_->Size().W, screen_.W);
  EXPECT_EQ(presenter_->Size().H, screen_.H);
  for (HWND window : presenter_->Windows()) {
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_THICKFRAME),
              LONG(WS_POPUP));
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW),
              LONG(WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
  }
  presenter_->Show();
  for (HWND window : presenter_->Windows())
    EXPECT_TRUE(IsWindowVisible(window));
  presenter_->Hide();
  EXPECT_TRUE(presenter_->Windows().empty());
  EXPECT_TRUE(heard_.Events.empty()) << "taking the windows away is no input";
}

TEST_F(Covers, TheyFollowTheLayoutWhenTheSystemReportsAChange) {
  presenter_->Show();
  HWND picture = presenter_->PictureWindow();
  const std::string left = "-1024,0 1024x768";
  const std::string above = "0,-600 800x600";
  monitors_ = {{{-1024, 0, 0, 768}, false},
               {{0, 0, screen_.W, screen_.H}, true},
               {{0, -600, 800, 0}, false}};
  presenter_->Dispatch(true);
  EXPECT_EQ(Places(*presenter_).size(), 2u) << "nothing follows before the system tells";
  SendMessageW(presenter_->Windows().back(), WM_DISPLAYCHANGE, 32, 0);
  presenter_->Dispatch(true);
  EXPECT_EQ(Places(*presenter_), (std::vector<std::string>{Primary(), left, above}));
  monitors_ = {{{0, 0, screen_.W, screen_.H}, true}};
  SendMessageW(picture, WM_DISPLAYCHANGE, 32, 0);
  presenter_->Dispatch(true);
  EXPECT_EQ(Places(*presenter_), (std::vector<std::string>{Primary()}));
  EXPECT_EQ(presenter_->PictureWindow(), picture) << "the picture's window stays";
  EXPECT_FALSE(presenter_->Gone());
  EXPECT_TRUE(heard_.Events.empty());
}

TEST_F(Covers, EachMessageBecomesItsInput) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* heard;  // "" for nothing
  };
  const Case cases[] = {
      {WM_KEYDOWN, 'A', 0, "key"},
      {WM_SYSKEYDOWN, VK_MENU, 0, "key"},
      {WM_LBUTTONDOWN, MK_LBUTTON, 0, "click"},
      {WM_RBUTTONDOWN, MK_RBUTTON, 0, "click"},
      {WM_MBUTTONDOWN, MK_MBUTTON, 0, "click"},
      {WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), 0, "click"},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, "click"},
      {WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, "click"},
      {0x0246 /* WM_POINTERDOWN: touch, pen */, 0, 0, "click"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(5, 6), "move 5,6"},
      {WM_ACTIVATEAPP, FALSE, 0, "close"},
      {WM_ACTIVATEAPP, TRUE, 0, ""},
      {WM_CLOSE, 0, 0, "close"},
      {WM_ENDSESSION, TRUE, 0, "close"},
      {WM_ENDSESSION, FALSE, 0, ""},
      {WM_SYSCOMMAND, SC_SCREENSAVE, 0, ""},
      {WM_KEYUP, 'A', 0, ""},
      {WM_LBUTTONUP, 0, 0, ""},
  };
  for (const Case& c : cases) {
    heard_.Events.clear();
    SendMessageW(presenter_->PictureWindow(), c.message, c.wParam, c.lParam);
    const std::string heard = heard_.Events.empty() ? "" : heard_.Events.front();
    EXPECT_EQ(heard, c.heard) << "message 0x" << std::hex << c.message;
    EXPECT_LE(heard_.Events.size(), 1u);
  }
  EXPECT_EQ(presenter_->Windows().size(), 2u) << "a close request leaves the closing to the form";
  // On another monitor's cover the place is the screen's, the picture's own coordinates.
  heard_.Events.clear();
  SendMessageW(presenter_->Windows().back(), WM_MOUSEMOVE, 0, MAKELPARAM(7, 8));
  EXPECT_EQ(heard_.Events,
            (std::vector<std::string>{"move " + std::to_string(screen_.W + 7) + ",8"}));
}

// A window of the host's, shown, with the given client size.
HWND MakeHost(int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = Instance();
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"QuorixPreviewHostTest";
  RegisterClassW(&wc);
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowW(wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                       r.right - r.left, r.bottom - r.top, nullptr, nullptr, Instance(), nullptr);
}

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// The window's client pixels, row by row, read back through a copy.
std::vector<uint32_t> PixelsOf(HWND window, const RECT& r) {
  HDC dc = GetDC(window);
  HDC copy = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, r.right - r.left, r.bottom - r.top);
  HGDIOBJ old = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, r.right - r.left, r.bottom - r.top, dc, r.left, r.top, SRCCOPY);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < r.bottom - r.top; ++y)
    for (int x = 0; x < r.right - r.left; ++x)
      pixels.push_back(GetPixel(copy, x, y));
  SelectObject(copy, old);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(window, dc);
  return pixels;
}

TEST(Preview, StreaksDrawnInAChildAtTheHostsSizeThatFollowsItAndEndsWithIt) {
  SKIP_WITHOUT_WINDOWS();
  HWND host = MakeHost(160, 120);
  ASSERT_NE(host, nullptr);
  auto presenter = TWin32Presenter::InWindow(Instance(), host);
  ASSERT_NE(presenter, nullptr);
  HWND child = presenter->PictureWindow();
  EXPECT_EQ(GetParent(child), host);
  EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(presenter->Size().W, 160);
  EXPECT_EQ(presenter->Size().H, 120);
  Heard heard;
  presenter->Listen(heard.Input());
  presenter->Show();
  Pump();

  // Thick lines, so that a few frames show every streak's colour somewhere.
  const Settings settings{15, 10, -1, 3, true};
  TAnimation animation(settings, presenter->Size());
  const FrameWaitHooks hooks{Pump, [](int64_t) {}, [] { return false; }};
  for (int i = 0; i < 20; ++i)
    animation.Frame(
        presenter->Strokes(), [&] { presenter->Present(); }, hooks);
  const std::vector<uint32_t> pixels = PixelsOf(child, {0, 0, 160, 120});
  const std::set<uint32_t> colours(pixels.begin(), pixels.end());
  const std::set<uint32_t> streaks{0x00000000, 0x00FFFF00, 0x00FF0000, 0x00FF00FF, 0x00808080,
                                   0x00008000, 0x0000FF00, 0x000000FF, 0x0000FFFF};
  EXPECT_GT(colours.size(), 1u) << "nothing but black";
  for (uint32_t c : colours)
    EXPECT_TRUE(streaks.count(c)) << "a colour of no streak's: " << std::hex << c;

  // A repaint asked for the left half paints that half black and leaves the rest as it was.
  const RECT left{0, 0, 80, 120};
  const RECT right{80, 0, 160, 120};
  const std::vector<uint32_t> rightBefore = PixelsOf(child, right);
  InvalidateRect(child, &left, TRUE);
  UpdateWindow(child);
  EXPECT_EQ(PixelsOf(child, left), std::vector<uint32_t>(80 * 120, 0u));
  EXPECT_EQ(PixelsOf(child, right), rightBefore);

  // The preview takes no input.
  SendMessageW(child, WM_KEYDOWN, 'A', 0);
  SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(child, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  EXPECT_TRUE(heard.Events.empty());

  RECT r{0, 0, 240, 90};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(host, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  presenter->Dispatch(true);
  RECT client{};
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 240);
  EXPECT_EQ(client.bottom, 90);
  EXPECT_EQ(presenter->Size().W, 240);
  EXPECT_EQ(presenter->Size().H, 90);

  EXPECT_FALSE(presenter->Gone());
  DestroyWindow(host);
  EXPECT_TRUE(presenter->Gone());
  EXPECT_FALSE(IsWindow(child)) << "the child went with its parent";
}

TEST(Preview, NoWindowNoPreview) {
  SKIP_WITHOUT_WINDOWS();
  HWND closed = MakeHost(10, 10);
  DestroyWindow(closed);
  for (HWND parent : {HWND(nullptr), closed, reinterpret_cast<HWND>(uintptr_t(0x7FFF1234))}) {
    EXPECT_EQ(TWin32Presenter::InWindow(Instance(), parent), nullptr);
    EXPECT_EQ(FindWindowW(L"QuorixSaverWindow", nullptr), nullptr) << "a window was made";
  }
}

}  // namespace
