#include "saver/frm_main.h"

#include "platform/core/cursor.h"
#include "platform/core/int16.h"

Settings SaverSettings{0, 0, 0, 0, false};
TPoint MouseOrigin{0, 0};
TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(TPresenter& presenter, SaverApplication& app, const std::string& settingsPath)
    : presenter_(presenter), app_(app) {
  presenter_.Listen(SaverInput{
      [this] { FormKeyDown(); },
      [this] { FormClick(); },
      [this](int x, int y, bool elsewhere) { FormMouseMove(x, y, elsewhere); },
      [this] { Close(); },
  });
  FormCreate(settingsPath);
}

TfrmMain::~TfrmMain() {
  app_.SetOnIdle(nullptr);
  app_.SetOnTermination(nullptr);
}

void TfrmMain::FormCreate(const std::string& settingsPath) {
  SaverSettings = LoadSaverSettings(settingsPath);
  while (ShowCursor(false) >= 0) {
  }
  animation_ = std::make_unique<TAnimation>(SaverSettings, presenter_.Size());
  // The display going ends the wait as a close does: nothing will come from it any more, and a
  // hand-edited Delay may keep the deadline days away.
  waitHooks_ = EventQueueHooks(app_, [this] { return closed_ || presenter_.Gone(); });
  app_.SetOnIdle([this](bool& done) { Effect(done); });
  // A termination signal closes the window as the user's input would.
  app_.SetOnTermination([this] { Close(); });
}

void TfrmMain::Show() {
  presenter_.Show();
}

void TfrmMain::Effect(bool& done) {
  if (closed_)
    return;
  if (presenter_.Gone()) {
    // The display has gone: nothing left to show on, and nobody to give anything back to.
    closed_ = true;
    app_.Terminate();
    return;
  }
  // `done` stays true: the loop sleeps until the display or a signal has something, with no
  // deadline to wake it. The field goes on where it stopped, which nobody saw.
  if (presenter_.Unseen()) {
    presenter_.Present();
    return;
  }
  const FieldSize size = presenter_.Size();
  if (size.W != animation_->Size().W || size.H != animation_->Size().H)
    animation_->Resize(size);
  // Focus and grabs, so that a key or a click reaches us whichever window had the focus. The
  // display only grants them to a window it shows, and not while another client holds a grab,
  // so each frame tries again, once its picture is on its way; input meanwhile arrives the
  // ordinary way.
  animation_->Frame(
      presenter_.Strokes(),
      [this] {
        presenter_.Present();
        presenter_.TakeInput();
      },
      waitHooks_);
  done = false;
}

void TfrmMain::Close() {
  if (closed_)
    return;
  closed_ = true;
  FormClose();
  presenter_.Hide();
  app_.Terminate();
}

void TfrmMain::FormKeyDown() {
  Close();
}

// Any button, the right and middle ones too: whoever comes back expects a click to end it.
void TfrmMain::FormClick() {
  Close();
}

// The first movement is the one the system reports when the window appears under the pointer,
// so it only marks where the pointer rests.
void TfrmMain::FormMouseMove(int x, int y, bool elsewhere) {
  const TPoint at{Wrap16(x), Wrap16(y)};
  if (!FMouseSeen) {
    FMouseSeen = true;
    MouseOrigin = at;
    mouseElsewhere_ = elsewhere;
    return;
  }
  if (at.X != MouseOrigin.X || at.Y != MouseOrigin.Y || elsewhere != mouseElsewhere_)
    Close();
}

void TfrmMain::FormClose() {
  ShowCursor(true);
}
