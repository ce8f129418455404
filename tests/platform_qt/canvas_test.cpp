#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "image_canvas.h"

namespace {

// The canvas's pixels as the toolkit's image, whose layout (RGB32) they share.
QImage Image(const ImageCanvas& canvas) {
  return QImage(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                canvas.Height(), canvas.Width() * 4, QImage::Format_RGB32);
}

constexpr QRgb kBlack = ImageCanvas::kBlack;

int CountPainted(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += image.pixel(x, y) != kBlack;
  return count;
}

QRect PaintedBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != kBlack)
        bounds |= QRect(x, y, 1, 1);
  return bounds;
}

void Line(ImageCanvas& canvas, uint32_t color, int width, QPoint from, QPoint to) {
  canvas.SetPenColor(color);
  canvas.SetPenWidth(width);
  canvas.MoveTo(from.x(), from.y());
  canvas.LineTo(to.x(), to.y());
}

// End points all round a centre: every octant, steep, shallow and diagonal, short and long.
std::vector<QPoint> Directions() {
  std::vector<QPoint> ends;
  for (int radius : {1, 2, 5, 23}) {
    for (int i = 0; i < 72; ++i) {
      const double angle = i * 2 * M_PI / 72;
      const QPoint end(std::lround(radius * std::cos(angle)),
                       std::lround(radius * std::sin(angle)));
      if (std::find(ends.begin(), ends.end(), end) == ends.end())
        ends.push_back(end);
    }
  }
  for (QPoint end : {QPoint(1, 17), QPoint(-17, 1), QPoint(3, -19), QPoint(-20, -20), QPoint(19, 2),
                     QPoint(7, 7), QPoint(-1, -18)})
    ends.push_back(end);
  return ends;
}

TEST(ImageCanvasTest, StartsBlackInRgb32) {
  ImageCanvas canvas(20, 10);
  EXPECT_EQ(Image(canvas).size(), QSize(20, 10));
  EXPECT_EQ(Image(canvas).format(), QImage::Format_RGB32);
  EXPECT_EQ(CountPainted(Image(canvas)), 0);
}

// In every direction and width: the start pixel is painted and the end pixel is not, a 1-pixel
// pen paints one pixel per step of the longer axis, and the same stroke in black erases it all.
TEST(ImageCanvasTest, BlackRestrokeErasesExactlyInEveryDirection) {
  const QPoint centre(30, 30);
  for (int width = 0; width <= 3; ++width) {
    for (QPoint offset : Directions()) {
      const QPoint end = centre + offset;
      SCOPED_TRACE(::testing::Message()
                   << "width " << width << " to " << end.x() << ", " << end.y());
      ImageCanvas canvas(60, 60);
      Line(canvas, 0x0000FFFF, width, centre, end);
      const QImage& image = Image(canvas);
      EXPECT_EQ(image.pixel(centre), qRgb(255, 255, 0));
      EXPECT_EQ(image.pixel(end), kBlack);
      if (width <= 1)
        EXPECT_EQ(CountPainted(image), std::max(std::abs(offset.x()), std::abs(offset.y())));
      else
        EXPECT_GE(CountPainted(image), std::max(std::abs(offset.x()), std::abs(offset.y())));

      Line(canvas, 0x00000000, width, centre, end);
      ASSERT_EQ(CountPainted(image), 0);
    }
  }
}

struct ShapeCase {
  int width;
  QPoint from, to;
  QRect painted;
};

