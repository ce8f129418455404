// The boxes a window repaints must hold every pixel the strokes changed: a box drawn too tight
// leaves a stale pixel on the screen for good.
#include "saver/qt/stroke_region.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/core/random.h"

namespace {

struct Stroke {
  int width;
  int x0, y0, x1, y1;
};

// Strokes every one in white, then in black, each on its own, and checks the boxes of each.
void ExpectBoxesHoldEveryChange(const std::vector<Stroke>& strokes) {
  ImageCanvas image(80, 60);
  StrokeRegion region(image);
  for (const Stroke& s : strokes) {
    for (uint32_t color : {0x00FFFFFFu, 0x00000000u}) {
      const QImage before = image.Image().copy();
      region.SetPenColor(color);
      region.SetPenWidth(s.width);
      region.MoveTo(s.x0, s.y0);
      region.LineTo(s.x1, s.y1);
      const std::vector<QRect> boxes = region.Take();
      const QImage& after = image.Image();
      for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
          if (after.pixel(x, y) == before.pixel(x, y))
            continue;
          bool covered = false;
          for (const QRect& box : boxes)
            covered = covered || box.contains(x, y);
          ASSERT_TRUE(covered) << "width " << s.width << " from (" << s.x0 << ", " << s.y0
                               << ") to (" << s.x1 << ", " << s.y1 << ") changed (" << x << ", "
                               << y << ") outside its boxes";
        }
      }
      for (const QRect& box : boxes)
        EXPECT_TRUE(image.Image().rect().contains(box)) << "boxes stay inside the image";
    }
  }
}

TEST(StrokeRegion, BoxesHoldEveryPixelAStrokeChanges) {
  ExpectBoxesHoldEveryChange({
      {1, 10, 10, 40, 10},   // along a row
      {1, 10, 10, 10, 50},   // along a column
      {1, 70, 5, 3, 57},     // steep, right to left
      {0, 5, 5, 30, 20},     // width 0 is 1 pixel
      {-3, 5, 20, 30, 5},    // so is a negative one
      {2, 20, 20, 21, 20},   // the shortest wide stroke
      {3, 10, 40, 60, 45},   // odd width, shallow
      {4, 40, 5, 45, 55},    // even width, steep
      {9, 5, 5, 70, 50},     // wider than the box's rounding
      {5, -10, 30, 30, -8},  // from outside the image across a corner
      {7, 75, 55, 120, 90},  // off the far corner
  });
}

TEST(StrokeRegion, RandomStrokesOfEveryWidth) {
  Generator random(7);
  std::vector<Stroke> strokes;
  for (int i = 0; i < 300; ++i) {
    strokes.push_back({int(random.Random(12)), int(random.Random(100)) - 10,
                       int(random.Random(80)) - 10, int(random.Random(100)) - 10,
                       int(random.Random(80)) - 10});
  }
  ExpectBoxesHoldEveryChange(strokes);
}

// A zero-length line paints nothing, and a stroke wholly outside the image changes nothing on
// it, so neither asks for a repaint.
TEST(StrokeRegion, NothingPaintedNothingRepainted) {
  ImageCanvas image(80, 60);
  StrokeRegion region(image);
  region.SetPenWidth(1);
  region.MoveTo(10, 10);
  region.LineTo(10, 10);
  region.SetPenWidth(3);
  region.MoveTo(200, 10);
  region.LineTo(300, 40);
  EXPECT_TRUE(region.Take().empty());
}

}  // namespace
