// The saver drawing into a window that another program owns: xscreensaver's (its -root and
// -window-id ways of starting a hack) or the root window. The host owns the input and the
// cursor, so there is no window of ours, no grab and no cursor change; the streaks run on the
// target's own size, read again every frame so a resize is followed. A termination signal ends
// it (the application frame turns it into a quit request).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foreign_window.h"
#include "platform/image_canvas.h"
#include "saver/frame_wait.h"
#include "saver/streaks.h"
#include "saver/stroke_region.h"
#include "settings/settings.h"

class TRootSaver {
 public:
  // Opens `window` (0: the root window); nothing, with the reason in `error`, when it cannot.
  static std::unique_ptr<TRootSaver> Create(unsigned long window, const std::string& settingsPath,
                                            std::string& error);

  // One frame: follow the target's size, step the field, copy what changed, wait.
  void Effect(bool& done);

  const ImageCanvas& Canvas() const { return *canvas_; }

 private:
  TRootSaver(std::unique_ptr<ForeignWindow> target, const std::string& settingsPath);
  void Resize(QSize size);

  std::unique_ptr<ForeignWindow> target_;
  Settings settings_;
  FieldSettings fieldSettings_{};
  FieldSize fieldSize_{};
  std::unique_ptr<ImageCanvas> canvas_;
  std::unique_ptr<StrokeRegion> strokes_;
  FrameWaitHooks waitHooks_;
  uint32_t lastTick_ = 0;
};

// The window a -root start draws into: $XSCREENSAVER_WINDOW when set, else the root (0).
// False when the variable is set but is not a window id.
bool RootTargetWindow(unsigned long& window);
