// A Canvas that draws into 32-bit pixels of the caller's (0xFFRRGGBB, as XRGB8888 and QImage's
// RGB32 lay them out), for the displays where no server draws for us: the same exact client-side
// drawing wherever the pixels live, so two buffers stroked alike hold the same picture.
//
// A 1-pixel pen walks the Bresenham path from the start point up to the end point, which it
// leaves out; a wider pen fills the pixels whose centres lie in the rectangle of that width
// around the segment, from the start up to (not including) the end, with flat ends. Both depend
// only on the segment and the width, so restroking a segment in black erases it without a trace.
// Points outside the pixels are clipped. Coordinates and pen widths are 16-bit, as the field's
// are: larger values are held at the 16-bit limits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/canvas.h"

struct PixelTarget {
  uint32_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  ptrdiff_t Stride = 0;  // in pixels
};

class PixelCanvas : public Canvas {
 public:
  explicit PixelCanvas(PixelTarget target = {}) : target_(target) {}

  // Where the next strokes go; the pen and the current position stay.
  void Retarget(PixelTarget target) { target_ = target; }
  const PixelTarget& Target() const { return target_; }

  void SetPenColor(uint32_t color) override;  // 0x00BBGGRR
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  // The pen as it lands in the pixels.
  uint32_t Pixel() const { return pen_; }
  int PenWidth() const { return penWidth_; }

 private:
  void ThinLine(int x1, int y1);
  void ClippedThinLine(int x1, int y1);
  void WideLine(int x1, int y1);

  PixelTarget target_;
  uint32_t pen_ = 0xFF000000;
  int penWidth_ = 1;
  int x_ = 0;
  int y_ = 0;
};
