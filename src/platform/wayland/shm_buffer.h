// One shared-memory buffer of XRGB8888 pixels, black when made, and whether the compositor is
// still reading it (from its commit until the compositor lets go of it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/stroke_picture.h"

struct wl_buffer;
struct wl_shm;

class ShmBuffer final : public PictureBuffer {
 public:
  // Null where the memory cannot be had.
  static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height);
  ~ShmBuffer() override;
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Handle() const { return handle_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() const { return pixels_; }
  PixelTarget Target() const override { return {pixels_, width_, height_, width_}; }

  bool Busy() const override { return busy_; }
  void Committed() override { busy_ = true; }
  void Released() { busy_ = false; }

 private:
  ShmBuffer() = default;

  wl_buffer* handle_ = nullptr;
  uint32_t* pixels_ = nullptr;
  size_t bytes_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool busy_ = false;
};
