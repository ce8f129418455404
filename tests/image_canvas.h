// A picture in memory for the tests and the step benchmark: the core's exact drawing over a
// plain vector of pixels (0xFFRRGGBB), black at first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/pixel_canvas.h"

class ImageCanvas final : public PixelCanvas {
 public:
  static constexpr uint32_t kBlack = 0xFF000000;

  ImageCanvas(int width, int height)
      : width_(width), height_(height), pixels_(size_t(width) * size_t(height), kBlack) {
    Retarget({pixels_.data(), width, height, width});
  }
  // The canvas draws into its own vector: a copy would draw into the original's.
  ImageCanvas(const ImageCanvas&) = delete;
  ImageCanvas& operator=(const ImageCanvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};
