// The saver's application frame on Windows: the thread's message queue in place of a descriptor,
// and the system's own cursor count behind ShowCursor.
#include "platform/core/saver_application.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/cursor.h"

namespace {

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP)
    ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(SaverApplicationFrameOnWindows, MessagesReachTheirWindowAndQuitEndsTheLoop) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QuorixFrameTest";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  int received = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));

  SaverApplication app;
  int calls = 0;
  app.SetOnIdle([&](bool& done) {
    done = false;
    if (++calls == 1) {
      PostMessageW(window, WM_APP, 0, 0);
      PostMessageW(window, WM_APP, 0, 0);
    } else {
      PostQuitMessage(0);
    }
  });
  app.Run();
  EXPECT_EQ(received, 2);
  EXPECT_EQ(calls, 2) << "no idle call after the quit";
  EXPECT_TRUE(app.Terminated());
  DestroyWindow(window);
}

TEST(SaverApplicationFrameOnWindows, HookLeftDoneSleepsUntilAMessageComesEvenOneAlreadySeen) {
  SaverApplication app;
  int calls = 0;
  app.SetOnIdle([&](bool&) {
    // Left done: the loop sleeps until a message comes. This one is queued and has been looked
    // at already, which wakes the wait only when it asks for input already seen as well.
    if (++calls == 1) {
      PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
      MSG seen;
      PeekMessageW(&seen, nullptr, 0, 0, PM_NOREMOVE);
      return;
    }
    app.Terminate();
  });
  app.Run();
  EXPECT_EQ(calls, 2);
}

TEST(SaverApplicationFrameOnWindows, HandlerErrorIsShownAndTheLoopGoesOn) {
  SaverApplication app;
  app.SetTitle("Quorix");
  std::vector<std::string> shown;
  app.SetErrorPresenter([&](const std::string& caption, const std::string& text) {
    shown.push_back(caption + "|" + text);
  });
  int calls = 0;
  app.SetOnIdle([&](bool& done) {
    done = false;
    if (++calls == 1)
      throw std::runtime_error("C:\\x\\quorix.ini に書き込めません");
    app.Terminate();
  });
  app.Run();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"Quorix|C:\\x\\quorix.ini に書き込めません。"}));
}

TEST(CursorOnWindows, TheCountIsTheSystems) {
  const int hidden = ShowCursor(false);
  EXPECT_EQ(CursorHidden(), hidden < 0);
  // The system's own count, asked directly, is one above what ours reported.
  EXPECT_EQ(::ShowCursor(TRUE), hidden + 1);
  ::ShowCursor(FALSE);
  EXPECT_EQ(ShowCursor(true), hidden + 1);
  EXPECT_EQ(CursorHidden(), hidden + 1 < 0);
}

}  // namespace
