#include "platform/core/stroke_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/core/int16.h"

namespace {

void Copy(const PixelTarget& from, const PixelTarget& to) {
  for (int y = 0; y < to.Height; ++y)
    std::memcpy(to.Bits + y * to.Stride, from.Bits + y * from.Stride, size_t(to.Width) * 4);
}

void Clear(const PixelTarget& target) {
  for (int y = 0; y < target.Height; ++y)
    std::memset(target.Bits + y * target.Stride, 0, size_t(target.Width) * 4);
}

}  // namespace

bool StrokePicture::Fits(const PictureBuffer& buffer) const {
  const PixelTarget target = buffer.Target();
  return target.Width == width_ && target.Height == height_;
}

void StrokePicture::Resize(int width, int height) {
  if (width == width_ && height == height_)
    return;
  width_ = width;
  height_ = height;
  // Buffers of the old size go as soon as the compositor lets go of them; one it still reads
  // would be unmapped under it otherwise.
  std::erase_if(buffers_, [](const Buffer& buffer) { return !buffer.Pixels->Busy(); });
  for (Buffer& buffer : buffers_)
    buffer.Current = false;
  StartBlack();
}

void StrokePicture::Drop() {
  buffers_.clear();
  width_ = height_ = 0;
  StartBlack();
}

// A black picture from now on: no buffer holds it yet, and no stroke so far belongs to it.
void StrokePicture::StartBlack() {
  shown_ = -1;
  logStart_ += log_.size();
  blackAt_ = logStart_;
  log_.clear();
  boxes_.clear();
  allDamaged_ = true;
}

void StrokePicture::SetPenColor(uint32_t color) {
  color_ = color;
}

void StrokePicture::SetPenWidth(int width) {
  penWidth_ = std::clamp(width, 1, 32767);
}

void StrokePicture::MoveTo(int x, int y) {
  x_ = Clamp16(x);
  y_ = Clamp16(y);
}

void StrokePicture::LineTo(int x, int y) {
  x = Clamp16(x);
  y = Clamp16(y);
  if (x != x_ || y != y_) {
    const Stroke stroke{color_,      int16_t(penWidth_), int16_t(x_),
                        int16_t(y_), int16_t(x),         int16_t(y)};
    log_.push_back(stroke);
    AddBox(stroke);
    if (log_.size() > kMostKept)
      Absorb();
  }
  x_ = x;
  y_ = y;
}

// A 1-pixel line stays within its end points; a wider one reaches half the pen width beyond
// them, and one more pixel covers the rounding.
void StrokePicture::AddBox(const Stroke& s) {
  if (allDamaged_)
    return;
  const int pad = s.Width > 1 ? s.Width / 2 + 1 : 0;
  const int left = std::max(std::min<int>(s.X0, s.X1) - pad, 0);
  const int top = std::max(std::min<int>(s.Y0, s.Y1) - pad, 0);
  const int right = std::min(std::max<int>(s.X0, s.X1) + pad + 1, width_);
  const int bottom = std::min(std::max<int>(s.Y0, s.Y1) + pad + 1, height_);
  if (left >= right || top >= bottom)
    return;
  boxes_.push_back({left, top, right - left, bottom - top});
}

std::optional<StrokePicture::Frame> StrokePicture::NextFrame(bool whole) {
  if (whole)
    allDamaged_ = true;
  // Nothing new on the screen (strokes outside it do not count): the compositor keeps showing
  // what it has, and the strokes wait in the log for the buffers.
  if (!allDamaged_ && boxes_.empty())
    return std::nullopt;
  Buffer* buffer = FreeBuffer();
  if (!buffer)
    return std::nullopt;
  BringUpToDate(*buffer);

  std::vector<DamageBox> damage;
  if (!allDamaged_) {
    if (boxes_.size() <= kMostBoxes) {
      damage = std::move(boxes_);
    } else {
      DamageBox all = boxes_.front();
      for (const DamageBox& box : boxes_) {
        const int right = std::max(all.X + all.W, box.X + box.W);
        const int bottom = std::max(all.Y + all.H, box.Y + box.H);
        all.X = std::min(all.X, box.X);
        all.Y = std::min(all.Y, box.Y);
        all.W = right - all.X;
        all.H = bottom - all.Y;
      }
      damage = {all};
    }
  }
  shown_ = int(buffer - buffers_.data());
  boxes_.clear();
  allDamaged_ = false;
  Trim();
  return Frame{buffer->Pixels.get(), std::move(damage)};
}

