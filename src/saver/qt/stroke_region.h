// A canvas in front of an ImageCanvas that keeps the box of each stroke, for a window that shows
// the image to repaint only what changed.
#pragma once

#include <QRect>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/image_canvas.h"

// Passes the strokes on to the image and keeps the box of each one: the streaks are short
// segments spread over the whole screen, so their boxes are a few small rectangles while their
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
    // A zero-length line paints nothing. A 1-pixel line stays within its end points; a wider
    // one reaches half the pen width beyond them, and one more pixel covers the rounding.
    if (x != x_ || y != y_) {
      const int pad = width_ > 1 ? width_ / 2 + 1 : 0;
      const QRect box =
          QRect(QPoint(std::min(x_, x), std::min(y_, y)), QPoint(std::max(x_, x), std::max(y_, y)))
              .adjusted(-pad, -pad, pad, pad) &
          image_.Image().rect();
      if (!box.isEmpty())
        boxes_.push_back(box);
    }
    x_ = x;
    y_ = y;
  }

  // The boxes stroked since the last call, in image pixels; they may overlap.
  std::vector<QRect> Take() { return std::exchange(boxes_, {}); }

 private:
  ImageCanvas& image_;
  int width_ = 1;
  int x_ = 0;
  int y_ = 0;
  std::vector<QRect> boxes_;
};
