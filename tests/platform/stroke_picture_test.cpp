#include "platform/core/stroke_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace {

// A buffer in plain memory that the test's display holds and lets go of.
class MemoryBuffer final : public PictureBuffer {
 public:
  MemoryBuffer(int width, int height)
      : width_(width), height_(height), pixels_(size_t(width) * height) {}
  PixelTarget Target() const override {
    return {const_cast<uint32_t*>(pixels_.data()), width_, height_, width_};
  }
  bool Busy() const override { return busy_; }
  void Committed() override { busy_ = true; }
  void Release() { busy_ = false; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
  bool busy_ = false;
};

// How the display lets go of the buffers it was given.
enum class Display {
  ReleasesAtOnce,   // copies on commit
  HoldsTheShown,    // lets go of the previous buffer once it has the next (wlroots' pixman)
  KeepsTheFirst,    // never gives back the first buffer it got
  DrawsEveryThird,  // holds both for two frames of three
};

struct Case {
  const char* name;
  Display display;
  int strokesPerFrame;
  int frames;
  size_t buffers;  // made in all
};

// The field's kind of strokes: short segments of every colour and width, black ones that erase,
// some that leave the picture.
struct StrokeSource {
  explicit StrokeSource(uint32_t seed) : random(seed) {}
  void Draw(Canvas& canvas, int width, int height) {
    static const uint32_t kColours[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x808080};
    canvas.SetPenColor(kColours[random.Random(6)]);
    canvas.SetPenWidth(random.Random(5));
    const int x = random.Random(width + 20) - 10, y = random.Random(height + 20) - 10;
    canvas.MoveTo(x, y);
    canvas.LineTo(x + random.Random(31) - 15, y + random.Random(31) - 15);
  }
  Generator random;
};

// Makes memory buffers, noting each in `made`.
StrokePicture::MakeBuffer RecordingMaker(std::vector<MemoryBuffer*>& made) {
  return [&made](int width, int height) {
    auto buffer = std::make_unique<MemoryBuffer>(width, height);
    made.push_back(buffer.get());
    return buffer;
  };
}

bool Inside(int x, int y, const std::vector<DamageBox>& damage) {
  return std::any_of(damage.begin(), damage.end(), [x, y](const DamageBox& b) {
    return x >= b.X && x < b.X + b.W && y >= b.Y && y < b.Y + b.H;
  });
}

class StrokePictureTest : public testing::TestWithParam<Case> {};

// Whatever the display holds, every buffer shown is the picture a PixelCanvas draws from the
// same strokes, and the damage covers every pixel that changed since the frame before.
TEST_P(StrokePictureTest, EveryBufferShownIsTheWholePicture) {
  const Case& c = GetParam();
  constexpr int kWidth = 64, kHeight = 48;
  std::vector<MemoryBuffer*> made;
  StrokePicture picture(RecordingMaker(made));
  picture.Resize(kWidth, kHeight);
  std::vector<uint32_t> expected(kWidth * kHeight, 0);
  PixelCanvas reference({expected.data(), kWidth, kHeight, kWidth});
  std::vector<uint32_t> onScreen = expected;
  StrokeSource strokes(7);
  StrokeSource same(7);
  MemoryBuffer* previous = nullptr;
  int shown = 0;
  for (int frame = 0; frame < c.frames; ++frame) {
    for (int i = 0; i < c.strokesPerFrame; ++i) {
      strokes.Draw(picture, kWidth, kHeight);
      same.Draw(reference, kWidth, kHeight);
    }
    auto next = picture.NextFrame(frame == 0);
    if (next) {
      ++shown;
      auto* buffer = static_cast<MemoryBuffer*>(next->Buffer);
      ASSERT_FALSE(buffer->Busy()) << c.name << " frame " << frame;
      ASSERT_EQ(buffer->Pixels(), expected) << c.name << " frame " << frame;
      if (!next->Damage.empty()) {
        EXPECT_LE(next->Damage.size(), StrokePicture::kMostBoxes);
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            if (onScreen[y * kWidth + x] != expected[y * kWidth + x]) {
              ASSERT_TRUE(Inside(x, y, next->Damage))
                  << c.name << " frame " << frame << " at " << x << "," << y;
            }
          }
        }
      }
      onScreen = expected;
      buffer->Committed();
      switch (c.display) {
        case Display::ReleasesAtOnce:
          buffer->Release();
          break;
        case Display::HoldsTheShown:
          if (previous)
            previous->Release();
          break;
        case Display::KeepsTheFirst:
          if (previous && previous != made.front())
            previous->Release();
          break;
        case Display::DrawsEveryThird:
          break;
      }
      previous = buffer;
    }
    if (c.display == Display::DrawsEveryThird && frame % 3 == 2) {
      for (MemoryBuffer* buffer : made)
        buffer->Release();
    }
  }
  EXPECT_GT(shown, 0);
  EXPECT_EQ(made.size(), c.buffers);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, StrokePictureTest,
    testing::Values(  // one buffer where the display lets go of it before the next frame
        Case{"releases at once", Display::ReleasesAtOnce, 5, 60, 1},
        Case{"holds the shown", Display::HoldsTheShown, 5, 60, 2},
        // more than kMostReplayed strokes behind: copied, not replayed
        Case{"holds the shown, many strokes", Display::HoldsTheShown, 3000, 8, 2},
        Case{"keeps the first", Display::KeepsTheFirst, 5, 60, 2},
        Case{"draws every third frame", Display::DrawsEveryThird, 40, 60, 2}),
    [](const testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return name;
    });

