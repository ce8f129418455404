// The saver drawing into a window that another program owns: xscreensaver's (its -root and
// -window-id ways of starting a hack) or the root window. The host owns the input and the
// cursor, so there is no window of ours, no grab and no cursor change; the streaks run on the
// target's own size, followed as its configure events report it. The window's end, or the
// display's, ends the run, and so does a termination signal.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "platform/core/event_source.h"
#include "platform/core/saver_application.h"
#include "platform/x11/canvas.h"
#include "platform/x11/connection.h"
#include "saver/animation.h"
#include "saver/frame_wait.h"
#include "settings/settings.h"

// The window drawn into: the server draws the strokes straight into it, at its own size as its
// configure events report it; its end, or the connection's, makes it Gone(). The connection's
// events are its own, so it is the loop's event source.
class TForeignWindow final : public EventSource {
 public:
  // `window` 0 is the root window. Nothing, with the reason in `error`, when the window does not
  // exist, is input-only or does not draw in true colour.
  static std::unique_ptr<TForeignWindow> Open(XConnection& c, uint32_t window, std::string& error);
  ~TForeignWindow() override;

  FieldSize Size() const { return size_; }
  Canvas& Strokes() { return *canvas_; }
  // Paints the whole picture black, ahead of the strokes still to be sent: the window's own
  // background is not ours to choose.
  void Clear();
  // Shows what was stroked since the last call.
  void Present();
  bool Gone() const { return gone_ || c_.Broken(); }

  int Descriptor() const override { return c_.Descriptor(); }
  bool Pending() override { return c_.QueuedOrBroken(); }
  void Dispatch(bool readable) override { c_.Dispatch(readable); }

  xcb_window_t Window() const { return window_; }

 private:
  TForeignWindow(XConnection& c, xcb_window_t window, FieldSize size,
                 const xcb_visualtype_t& visual);
  void Handle(const xcb_generic_event_t& event);

  XConnection& c_;
  xcb_window_t window_;
  FieldSize size_;
  std::unique_ptr<XCanvas> canvas_;
  bool gone_ = false;
};

class TForeignSaver {
 public:
  // Draws on `target` with `settings` and installs Effect as `app`'s idle hook.
  TForeignSaver(TForeignWindow& target, SaverApplication& app, const Settings& settings);
  ~TForeignSaver();

  // One frame: follow the target's size, step the field, show it, wait.
  void Effect(bool& done);

  const TAnimation& Animation() const { return *animation_; }

 private:
  TForeignWindow& target_;
  SaverApplication& app_;
  Settings settings_;
  std::unique_ptr<TAnimation> animation_;
  FrameWaitHooks waitHooks_;
};
