#include "saver/animation.h"

#include "platform/random.h"

TAnimation::TAnimation(const Settings& settings, FieldSize size)
    : settings_(settings),
      field_{settings.Number, settings.Length, settings.Thick, settings.AllDraw},
      size_(size) {
  ProgramRandom().Randomize();
  InitializeField(field_.Number, ProgramRandom(), size_);
}

void TAnimation::Frame(Canvas& canvas, const std::function<void()>& present,
                       const FrameWaitHooks& hooks) {
  StepField(field_, canvas, ProgramRandom(), size_);
  present();
  WaitForFrame(clock_, settings_.Delay, hooks);
}