StrokePicture::Buffer* StrokePicture::FreeBuffer() {
  // Those of an old size that the compositor has let go of.
  for (size_t i = 0; i < buffers_.size();) {
    const PictureBuffer& pixels = *buffers_[i].Pixels;
    if (!Fits(pixels) && !pixels.Busy()) {
      buffers_.erase(buffers_.begin() + ptrdiff_t(i));
      if (shown_ == int(i))
        shown_ = -1;
      else if (shown_ > int(i))
        --shown_;
    } else {
      ++i;
    }
  }
  // The one shown last is up to date but for the newest strokes: where the compositor has let go
  // of it already (it copied it), nothing is replayed.
  if (shown_ >= 0) {
    Buffer& shown = buffers_[size_t(shown_)];
    if (Fits(*shown.Pixels) && !shown.Pixels->Busy())
      return &shown;
  }
  size_t live = 0;
  for (Buffer& buffer : buffers_) {
    if (!Fits(*buffer.Pixels))
      continue;
    ++live;
    if (!buffer.Pixels->Busy())
      return &buffer;
  }
  if (live >= kMostBuffers)
    return nullptr;
  auto pixels = width_ > 0 && height_ > 0 ? make_(width_, height_) : nullptr;
  if (!pixels)
    return nullptr;
  buffers_.push_back({std::move(pixels), logStart_, false, true});
  return &buffers_.back();
}

void StrokePicture::BringUpToDate(Buffer& buffer) {
  if (!buffer.Current) {
    if (buffer.Fresh && logStart_ == blackAt_) {
      // Black as the picture began, and every stroke since is kept: replayed, not copied.
      buffer.UpTo = logStart_;
    } else if (shown_ >= 0 && &buffers_[shown_] != &buffer) {
      // The buffer shown last holds the picture up to its strokes.
      const Buffer& shown = buffers_[shown_];
      Copy(shown.Pixels->Target(), buffer.Pixels->Target());
      buffer.UpTo = shown.UpTo;
    } else {
      // Nothing shown at this size yet: the picture is black, and every stroke since is kept.
      if (!buffer.Fresh)
        Clear(buffer.Pixels->Target());
      buffer.UpTo = logStart_;
    }
    buffer.Current = true;
  }
  buffer.Fresh = false;
  painter_.Retarget(buffer.Pixels->Target());
  for (uint64_t i = buffer.UpTo - logStart_; i < log_.size(); ++i) {
    const Stroke& s = log_[i];
    painter_.SetPenColor(s.Color);
    painter_.SetPenWidth(s.Width);
    painter_.MoveTo(s.X0, s.Y0);
    painter_.LineTo(s.X1, s.Y1);
  }
  buffer.UpTo = logStart_ + log_.size();
}

// The compositor has shown nothing for a long while (it holds every buffer, or draws no frames):
// the kept strokes go into a free buffer, or where there is none the picture starts again.
void StrokePicture::Absorb() {
  Buffer* buffer = FreeBuffer();
  if (buffer) {
    BringUpToDate(*buffer);
    shown_ = int(buffer - buffers_.data());
    Trim();
    return;
  }
  const int width = width_, height = height_;
  width_ = height_ = 0;
  Resize(width, height);
}

// Strokes every current buffer has are dropped; a buffer that has fallen too far behind is
// copied when it comes back instead of replayed.
void StrokePicture::Trim() {
  const uint64_t end = logStart_ + log_.size();
  // A second buffer may still be made: it gets the young picture's strokes from its black.
  if (logStart_ == blackAt_ && end - blackAt_ <= kMostReplayed &&
      std::count_if(buffers_.begin(), buffers_.end(),
                    [this](const Buffer& b) { return Fits(*b.Pixels); }) < ptrdiff_t(kMostBuffers))
    return;
  uint64_t keepFrom = end;
  for (Buffer& buffer : buffers_) {
    if (!buffer.Current)
      continue;
    if (end - buffer.UpTo > kMostReplayed && int(&buffer - buffers_.data()) != shown_)
      buffer.Current = false;
    else
      keepFrom = std::min(keepFrom, buffer.UpTo);
  }
  if (keepFrom > logStart_) {
    log_.erase(log_.begin(), log_.begin() + ptrdiff_t(keepFrom - logStart_));
    logStart_ = keepFrom;
  }
}
