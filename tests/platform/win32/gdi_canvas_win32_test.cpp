// The GDI canvas against Canvas' rules, drawn into a picture in memory and read back pixel by
// pixel: LineTo leaves its end point, a zero-length line paints nothing, black along the same
// points with the same pen takes away exactly what the colour painted.
#include "platform/win32/gdi_canvas.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>

namespace {

constexpr int kSide = 48;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kAqua = 0x00FFFF00;

// A black 32-bit picture in a memory DC.
class Picture {
 public:
  Picture() : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, kSide, kSide};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  uint32_t At(int x, int y) const {
    GdiFlush();
    return GetPixel(dc_, x, y);
  }
  int CountOf(uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        n += At(x, y) == colour;
    return n;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST(GdiCanvas, LineToPaintsUpToTheEndPointButNotIt) {
  Picture picture;
  {
    TGdiCanvas canvas(picture.Dc());
    canvas.SetPenColor(kRed);
    canvas.SetPenWidth(1);
    canvas.MoveTo(5, 5);
    canvas.LineTo(15, 5);
    canvas.MoveTo(20, 20);
    canvas.LineTo(20, 20);
  }
  for (int x = 5; x < 15; ++x)
    EXPECT_EQ(picture.At(x, 5), kRed) << "x " << x;
  EXPECT_EQ(picture.At(15, 5), 0u) << "the end point";
  EXPECT_EQ(picture.At(20, 20), 0u) << "a zero-length line";
  EXPECT_EQ(picture.CountOf(kRed), 10);
}

TEST(GdiCanvas, BlackAlongTheSamePointsErasesExactly) {
  struct Case {
    int width, x0, y0, x1, y1;
  };
  const Case cases[] = {
      {1, 3, 4, 40, 27},  {0, 40, 3, 2, 30},  {3, 3, 4, 40, 27},
      {7, 10, 40, 30, 8}, {2, 24, 5, 24, 40}, {5, 5, 24, 42, 24},
  };
  for (const Case& c : cases) {
    Picture picture;
    TGdiCanvas canvas(picture.Dc());
    canvas.SetPenWidth(c.width);
    canvas.SetPenColor(kAqua);
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    ASSERT_GT(picture.CountOf(kAqua), 0) << "width " << c.width;
    canvas.SetPenColor(0);
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(picture.CountOf(0), kSide * kSide) << "width " << c.width;
  }
}

TEST(GdiCanvas, EachStrokeHasTheColourAndWidthSetLast) {
  Picture picture;
  TGdiCanvas canvas(picture.Dc());
  canvas.SetPenColor(kRed);
  canvas.SetPenWidth(5);
  canvas.MoveTo(4, 10);
  canvas.LineTo(40, 10);
  canvas.SetPenColor(kAqua);
  canvas.SetPenWidth(1);
  canvas.MoveTo(4, 30);
  canvas.LineTo(40, 30);
  // Back to the first pen, made once and kept.
  canvas.SetPenColor(kRed);
  canvas.SetPenWidth(5);
  canvas.MoveTo(4, 40);
  canvas.LineTo(40, 40);
  EXPECT_EQ(picture.At(20, 8), kRed) << "five pixels wide";
  EXPECT_EQ(picture.At(20, 12), kRed);
  EXPECT_EQ(picture.At(20, 30), kAqua);
  EXPECT_EQ(picture.At(20, 29), 0u) << "one pixel wide";
  EXPECT_EQ(picture.At(20, 31), 0u);
  EXPECT_EQ(picture.At(20, 42), kRed);
}

}  // namespace
