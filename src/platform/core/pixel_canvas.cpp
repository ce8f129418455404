#include "platform/core/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/int16.h"

namespace {

// The first integer at or above `value`: ceil(v) = -floor(-v), and truncating the positive
// kOffset - v floors it, which spares a library call and a conversion back to double. Exact
// while |v| < 2^20 (every root that can land inside an image); beyond, off by at most one,
// which clipping hides.
inline long long Ceil(double value) {
  constexpr double kOffset = 1 << 20;
  return static_cast<long long>(kOffset) - static_cast<long long>(kOffset - value);
}

// Coordinates are held at 16 bits (Clamp16), as the field's points are, which keeps every root
// of a wide stroke well inside what a double converts to an integer exactly.

// One side of a wide stroke: the pixel centres u of a row with a·u + b >= 0 (or < 0 when
// `strict`), where b = bPerRow·row + bAtStart. Each side bounds u from one end by a root that
// moves linearly with the row; a side parallel to the rows (a = 0) bounds the rows instead.
// The nudge keeps a root that is a whole number in exact arithmetic (the end point's row, an
// axis-parallel side) on the right side of rounding; roots that are not whole lie at least 1/|a|
// away from one.
struct Side {
  Side(double a, double bPerRow, double bAtStart, bool strict) {
    if (a != 0) {
      lower = (a > 0) != strict;
      rootPerRow = -bPerRow / a;
      rootAtStart = -bAtStart / a + (a > 0 ? -kNudge : kNudge);
    } else {
      // bPerRow·row + bAtStart >= 0 (or < 0): a bound on the rows, where bPerRow is never 0.
      rowSide = true;
      lower = (bPerRow > 0) != strict;
      rowRoot = -bAtStart / bPerRow + (bPerRow > 0 ? -kNudge : kNudge);
    }
  }

  static constexpr double kNudge = 1e-7;
  bool rowSide = false;
  bool lower = false;
  double rootPerRow = 0;
  double rootAtStart = 0;
  double rowRoot = 0;
};

}  // namespace

void PixelCanvas::SetPenColor(uint32_t color) {
  const uint32_t red = color & 0xFF;
  const uint32_t green = (color >> 8) & 0xFF;
  const uint32_t blue = (color >> 16) & 0xFF;
  pen_ = 0xFF000000u | red << 16 | green << 8 | blue;
}

void PixelCanvas::SetPenWidth(int width) {
  penWidth_ = std::clamp(width, 1, 32767);
}

void PixelCanvas::MoveTo(int x, int y) {
  x_ = Clamp16(x);
  y_ = Clamp16(y);
}

void PixelCanvas::LineTo(int x, int y) {
  x = Clamp16(x);
  y = Clamp16(y);
  if (x != x_ || y != y_) {
    if (penWidth_ <= 1)
      ThinLine(x, y);
    else
      WideLine(x, y);
  }
  x_ = x;
  y_ = y;
}

void PixelCanvas::ThinLine(int x1, int y1) {
  const int width = target_.Width;
  const int height = target_.Height;
  const ptrdiff_t stride = target_.Stride;
  const uint32_t pen = pen_;

  // The path never leaves the box of its two ends.
  const int left = std::min(x_, x1), right = std::max(x_, x1);
  const int top = std::min(y_, y1), bottom = std::max(y_, y1);
  if (right < 0 || bottom < 0 || left >= width || top >= height)
    return;
  if (left < 0 || top < 0 || right >= width || bottom >= height) {
    ClippedThinLine(x1, y1);
    return;
  }

  // Wholly inside: the longer axis steps with every pixel, the shorter one where the error says;
  // that choice follows no pattern a branch predictor could learn, so it is a mask (all ones or
  // none) instead of a branch.
  const int dx = std::abs(x1 - x_);
  const int dy = -std::abs(y1 - y_);
  const int sx = x_ < x1 ? 1 : -1;
  const ptrdiff_t row = y_ < y1 ? stride : -stride;
  uint32_t* pixel = target_.Bits + y_ * stride + x_;
  int error = dx + dy;
  if (dx >= -dy) {
    for (int i = 0; i < dx; ++i) {
      *pixel = pen;
      const int across = -int(2 * error <= dx);
      error += dy + (dx & across);
      pixel += sx + (row & across);
    }
  } else {
    for (int i = 0; i < -dy; ++i) {
      *pixel = pen;
      const int across = -int(2 * error >= dy);
      error += dx + (dy & across);
      pixel += row + (sx & across);
    }
  }
}

