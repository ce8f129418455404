// A Canvas that draws into a QImage (32-bit RGB, black at first), for the displays where no
// server draws for us (Wayland, the offscreen tests) and the windows that show a picture of
// their own.
//
// Lines are rasterised here rather than by QPainter, whose wide lines cost over a microsecond
// each, too slow for thirty whole trails a frame: a 1-pixel pen walks the Bresenham path from
// the start point up to the end point, which it leaves out; a wider pen fills the pixels whose
// centres lie in the rectangle of that width around the segment, from the start up to (not
// including) the end, with flat ends. Both are exact and depend only on the segment and the
// width, so restroking a segment in black erases it without a trace. Points outside the image
// are clipped. Coordinates and pen widths are 16-bit, as the field's are: larger values are held
// at the 16-bit limits.
#pragma once

#include <QImage>

#include "platform/core/canvas.h"

class ImageCanvas : public Canvas {
 public:
  ImageCanvas(int width, int height);

  void SetPenColor(uint32_t color) override;  // 0x00BBGGRR
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  const QImage& Image() const { return image_; }

 private:
  void ThinLine(int x1, int y1);
  void WideLine(int x1, int y1);

  QImage image_;
  QRgb pen_ = 0xFF000000;
  int penWidth_ = 1;
  int x_ = 0;
  int y_ = 0;
};
