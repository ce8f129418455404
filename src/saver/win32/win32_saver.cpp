#include "saver/win32/win32_saver.h"

#include <cstdint>
#include <cwchar>
#include <memory>

#include "platform/core/saver_application.h"
#include "platform/core/win32/wide.h"
#include "saver/animation.h"
#include "saver/frame_wait.h"
#include "saver/frm_main.h"
#include "saver/win32/win32_presenter.h"
#include "settings/settings.h"
#include "settings/settings_location.h"

namespace {

constexpr char kTitle[] = "Quorix";

void ShowErrorBox(const std::string& caption, const std::string& text) {
  const auto wideCaption = Widen(caption);
  const auto wideText = Widen(text);
  MessageBoxW(nullptr, wideText ? wideText->c_str() : L"", wideCaption ? wideCaption->c_str() : L"",
              MB_OK | MB_ICONSTOP);
}

// The preview: the streaks at the size of the host's window, for as long as it is there. It
// shows only; the host's page has the keyboard, the mouse and the cursor.
class TPreview {
 public:
  TPreview(TWin32Presenter& target, SaverApplication& app)
      : target_(target), app_(app), settings_(LoadSaverSettings(CurrentSettingsFiles().Read)) {
    animation_ = std::make_unique<TAnimation>(settings_, target_.Size());
    waitHooks_ = EventQueueHooks(app_, [this] { return target_.Gone(); });
    app_.SetOnIdle([this](bool& done) { Effect(done); });
  }
  ~TPreview() { app_.SetOnIdle(nullptr); }

  void Effect(bool& done) {
    if (target_.Gone()) {
      app_.Terminate();
      return;
    }
    const FieldSize size = target_.Size();
    if (size.W != animation_->Size().W || size.H != animation_->Size().H)
      animation_->Resize(size);
    animation_->Frame(
        target_.Strokes(), [this] { target_.Present(); }, waitHooks_);
    done = false;
  }

 private:
  TWin32Presenter& target_;
  SaverApplication& app_;
  Settings settings_;
  std::unique_ptr<TAnimation> animation_;
  FrameWaitHooks waitHooks_;
};

}  // namespace

int RunWindowsSaver(HINSTANCE instance) {
  SaverApplication app;
  app.SetTitle(kTitle);
  app.SetErrorPresenter(ShowErrorBox);
  const auto presenter = TWin32Presenter::ForScreen(instance);
  if (!presenter)
    return 0;
  app.SetEventSource(presenter.get());
  {
    TfrmMain form(*presenter, app);
    frmMain = &form;
    form.Show();
    app.Run();
    frmMain = nullptr;
  }
  app.SetEventSource(nullptr);
  return 0;
}

int RunWindowsPreview(HINSTANCE instance, HWND parent) {
  const auto presenter = TWin32Presenter::InWindow(instance, parent);
  if (!presenter) {
    // The host's business, not the user's: one line where a debugger would see it.
    wchar_t line[96];
    std::swprintf(line, sizeof line / sizeof *line, L"Quorix: no window to preview in (%llu)\n",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(parent)));
    OutputDebugStringW(line);
    return 0;
  }
  SaverApplication app;
  app.SetTitle(kTitle);
  app.SetErrorPresenter(ShowErrorBox);
  app.SetEventSource(presenter.get());
  {
    TPreview preview(*presenter, app);
    presenter->Show();
    app.Run();
  }
  app.SetEventSource(nullptr);
  return 0;
}
