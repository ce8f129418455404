#include "saver/animation.h"

#include <cmath>

#include "platform/core/random.h"

namespace {

int16_t PenWidthFor(int16_t thick, FieldSize size) {
  const double diagonal = std::ceil(std::hypot(double(size.W), double(size.H)));
  return thick > diagonal ? int16_t(std::max(diagonal, 1.0)) : thick;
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
