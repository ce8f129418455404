// The saver on Windows' own windows, drawn with GDI.
//
// Full screen (/s): a topmost, borderless, black popup over each monitor, the picture on the
// primary's at the primary screen's size, the others black; they follow the layout when the
// system reports a change of it (WM_DISPLAYCHANGE). Keys, buttons, the wheel, touch and pen,
// mouse movement (in the screen's coordinates), a close request and the session's end reach the
// saver's input, and so does our program losing the activation to another one, which is the
// user coming back as surely as a key.
//
// In a window of another program's (/p HWND, Screen Saver Settings' preview): a child filling the
// parent's client area and following its size, the picture at that size; no input taken. The
// parent's end, or the child's, makes it Gone().
//
// Strokes go straight onto the picture window's own DC (a class DC, kept). When the system asks
// for a repaint the window's black background fills what it asks for, and the streaks come back
// as they are stroked again. The frame's sleep waits on the thread's messages, so Descriptor() is
// -1; Dispatch() runs after each batch of them.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/gdi_canvas.h"
#include "platform/win32/monitors.h"
#include "saver/presenter.h"

class TWin32Presenter final : public TPresenter {
 public:
  // The covers, made (hidden) at once. `monitors` gives the layout (DisplayMonitors in use; a
  // test's own list).
  static std::unique_ptr<TWin32Presenter> ForScreen(
      HINSTANCE instance, std::function<std::vector<MonitorArea>()> monitors = DisplayMonitors);
  // A child of `parent`; nothing when `parent` is no window or the child cannot be made.
  static std::unique_ptr<TWin32Presenter> InWindow(HINSTANCE instance, HWND parent);
  ~TWin32Presenter() override;
  TWin32Presenter(const TWin32Presenter&) = delete;
  TWin32Presenter& operator=(const TWin32Presenter&) = delete;

  void Listen(SaverInput input) override { input_ = std::move(input); }
  void Show() override;
  void TakeInput() override;
  void Hide() override;

  FieldSize Size() const override { return size_; }
  Canvas& Strokes() override { return *canvas_; }
  void Present() override;
  bool Unseen() override;
  bool Gone() const override;

  int Descriptor() const override { return -1; }
  bool Pending() override { return false; }
  void Dispatch(bool readable) override;

  // The picture's window, and every window of ours in the covers' order (for tests).
  HWND PictureWindow() const { return windows_.empty() ? nullptr : windows_.front(); }
  const std::vector<HWND>& Windows() const { return windows_; }

 private:
  TWin32Presenter(HINSTANCE instance, HWND parent,
                  std::function<std::vector<MonitorArea>()> monitors);
  bool MakePicture();
  // Puts a cover over each monitor of the present layout: the picture's window stays (its DC and
  // the activation with it) and moves; the others are made or taken away as the monitors come
  // and go.
  void LayOut();
  // The preview's child takes the parent's client size.
  void FollowParent();
  HWND MakeCover(const RECT& rect);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Moved(HWND window, LPARAM at);
  void Ended();

  HINSTANCE instance_;
  HWND parent_;  // the preview's host window; null for the covers
  std::function<std::vector<MonitorArea>()> monitors_;
  std::vector<HWND> windows_;
  std::unique_ptr<TGdiCanvas> canvas_;
  SaverInput input_;
  FieldSize size_{0, 0};
  bool shown_ = false;
  bool hiding_ = false;
  bool gone_ = false;
  bool layoutChanged_ = false;
  bool foreground_ = false;
};
