// A Canvas that draws into a QImage (32-bit RGB, black at first), for the displays where no
// server draws for us (Wayland, the offscreen tests) and the windows that show a picture of
// their own.
//
// Lines are rasterised by PixelCanvas rather than by QPainter, whose wide lines cost over a
// microsecond each, too slow for thirty whole trails a frame; the rules are PixelCanvas's, so the
// image holds the same pixels as any other buffer stroked alike.
#pragma once

#include <QImage>

#include "platform/core/pixel_canvas.h"

class ImageCanvas : public Canvas {
 public:
  ImageCanvas(int width, int height);

  void SetPenColor(uint32_t color) override;  // 0x00BBGGRR
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  PixelCanvas pixels_;
};
