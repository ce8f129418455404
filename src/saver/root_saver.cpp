#include "saver/root_saver.h"

#include "platform/application.h"
#include "platform/x_surface.h"
#include "settings/settings.h"

std::unique_ptr<TRootSaver> TRootSaver::Create(uint32_t window, const std::string& settingsPath,
                                               std::string& error) {
  return Create(window, LoadSaverSettings(settingsPath), error);
}

std::unique_ptr<TRootSaver> TRootSaver::Create(uint32_t window, const Settings& settings,
                                               std::string& error) {
  auto target = XSurface::Open(window, error);
  if (!target)
    return nullptr;
  return std::unique_ptr<TRootSaver>(new TRootSaver(std::move(target), settings));
}

TRootSaver::TRootSaver(std::unique_ptr<XSurface> target, const Settings& settings)
    : target_(std::move(target)) {
  animation_ =
      std::make_unique<TAnimation>(settings, FieldSize{target_->Width(), target_->Height()});
  XSurface* surface = target_.get();
  watch_ = App()->Watch(Application::EventSource{
      surface->Descriptor(),
      [surface] { return surface->Pending(); },
      [surface] { surface->Dispatch(); },
  });
  waitHooks_ = EventQueueHooks([surface] { return surface->Gone(); });
  target_->Clear();
  App()->SetOnIdle([this](bool& done) { Effect(done); });
}

TRootSaver::~TRootSaver() {
  App()->SetOnIdle(nullptr);
  App()->Unwatch(watch_);
}

void TRootSaver::Effect(bool& done) {
  if (target_->Gone()) {
    // The host has destroyed its window: nothing left to draw on.
    App()->Terminate();
    return;
  }
  const FieldSize size{target_->Width(), target_->Height()};
  if (size.W != animation_->Size().W || size.H != animation_->Size().H) {
    // The streaks carry on over a black picture of the new size.
    target_->Clear();
    animation_->Resize(size);
  }
  animation_->Frame(
      *target_, [this] { target_->Present(); }, waitHooks_);
  done = false;
}
