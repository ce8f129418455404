// The saver on X in windows of its own (`quorix /s`): the server draws the strokes straight into
// the saver's window, shows black wherever a window is exposed, and the streaks come back as they
// are stroked. One window per monitor (see x_covers.h), out of the window manager's hands, raised
// again whenever something comes over one of them, the cursor hidden over them while the count
// says so, the keyboard and pointer grabbed. Where the pointer rests when they are shown is the
// first movement, as the server reports none for a window that appears under it. (A window that
// another program owns is drawn into by foreign_saver.h.)
#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "platform/x11/canvas.h"
#include "platform/x11/connection.h"
#include "platform/x11/input.h"
#include "saver/presenter.h"
#include "saver/x_covers.h"

class TXPresenter final : public TPresenter {
 public:
  explicit TXPresenter(XConnection& c);
  ~TXPresenter() override;

  void Listen(SaverInput input) override;
  void Show() override;
  void TakeInput() override;
  void Hide() override;

  FieldSize Size() const override { return size_; }
  Canvas& Strokes() override { return *canvas_; }
  void Present() override;
  bool Gone() const override { return c_.Broken(); }

  int Descriptor() const override { return c_.Descriptor(); }
  bool Pending() override { return c_.QueuedOrBroken(); }
  void Dispatch(bool readable) override { c_.Dispatch(readable); }

  xcb_window_t Window() const { return window_; }

 private:
  void Handle(const xcb_generic_event_t& event);
  void FollowCursor(bool hidden);

  XConnection& c_;
  std::unique_ptr<TXCovers> covers_;
  xcb_window_t window_;
  std::unique_ptr<XCanvas> canvas_;
  SaverInput listener_;  // outlives input_, which calls it
  std::unique_ptr<XInput> input_;
  FieldSize size_{0, 0};
  bool inputHeld_ = false;
  bool raise_ = false;
  bool hidden_ = false;
};
