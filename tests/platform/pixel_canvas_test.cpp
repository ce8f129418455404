#include "platform/core/pixel_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/core/random.h"

namespace {

// The 1-pixel pen's path, one pixel at a time, each tested against the edges: the walk the
// canvas's thin lines must match pixel for pixel, wherever they lie.
void ReferenceThinLine(std::vector<uint32_t>& pixels, int width, int height, int stride,
                       uint32_t pen, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    if (x0 >= 0 && x0 < width && y0 >= 0 && y0 < height)
      pixels[size_t(y0) * stride + x0] = pen;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

struct Line {
  int x0, y0, x1, y1;
};

// A picture narrower than its rows, so that a stroke that ran past the right edge would show in
// the padding, which must stay as it was.
constexpr int kWidth = 61, kHeight = 47, kStride = 64;
constexpr uint32_t kPadding = 0x12345678;

void ExpectSamePath(const std::vector<Line>& lines) {
  std::vector<uint32_t> expected(kStride * kHeight, kPadding);
  std::vector<uint32_t> actual = expected;
  PixelCanvas canvas({actual.data(), kWidth, kHeight, kStride});
  canvas.SetPenWidth(1);
  uint32_t colour = 0;
  for (const Line& line : lines) {
    colour = (colour + 0x10305) & 0xFFFFFF;
    canvas.SetPenColor(colour);
    canvas.MoveTo(line.x0, line.y0);
    canvas.LineTo(line.x1, line.y1);
    ReferenceThinLine(expected, kWidth, kHeight, kStride, canvas.Pixel(), line.x0, line.y0, line.x1,
                      line.y1);
    ASSERT_EQ(actual, expected) << "(" << line.x0 << ", " << line.y0 << ") to (" << line.x1 << ", "
                                << line.y1 << ")";
  }
}

// Every octant and the lines between them, lines along and onto each edge, lines that leave the
// picture on one side or cross it from outside, and lines wholly outside it.
TEST(PixelCanvasThinLineTest, FollowsTheOnePixelWalkEverywhere) {
  std::vector<Line> lines;
  for (int dx = -9; dx <= 9; ++dx)
    for (int dy = -9; dy <= 9; ++dy)
      lines.push_back({30, 23, 30 + dx * 3, 23 + dy * 2});
  const Line edges[] = {
      {0, 0, kWidth - 1, 0},
      {0, 0, 0, kHeight - 1},
      {kWidth - 1, 0, 0, kHeight - 1},
      {0, kHeight - 1, kWidth - 1, kHeight - 1},
      {0, 0, kWidth, kHeight},
      {kWidth, kHeight, 0, 0},
      {kWidth - 1, 5, kWidth, 40},
      {kWidth, 5, kWidth - 3, 40},
      {10, kHeight, 50, kHeight - 2},
      {-5, 10, 20, 12},
      {20, -7, 22, 30},
      {-40, -30, 100, 90},
      {-30000, 20, 30000, 21},
      {30, -30000, 31, 30000},
      {-10, -10, -1, -3},
      {kWidth, 3, kWidth + 9, 40},
      {3, kHeight, 50, kHeight + 20},
      {-20, 50, 80, 60},
  };
  lines.insert(lines.end(), std::begin(edges), std::end(edges));
  ExpectSamePath(lines);
}

// Lines of every length from anywhere near the picture, inside it or around it.
TEST(PixelCanvasThinLineTest, FollowsTheOnePixelWalkForRandomLines) {
  Generator random(20261220);
  std::vector<Line> lines;
  for (int i = 0; i < 5000; ++i) {
    const int reach = i % 3 == 0 ? 400 : 12;
    lines.push_back(
        {random.Random(kWidth + 2 * reach) - reach, random.Random(kHeight + 2 * reach) - reach,
         random.Random(kWidth + 2 * reach) - reach, random.Random(kHeight + 2 * reach) - reach});
  }
  ExpectSamePath(lines);
}

}  // namespace
