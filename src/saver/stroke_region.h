// A canvas in front of an ImageCanvas that keeps the box of each stroke, for a window that shows
// the image to repaint only what changed.
#pragma once

#include <QRegion>
#include <algorithm>
#include <utility>

#include "platform/image_canvas.h"

// Passes the strokes on to the image and keeps the box of each one: the streaks are short
// segments spread over the whole screen, so their union is a few small rectangles while their
// bounding rectangle is most of the screen, and every pixel repainted costs a copy here and
// another in the display server.
class StrokeRegion : public Canvas {
 public:
  explicit StrokeRegion(ImageCanvas& image) : image_(image) {}

  void SetPenColor(uint32_t color) override { image_.SetPenColor(color); }
  void SetPenWidth(int width) override {
    width_ = width;
    image_.SetPenWidth(width);
  }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
    image_.MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    image_.LineTo(x, y);
    // The image pads each stroke's box by the pen width as well; one more pixel is for rounding.
    const int pad = std::max(width_, 1) + 1;
    const QRect box =
        QRect(QPoint(std::min(x_, x), std::min(y_, y)), QPoint(std::max(x_, x), std::max(y_, y)))
            .adjusted(-pad, -pad, pad, pad);
    region_ += box & image_.Image().rect();
    x_ = x;
    y_ = y;
  }

  // What was stroked since the last call, in image pixels.
  QRegion Take() {
    image_.TakeDirty();
    return std::exchange(region_, QRegion());
  }

 private:
  ImageCanvas& image_;
  int width_ = 1;
  int x_ = 0;
  int y_ = 0;
  QRegion region_;
};
