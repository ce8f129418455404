// The saver drawing into a window that another program owns: xscreensaver's (its -root and
// -window-id ways of starting a hack) or the root window. The host owns the input and the
// cursor, so there is no window of ours, no grab and no cursor change; the streaks run on the
// target's own size, followed as its configure events report it. The window's end, or the
// display's, ends the run, and so does a termination signal.
#pragma once

#include <memory>
#include <string>

#include "platform/core/saver_application.h"
#include "saver/animation.h"
#include "saver/frame_wait.h"
#include "saver/x_presenter.h"
#include "settings/settings.h"

class TForeignSaver {
 public:
  // Draws on `target` with `settings` and installs Effect as `app`'s idle hook.
  TForeignSaver(TXPresenter& target, SaverApplication& app, const Settings& settings);
  ~TForeignSaver();

  // One frame: follow the target's size, step the field, show it, wait.
  void Effect(bool& done);

  const TAnimation& Animation() const { return *animation_; }

 private:
  TXPresenter& target_;
  SaverApplication& app_;
  Settings settings_;
  std::unique_ptr<TAnimation> animation_;
  FrameWaitHooks waitHooks_;
};
