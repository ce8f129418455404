// The animation both savers run, whatever they draw on: the streak field built from the loaded
// settings and the target's size, one step a frame onto the target's canvas, shown with one
// present, then the wait for the next frame. Where the target is and how it shows the strokes
// (the X server drawing them, or a picture of our own) is the caller's.
#pragma once

#include <functional>

#include "platform/core/canvas.h"
#include "saver/frame_wait.h"
#include "saver/streaks.h"
#include "settings/settings.h"

class TAnimation {
 public:
  // Seeds the program's random source and fills the field for `size`. `settings` are the
  // owner's, and outlive the animation.
  TAnimation(const Settings& settings, FieldSize size);

  // One frame: the step onto `canvas`, then `present`, then the wait.
  void Frame(Canvas& canvas, const std::function<void()>& present, const FrameWaitHooks& hooks);

  // The target has a new size: the streaks carry on, and the edges bring any head that is now
  // outside back in.
  void Resize(FieldSize size);
  FieldSize Size() const { return size_; }

  // The pen width the strokes use: Thick, but never wider than the target's diagonal, which
  // paints the same pixels on it and keeps a hand-edited width from stalling the display.
  int16_t PenWidth() const { return field_.Thick; }
  const FrameClock& Clock() const { return clock_; }

 private:
  const Settings& settings_;
  FieldSettings field_;
  FieldSize size_;
  FrameClock clock_;
};