// The same path as ThinLine's, each pixel tested against the edges.
void PixelCanvas::ClippedThinLine(int x1, int y1) {
  const int width = target_.Width;
  const int height = target_.Height;
  uint32_t* const bits = target_.Bits;
  const ptrdiff_t stride = target_.Stride;
  const uint32_t pen = pen_;

  const int dx = std::abs(x1 - x_);
  const int dy = -std::abs(y1 - y_);
  const int sx = x_ < x1 ? 1 : -1;
  const int sy = y_ < y1 ? 1 : -1;
  int error = dx + dy;
  int x = x_;
  int y = y_;
  while (x != x1 || y != y1) {
    if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height))
      bits[y * stride + x] = pen;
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
// half the width on either side). Each row gives an interval of x, bounded below by two sides
// and above by the other two.
void PixelCanvas::WideLine(int x1, int y1) {
  const int width = target_.Width;
  const int height = target_.Height;
  uint32_t* const bits = target_.Bits;
  const ptrdiff_t stride = target_.Stride;
  const uint32_t pen = pen_;

  const double dx = double(x1) - x_;
  const double dy = double(y1) - y_;
  const double lengthSquared = dx * dx + dy * dy;
  const double halfSpan = penWidth_ / 2.0 * std::sqrt(lengthSquared);
  const Side sides[4] = {
      Side(dx, dy, 0, false),
      Side(dx, dy, -lengthSquared, true),
      Side(-dy, dx, halfSpan, false),
      Side(-dy, dx, -halfSpan, true),
  };

  // Rows relative to the start point, [firstRow, endRow).
  const int reach = penWidth_ / 2 + 1;
  long long firstRow = std::max(std::min(y_, y1) - reach, 0) - y_;
  long long endRow = std::min(std::max(y_, y1) + reach, height - 1) + 1 - y_;
  // Bounds on x as root = perRow·row + atStart; a missing one never binds.
  constexpr double kFar = 1 << 21;
  double lowPerRow[2] = {0, 0}, lowAtStart[2] = {-kFar, -kFar};
  double highPerRow[2] = {0, 0}, highAtStart[2] = {kFar, kFar};
  int lows = 0, highs = 0;
  for (const Side& side : sides) {
    if (side.rowSide) {
      if (side.lower)
        firstRow = std::max(firstRow, Ceil(side.rowRoot));
      else
        endRow = std::min(endRow, Ceil(side.rowRoot));
    } else if (side.lower) {
      lowPerRow[lows] = side.rootPerRow;
      lowAtStart[lows++] = side.rootAtStart;
    } else {
      highPerRow[highs] = side.rootPerRow;
      highAtStart[highs++] = side.rootAtStart;
    }
  }

  for (long long row = firstRow; row < endRow; ++row) {
    const double r = double(row);
    const long long lo =
        std::max(Ceil(lowPerRow[0] * r + lowAtStart[0]), Ceil(lowPerRow[1] * r + lowAtStart[1]));
    const long long hi = std::min(Ceil(highPerRow[0] * r + highAtStart[0]),
                                  Ceil(highPerRow[1] * r + highAtStart[1]));
    const long long left = std::max<long long>(x_ + lo, 0);
    const long long right = std::min<long long>(x_ + hi, width);
    if (left < right) {
      uint32_t* const line = bits + (row + y_) * stride;
      std::fill(line + left, line + right, pen);
    }
  }
}
