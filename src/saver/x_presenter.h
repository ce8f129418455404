// The saver on X: the server draws the strokes straight into the window, shows black wherever
// the window is exposed, and the streaks come back as they are stroked.
//
// Our own windows (`quorix /s`): one per monitor (see x_covers.h), out of the window manager's
// hands, raised again whenever something comes over one of them, the cursor hidden over them
// while the count says so, the keyboard and pointer grabbed. Where the pointer rests when they
// are shown is the first movement, as the server reports none for a window that appears under it.
// A window another program owns (xscreensaver's, or the root window): only drawn into, at its
// own size as its configure events report it; its end, or the connection's, makes it Gone().
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/x11/canvas.h"
#include "platform/x11/connection.h"
#include "platform/x11/input.h"
#include "saver/presenter.h"
#include "saver/x_covers.h"

class TXPresenter final : public TPresenter {
 public:
  static std::unique_ptr<TXPresenter> OwnWindows(XConnection& c);
  // `window` 0 is the root window. Nothing, with the reason in `error`, when the window does not
  // exist, is input-only or does not draw in true colour.
  static std::unique_ptr<TXPresenter> ForeignWindow(XConnection& c, uint32_t window,
                                                    std::string& error);
  ~TXPresenter() override;

  void Listen(SaverInput input) override;
  void Show() override;
  void TakeInput() override;
  void Hide() override;

  FieldSize Size() const override { return size_; }
  Canvas& Strokes() override { return *canvas_; }
  void Present() override;
  bool Gone() const override { return gone_ || c_.Broken(); }

  int Descriptor() const override { return c_.Descriptor(); }
  bool Pending() override { return c_.QueuedOrBroken(); }
  void Dispatch(bool readable) override { c_.Dispatch(readable); }

  // Paints the whole picture black, ahead of the strokes still to be sent: for a window whose
  // own background is not ours to choose.
  void Clear();

  xcb_window_t Window() const { return window_; }

 private:
  explicit TXPresenter(XConnection& c);
  void Handle(const xcb_generic_event_t& event);
  void FollowCursor(bool hidden);

  XConnection& c_;
  xcb_window_t window_ = XCB_NONE;
  std::unique_ptr<TXCovers> covers_;  // our own windows only
  std::unique_ptr<XCanvas> canvas_;
  std::unique_ptr<XInput> input_;
  SaverInput listener_;
  FieldSize size_{0, 0};
  bool inputHeld_ = false;
  bool raise_ = false;
  bool gone_ = false;
  bool hidden_ = false;
};
