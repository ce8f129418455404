// A picture stroked straight into the display's buffers, for a display that shows buffers of the
// client's own (Wayland's shared memory): two at most, made when first needed and used again once
// the display lets go of them, the one shown last first (a display that copies what it is given
// lets go of it at once, and one buffer then does).
//
// The strokes since each buffer was last brought up to date are kept; a buffer that comes back
// gets them replayed before the new ones, or, when it missed many, a copy of the buffer with the
// latest picture, so every buffer shown holds exactly the picture a PixelCanvas would have drawn
// from the same strokes. While the picture is young every stroke since its black is kept, so the
// second buffer, made black, gets them replayed instead of a copy of the whole first one. Each
// frame damages only the boxes stroked since the previous one (padded by the pen width), their
// bounding box once there are many, or all of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/canvas.h"
#include "platform/core/pixel_canvas.h"

struct DamageBox {
  int X, Y, W, H;
};

// One of the display's buffers: black when made, busy from its commit until the display lets go.
class PictureBuffer {
 public:
  virtual ~PictureBuffer() = default;
  virtual PixelTarget Target() const = 0;
  virtual bool Busy() const = 0;
  virtual void Committed() = 0;
};

class StrokePicture : public Canvas {
 public:
  // Null where no memory can be had.
  using MakeBuffer = std::function<std::unique_ptr<PictureBuffer>(int width, int height)>;
  explicit StrokePicture(MakeBuffer make) : make_(std::move(make)) {}

  // A new size (buffer pixels): the picture starts again, black.
  void Resize(int width, int height);
  // The buffers are no longer the display's to give back (the surface they went on is gone):
  // they are let go of, busy or not, and the picture starts again, black, at no size.
  void Drop();
  int Width() const { return width_; }
  int Height() const { return height_; }

  void SetPenColor(uint32_t color) override;
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  // What was stroked since the last frame, in a free buffer brought up to date, with its damage
  // (empty: all of it); the caller commits it and tells the buffer. Nothing where nothing
  // changed or no buffer is free: the strokes then wait for the next call. `whole`: the display
  // needs all of it (a new size, a configure).
  struct Frame {
    PictureBuffer* Buffer;
    std::vector<DamageBox> Damage;
  };
  std::optional<Frame> NextFrame(bool whole);

  // What is kept for the buffers that have not caught up yet, for tests.
  size_t Kept() const { return log_.size(); }
  size_t Buffers() const { return buffers_.size(); }

  // More boxes than this go as their bounding box; a buffer that missed more strokes than
  // kMostReplayed is copied instead.
  static constexpr size_t kMostBoxes = 32;
  static constexpr size_t kMostReplayed = 8192;
  static constexpr size_t kMostBuffers = 2;
  // Strokes kept at most while the compositor shows nothing.
  static constexpr size_t kMostKept = 1 << 16;

 private:
  struct Stroke {
    uint32_t Color;
    int16_t Width;
    int16_t X0, Y0, X1, Y1;
  };
  struct Buffer {
    std::unique_ptr<PictureBuffer> Pixels;
    uint64_t UpTo = 0;     // the strokes before this one are in it
    bool Current = false;  // false: it must be copied from the buffer shown last first
    bool Fresh = true;     // never drawn into: all black
  };

  bool Fits(const PictureBuffer& buffer) const;
  Buffer* FreeBuffer();
  void StartBlack();
  void BringUpToDate(Buffer& buffer);
  void Trim();
  void Absorb();
  void AddBox(const Stroke& stroke);

  MakeBuffer make_;
  int width_ = 0;
  int height_ = 0;
  // The pen and position as the field sets them.
  uint32_t color_ = 0;
  int penWidth_ = 1;
  int x_ = 0;
  int y_ = 0;
  // Strokes from number logStart_ on.
  std::vector<Stroke> log_;
  uint64_t logStart_ = 0;
  uint64_t blackAt_ = 0;  // the first stroke on the black of this size
  std::vector<Buffer> buffers_;
  int shown_ = -1;                // the buffer with the most recent picture
  std::vector<DamageBox> boxes_;  // since the last commit
  bool allDamaged_ = true;
  PixelCanvas painter_;
};
