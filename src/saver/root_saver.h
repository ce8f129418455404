// The saver drawing into a window that another program owns: xscreensaver's (its -root and
// -window-id ways of starting a hack) or the root window. The host owns the input and the
// cursor, so there is no window of ours, no grab and no cursor change; the streaks run on the
// target's own size, followed as its configure events report it. The window's end ends the
// run, and so does a termination signal (the application frame turns it into a quit request).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "saver/animation.h"
#include "saver/frame_wait.h"
#include "settings/settings.h"

class XSurface;

class TRootSaver {
 public:
  // Draws into `window` (0: the root window); nothing, with the reason in `error`, when it
  // cannot be opened.
  static std::unique_ptr<TRootSaver> Create(uint32_t window, const std::string& settingsPath,
                                            std::string& error);
  // The same on settings already loaded (and overridden by the command line's options).
  static std::unique_ptr<TRootSaver> Create(uint32_t window, const Settings& settings,
                                            std::string& error);
  ~TRootSaver();

  // One frame: follow the target's size, step the field, show it, wait.
  void Effect(bool& done);

  const TAnimation& Animation() const { return *animation_; }

 private:
  TRootSaver(std::unique_ptr<XSurface> target, const Settings& settings);

  std::unique_ptr<XSurface> target_;
  std::unique_ptr<TAnimation> animation_;
  FrameWaitHooks waitHooks_;
  int watch_ = 0;
};