// Axis-parallel strokes show the pen's width and where the end stops.
TEST(ImageCanvasTest, WidthAndExtentOfStraightStrokes) {
  const ShapeCase cases[] = {
      {0, {2, 5}, {10, 5}, QRect(2, 5, 8, 1)},  {1, {2, 5}, {10, 5}, QRect(2, 5, 8, 1)},
      {2, {2, 5}, {10, 5}, QRect(2, 4, 8, 2)},  {3, {2, 5}, {10, 5}, QRect(2, 4, 8, 3)},
      {4, {2, 5}, {10, 5}, QRect(2, 3, 8, 4)},  {1, {10, 5}, {2, 5}, QRect(3, 5, 8, 1)},
      {3, {10, 5}, {2, 5}, QRect(3, 4, 8, 3)},  {1, {5, 2}, {5, 10}, QRect(5, 2, 1, 8)},
      {3, {5, 2}, {5, 10}, QRect(4, 2, 3, 8)},  {3, {5, 10}, {5, 2}, QRect(4, 3, 3, 8)},
      {-4, {2, 5}, {10, 5}, QRect(2, 5, 8, 1)},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "width " << c.width << " (" << c.from.x() << ", " << c.from.y() << ")->("
                 << c.to.x() << ", " << c.to.y() << ")");
    ImageCanvas canvas(16, 16);
    Line(canvas, 0x00FF0000, c.width, c.from, c.to);
    EXPECT_EQ(PaintedBounds(Image(canvas)), c.painted);
    EXPECT_EQ(CountPainted(Image(canvas)), c.painted.width() * c.painted.height());
  }
}

TEST(ImageCanvasTest, ZeroLengthLinePaintsNothing) {
  for (int width = 0; width <= 3; ++width) {
    ImageCanvas canvas(10, 10);
    Line(canvas, 0x00FFFFFF, width, {4, 4}, {4, 4});
    EXPECT_EQ(CountPainted(Image(canvas)), 0) << width;
  }
}

TEST(ImageCanvasTest, PenColourIsBlueGreenRed) {
  const struct {
    uint32_t color;
    QRgb pixel;
  } cases[] = {{0x000000FF, qRgb(255, 0, 0)},        {0x0000FF00, qRgb(0, 255, 0)},
               {0x00FF0000, qRgb(0, 0, 255)},        {0x00808080, qRgb(128, 128, 128)},
               {0x00123456, qRgb(0x56, 0x34, 0x12)}, {0xFF000000, kBlack}};
  for (const auto& c : cases) {
    ImageCanvas canvas(4, 4);
    Line(canvas, 0x00FFFFFF, 1, {0, 1}, {4, 1});
    Line(canvas, c.color, 1, {0, 1}, {4, 1});
    EXPECT_EQ(Image(canvas).pixel(1, 1), c.pixel) << std::hex << c.color;
  }
}

// LineTo continues from where the last one ended: the joint is painted once, by the second line.
TEST(ImageCanvasTest, LineToMovesTheCurrentPosition) {
  ImageCanvas canvas(10, 10);
  canvas.SetPenColor(0x000000FF);
  canvas.SetPenWidth(1);
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 1);
  canvas.SetPenColor(0x0000FF00);
  canvas.LineTo(5, 6);
  const QImage& image = Image(canvas);
  EXPECT_EQ(image.pixel(4, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(5, 1), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(5, 6), kBlack);
  EXPECT_EQ(CountPainted(image), 9);
}

// Segments that leave the image, as a head standing on the far edge or a hand-made stroke
// does, are clipped and still erase exactly.
TEST(ImageCanvasTest, ClippedStrokesEraseExactly) {
  const QLine lines[] = {QLine(0, 0, 64, 48),        QLine(63, 47, 64, 48),
                         QLine(64, 10, 64, 40),      QLine(-500, 20, 500, 25),
                         QLine(30, -9000, 31, 9000), QLine(-100000, 5, 100000, 6)};
  for (int width = 1; width <= 3; ++width) {
    for (const QLine& line : lines) {
      ImageCanvas canvas(64, 48);
      Line(canvas, 0x00FFFFFF, width, line.p1(), line.p2());
      Line(canvas, 0x00000000, width, line.p1(), line.p2());
      EXPECT_EQ(CountPainted(Image(canvas)), 0) << width;
    }
  }
}

}  // namespace