// A display that holds every buffer for good: nothing is shown, the strokes kept stay bounded,
// and once a buffer comes back it shows the picture again; dropped, they make way for new ones.
TEST(StrokePictureHeldTest, HeldForGoodKeepsLittleAndRecovers) {
  std::vector<MemoryBuffer*> made;
  StrokePicture picture(RecordingMaker(made));
  picture.Resize(32, 32);
  StrokeSource strokes(3);
  for (int frame = 0; frame < 2; ++frame) {
    strokes.Draw(picture, 32, 32);
    picture.MoveTo(0, 0);
    picture.LineTo(5, 5);
    auto next = picture.NextFrame(frame == 0);
    ASSERT_TRUE(next);
    next->Buffer->Committed();
  }
  for (int i = 0; i < 200000; ++i)
    strokes.Draw(picture, 32, 32);
  EXPECT_FALSE(picture.NextFrame(false));
  EXPECT_LE(picture.Kept(), StrokePicture::kMostKept);
  made.front()->Release();
  picture.MoveTo(0, 0);
  picture.LineTo(9, 0);
  auto next = picture.NextFrame(false);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Buffer, made.front());
  next->Buffer->Committed();

  // Buffers that will never come back (their surface has gone) are dropped, held or not.
  picture.Drop();
  made.clear();
  picture.Resize(32, 32);
  auto fresh = picture.NextFrame(true);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(made.size(), 1u);
}

// Both buffers given back: the next frame goes into the one shown last, which lacks only the new
// strokes, not into the older one.
TEST(StrokePictureReuseTest, BothFreeTheOneShownLastIsDrawnIn) {
  std::vector<MemoryBuffer*> made;
  StrokePicture picture(RecordingMaker(made));
  picture.Resize(32, 32);
  StrokeSource strokes(5);
  PictureBuffer* last = nullptr;
  for (int frame = 0; frame < 4; ++frame) {
    strokes.Draw(picture, 32, 32);
    picture.MoveTo(1, 1);
    picture.LineTo(20, 9);
    auto next = picture.NextFrame(frame == 0);
    ASSERT_TRUE(next);
    if (frame < 2) {
      EXPECT_NE(next->Buffer, last);
    } else {
      EXPECT_EQ(next->Buffer, last) << "frame " << frame;
    }
    next->Buffer->Committed();
    last = next->Buffer;
    // Held until the second is made; from then on each is given back before the next frame.
    if (frame >= 1) {
      for (MemoryBuffer* buffer : made)
        buffer->Release();
    }
  }
  EXPECT_EQ(made.size(), 2u);
}

