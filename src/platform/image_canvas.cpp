/*
 * Draws connected strokes into an in-memory 32-bit image and gathers the rectangle they may have
 * touched until TakeDirty collects it. The pen position links the calls: LineTo draws from it with
 * the current colour and width, then moves it to the new end. Both line painters include the start
 * pixel, leave out the end pixel and clip to the image, so coordinates may lie outside it.
 */
#include "platform/image_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The integers u with a·u + b >= 0 (or < 0 when `strict`), intersected into [lo, hi).
void KeepWhere(double a, double b, bool strict, long long& lo, long long& hi) {
  // Without a slope the condition is the same for every u: it either changes nothing or empties
  // the interval.
  if (a == 0) {
    if (strict ? b >= 0 : b < 0)
      hi = lo;
    return;
  }
  // Rounding keeps hi exclusive: 2u - 5 < 0 has root 2.5, so hi becomes 3 and 2 is the last u
  // kept.
  const double root = -b / a;
  if ((a > 0) != strict)
    lo = std::max(lo, a > 0 ? static_cast<long long>(std::ceil(root))
                            : static_cast<long long>(std::floor(root)) + 1);
  else
    hi = std::min(hi, a > 0 ? static_cast<long long>(std::ceil(root))
                            : static_cast<long long>(std::floor(root)) + 1);
}

}  // namespace

ImageCanvas::ImageCanvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {
  // QImage leaves new pixels uninitialised.
  image_.fill(0xFF000000);
}

void ImageCanvas::SetPenColor(uint32_t color) {
  const uint32_t red = color & 0xFF;
  const uint32_t green = (color >> 8) & 0xFF;
  const uint32_t blue = (color >> 16) & 0xFF;
  // The lowest byte of the input is red, so 0xFF8040 becomes 0xFF4080FF.
  pen_ = qRgb(red, green, blue);
}

void ImageCanvas::SetPenWidth(int width) {
  penWidth_ = std::max(width, 1);
}

void ImageCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void ImageCanvas::LineTo(int x, int y) {
  if (x != x_ || y != y_) {
    const int pad = penWidth_;
    dirty_ |= QRect(QPoint(std::min(x, x_) - pad, std::min(y, y_) - pad),
                    QPoint(std::max(x, x_) + pad, std::max(y, y_) + pad));
    if (penWidth_ <= 1)
      ThinLine(x, y);
    else
      WideLine(x, y);
  }
  // Moved only now, because the painters read their start from x_ and y_.
  x_ = x;
  y_ = y;
}

QRect ImageCanvas::TakeDirty() {
  const QRect dirty = dirty_ & image_.rect();
  dirty_ = QRect();
  return dirty;
}

void ImageCanvas::ThinLine(int x1, int y1) {
  const int width = image_.width();
  const int height = image_.height();
  QRgb* bits = reinterpret_cast<QRgb*>(image_.bits());
  const qsizetype stride = image_.bytesPerLine() / qsizetype(sizeof(QRgb));

  const int dx = std::abs(x1 - x_);
  const int dy = -std::abs(y1 - y_);
  const int sx = x_ < x1 ? 1 : -1;
  const int sy = y_ < y1 ? 1 : -1;
  int error = dx + dy;
  int x = x_;
  int y = y_;
  // From (0,0) to (3,1) this paints (0,0), (1,0) and (2,1). Pixels outside are stepped through
  // too, so clipping never shifts the visible part.
  while (x != x1 || y != y1) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      bits[y * stride + x] = pen_;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

// With u = p - start for a pixel centre p and d = end - start, the pixel is painted when
// 0 <= u·d < |d|² (from the start, not reaching the end) and -w/2·|d| <= d×u < w/2·|d| (within
// half the width on either side). Each row gives an interval of x.
void ImageCanvas::WideLine(int x1, int y1) {
  const int width = image_.width();
  const int height = image_.height();
  QRgb* bits = reinterpret_cast<QRgb*>(image_.bits());
  const qsizetype stride = image_.bytesPerLine() / qsizetype(sizeof(QRgb));

  const double dx = double(x1) - x_;
  const double dy = double(y1) - y_;
  const double lengthSquared = dx * dx + dy * dy;
  const double halfSpan = penWidth_ / 2.0 * std::sqrt(lengthSquared);

  // The extra row makes up for the integer halving of odd widths; KeepWhere rejects rows that are
  // too far out.
  const int reach = penWidth_ / 2 + 1;
  const int top = std::max(std::min(y_, y1) - reach, 0);
  const int bottom = std::min(std::max(y_, y1) + reach, height - 1);
  for (int row = top; row <= bottom; ++row) {
    const double uy = double(row) - y_;
    long long lo = std::numeric_limits<long long>::min();
    long long hi = std::numeric_limits<long long>::max();
    KeepWhere(dx, uy * dy, false, lo, hi);
    KeepWhere(dx, uy * dy - lengthSquared, true, lo, hi);
    // With width 2 from (10,5) to (14,5), halfSpan is 4: rows 4 and 5 pass, row 6 gives 4 - 4 = 0
    // and fails, and columns 10 to 13 are filled.
    KeepWhere(-dy, uy * dx + halfSpan, false, lo, hi);
    KeepWhere(-dy, uy * dx - halfSpan, true, lo, hi);
    if (lo >= hi)
      continue;
    // LineTo skips zero-length strokes, so here both limits are finite and adding x_ cannot
    // overflow.
    const long long left = std::max<long long>(x_ + lo, 0);
    const long long right = std::min<long long>(x_ + hi, width);
    if (left < right) {
      QRgb* line = bits + row * stride;
      std::fill(line + left, line + right, pen_);
    }
  }
}
