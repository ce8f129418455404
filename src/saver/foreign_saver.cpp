#include "saver/foreign_saver.h"

TForeignSaver::TForeignSaver(TXPresenter& target, SaverApplication& app, const Settings& settings)
    : target_(target), app_(app), settings_(settings) {
  animation_ = std::make_unique<TAnimation>(settings_, target_.Size());
  waitHooks_ = EventQueueHooks(app_, [this] { return target_.Gone(); });
  target_.Clear();
  app_.SetOnIdle([this](bool& done) { Effect(done); });
}

TForeignSaver::~TForeignSaver() {
  app_.SetOnIdle(nullptr);
}

void TForeignSaver::Effect(bool& done) {
  if (target_.Gone()) {
    // The host has destroyed its window, or the display has gone: nothing left to draw on.
    app_.Terminate();
    return;
  }
  const FieldSize size = target_.Size();
  if (size.W != animation_->Size().W || size.H != animation_->Size().H) {
    // The streaks carry on over a black picture of the new size.
    animation_->Resize(size);
    target_.Clear();
  }
  animation_->Frame(
      target_.Strokes(), [this] { target_.Present(); }, waitHooks_);
  done = false;
}
