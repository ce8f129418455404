#include "saver/animation.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/random.h"

namespace {

// The diagonal rounded up, in whole numbers: the saver needs no maths library for it.
int64_t DiagonalRoundedUp(FieldSize size) {
  const int64_t square = int64_t(size.W) * size.W + int64_t(size.H) * size.H;
  int64_t root = 0;  // the largest whose square is at most `square`
  for (int64_t step = int64_t(1) << 20; step > 0; step >>= 1) {
    if ((root + step) * (root + step) <= square)
      root += step;
  }
  return root * root == square ? root : root + 1;
}

int16_t PenWidthFor(int16_t thick, FieldSize size) {
  const int64_t diagonal = DiagonalRoundedUp(size);
  return thick > diagonal ? int16_t(std::max<int64_t>(diagonal, 1)) : thick;
}

}  // namespace

TAnimation::TAnimation(const Settings& settings, FieldSize size)
    : settings_(settings),
      field_{settings.Number, settings.Length, settings.Thick, settings.AllDraw},
      size_(size) {
  field_.Thick = PenWidthFor(settings.Thick, size);
  ProgramRandom().Randomize();
  InitializeField(field_.Number, ProgramRandom(), size_);
}

void TAnimation::Resize(FieldSize size) {
  size_ = size;
  field_.Thick = PenWidthFor(settings_.Thick, size);
}

void TAnimation::Frame(Canvas& canvas, const std::function<void()>& present,
                       const FrameWaitHooks& hooks) {
  StepField(field_, canvas, ProgramRandom(), size_);
  present();
  WaitForFrame(clock_, settings_.Delay, hooks);
}
