#include "platform/qt/image_canvas.h"

#include <algorithm>
#include <cstdlib>

#include <sys/mman.h>

namespace {

// A screen-sized image spans thousands of 4 KiB pages, one per row or two, and a steep line
// touches a new one with every pixel; large pages keep those strokes out of the TLB's misses.
QImage AllocateImage(int width, int height) {
  constexpr size_t kLargePage = size_t(2) << 20;
  const qsizetype bytesPerLine = qsizetype(std::max(width, 0)) * 4;
  const size_t bytes = size_t(bytesPerLine) * size_t(std::max(height, 0));
  if (bytes < kLargePage)
    return QImage(width, height, QImage::Format_RGB32);
  void* data = std::aligned_alloc(kLargePage, (bytes + kLargePage - 1) / kLargePage * kLargePage);
  if (!data)
    return QImage(width, height, QImage::Format_RGB32);
  madvise(data, bytes, MADV_HUGEPAGE);
  return QImage(
      static_cast<uchar*>(data), width, height, bytesPerLine, QImage::Format_RGB32,
      [](void* p) { std::free(p); }, data);
}

}  // namespace

ImageCanvas::ImageCanvas(int width, int height) : image_(AllocateImage(width, height)) {
  image_.fill(0xFF000000);
  pixels_.Retarget({reinterpret_cast<uint32_t*>(image_.bits()), image_.width(), image_.height(),
                    image_.bytesPerLine() / ptrdiff_t(sizeof(uint32_t))});
}

void ImageCanvas::SetPenColor(uint32_t color) {
  pixels_.SetPenColor(color);
}

void ImageCanvas::SetPenWidth(int width) {
  pixels_.SetPenWidth(width);
}

void ImageCanvas::MoveTo(int x, int y) {
  pixels_.MoveTo(x, y);
}

void ImageCanvas::LineTo(int x, int y) {
  pixels_.LineTo(x, y);
}
