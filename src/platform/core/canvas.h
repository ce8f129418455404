// A drawing surface with a pen: the four operations the streaks need.
//
// LineTo paints from the current position up to, but not including, the end point, and the end
// point becomes the current position. A zero-length line with a pen of width 0 or 1 paints
// nothing. Width 0 (or less) means 1 pixel. Nothing is anti-aliased, so a black stroke over a
// coloured one with the same width and direction erases it exactly.
#pragma once

#include <cstdint>

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetPenColor(uint32_t color) = 0;  // 0x00BBGGRR
  virtual void SetPenWidth(int width) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
};

// PixelCanvas (platform/core/pixel_canvas.h) draws into pixels of our own (Wayland's buffers, the
// tests' pictures in memory), XCanvas (platform/x11/canvas.h) has the X server draw into a
// window; they live apart so that users of this interface never see XCB or Wayland.