// The second buffer, made while the display holds the first, gets the young picture replayed
// from its black, not a copy of the whole held buffer; once the strokes since the black are too
// many to replay, a buffer that comes back late is copied again.
TEST(StrokePictureSecondBufferTest, ReplayedFromBlackWhileYoung) {
  std::vector<MemoryBuffer*> made;
  StrokePicture picture(RecordingMaker(made));
  picture.Resize(40, 30);
  auto black = picture.NextFrame(true);
  ASSERT_TRUE(black);
  black->Buffer->Committed();
  // A mark in the held buffer that a copy from it would carry over.
  const PixelTarget held = black->Buffer->Target();
  held.Bits[0] = 0x123456;
  StrokeSource strokes(11);
  std::vector<uint32_t> expected(40 * 30, 0);
  PixelCanvas reference({expected.data(), 40, 30, 40});
  StrokeSource same(11);
  for (int i = 0; i < 20; ++i) {
    strokes.Draw(picture, 40, 30);
    same.Draw(reference, 40, 30);
  }
  auto second = picture.NextFrame(false);
  ASSERT_TRUE(second);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(second->Buffer, made[1]);
  EXPECT_EQ(made[1]->Pixels(), expected) << "the held buffer was copied";
  held.Bits[0] = 0;
  second->Buffer->Committed();

  // Held for good from here on, the first falls behind by more than a replay; given back, it
  // is copied from the second (which the display has let go of by then).
  for (int i = 0; i < int(StrokePicture::kMostReplayed) + 100; ++i) {
    strokes.Draw(picture, 40, 30);
    same.Draw(reference, 40, 30);
    if (i % 50 == 49) {
      made[1]->Release();
      auto next = picture.NextFrame(false);
      if (next)
        next->Buffer->Committed();
    }
  }
  made[0]->Release();
  made[1]->Committed();
  auto late = picture.NextFrame(false);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->Buffer, made[0]);
  EXPECT_EQ(made[0]->Pixels(), expected);
  EXPECT_LE(picture.Kept(), StrokePicture::kMostReplayed);
}

// Many boxes go as one around them all; a new size starts black, with all of it damaged.
TEST(StrokePictureDamageTest, ManyBoxesAndNewSizes) {
  StrokePicture picture(
      [](int width, int height) { return std::make_unique<MemoryBuffer>(width, height); });
  picture.Resize(100, 100);
  auto first = picture.NextFrame(true);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->Damage.empty());
  for (int i = 0; i < int(StrokePicture::kMostBoxes) + 1; ++i) {
    picture.MoveTo(i * 2, 10);
    picture.LineTo(i * 2 + 1, 10);
  }
  auto many = picture.NextFrame(false);
  ASSERT_TRUE(many);
  ASSERT_EQ(many->Damage.size(), 1u);
  EXPECT_EQ(many->Damage[0].X, 0);
  // The boxes reach the end points too, which the lines leave out: never too little.
  EXPECT_EQ(many->Damage[0].W, int(StrokePicture::kMostBoxes) * 2 + 2);

  picture.Resize(50, 40);
  auto resized = picture.NextFrame(false);
  ASSERT_TRUE(resized);
  EXPECT_TRUE(resized->Damage.empty());
  const PixelTarget target = resized->Buffer->Target();
  EXPECT_EQ(target.Width, 50);
  for (int y = 0; y < target.Height; ++y)
    for (int x = 0; x < target.Width; ++x)
      ASSERT_EQ(target.Bits[y * target.Stride + x], 0u);
}

}  // namespace
