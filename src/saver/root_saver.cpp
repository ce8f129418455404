#include "saver/root_saver.h"

#include <cstdlib>

#include "platform/application.h"
#include "platform/random.h"

bool RootTargetWindow(unsigned long& window) {
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  if (!named || !*named) {
    window = 0;
    return true;
  }
  const auto id = ParseWindowId(named);
  if (!id || *id == 0)
    return false;
  window = *id;
  return true;
}

std::unique_ptr<TRootSaver> TRootSaver::Create(unsigned long window,
                                               const std::string& settingsPath,
                                               std::string& error) {
  auto target = ForeignWindow::Open(window, error);
  if (!target)
    return nullptr;
  return std::unique_ptr<TRootSaver>(new TRootSaver(std::move(target), settingsPath));
}

TRootSaver::TRootSaver(std::unique_ptr<ForeignWindow> target, const std::string& settingsPath)
    : target_(std::move(target)) {
  settings_ = LoadSaverSettings(settingsPath);
  fieldSettings_ =
      ClampForField(settings_.Number, settings_.Length, settings_.Thick, settings_.AllDraw);
  ProgramRandom().Randomize();
  Resize(target_->Size());
  InitializeField(fieldSettings_.Number, ProgramRandom(), fieldSize_);
  waitHooks_ = EventQueueHooks();
  App()->SetOnIdle([this](bool& done) { Effect(done); });
}

// A new size starts a black picture of that size; the streaks carry on and the edges bring
// any head that is now outside back in.
void TRootSaver::Resize(QSize size) {
  fieldSize_ = {size.width(), size.height()};
  const QSize pixels(std::max(size.width(), 1), std::max(size.height(), 1));
  strokes_.reset();
  canvas_.reset();
  if (QImage shared = target_->SharedImage(pixels); !shared.isNull()) {
    canvas_ = std::make_unique<ImageCanvas>(std::move(shared));
  } else {
    canvas_ = std::make_unique<ImageCanvas>(pixels.width(), pixels.height());
  }
  strokes_ = std::make_unique<StrokeRegion>(*canvas_);
  target_->Put(canvas_->Image(), canvas_->Image().rect());
}

void TRootSaver::Effect(bool& done) {
  const QSize size = target_->Size();
  if (size.isEmpty()) {
    // The host has destroyed its window: nothing left to draw on.
    App()->Terminate();
    return;
  }
  if (size != QSize(fieldSize_.W, fieldSize_.H))
    Resize(size);
  StepField(fieldSettings_, *strokes_, ProgramRandom(), fieldSize_);
  for (const QRect& rect : strokes_->Take())
    target_->Put(canvas_->Image(), rect);
  WaitForFrame(lastTick_, settings_.Delay, waitHooks_);
  done = false;
}
