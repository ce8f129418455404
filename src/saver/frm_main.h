// The saver's form: the rules of the saver window, on whichever presenter shows it. It is no
// window itself: the presenter's windows or surfaces (black, borderless, over every monitor and
// above everything else) show its picture, and bring it the display's input. It animates the
// streaks from the application's idle hook, one step per frame, and the first key, button, wheel
// turn or real mouse movement closes it, which ends the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/saver_application.h"
#include "saver/animation.h"
#include "saver/frame_wait.h"
#include "saver/presenter.h"
#include "saver/streaks.h"
#include "settings/settings.h"
#include "settings/settings_location.h"

// Shared by the handlers: the settings loaded at creation and the first mouse position seen.
// All zero until the window is created.
extern Settings SaverSettings;
extern TPoint MouseOrigin;

class TfrmMain {
 public:
  // Creates the form on `presenter` (FormCreate runs here), listens to its input and installs
  // Effect as `app`'s idle hook; Show() has the presenter put its windows on the screen.
  TfrmMain(TPresenter& presenter, SaverApplication& app,
           const std::string& settingsPath = CurrentSettingsFiles().Read);
  ~TfrmMain();

  void Show();
  // One frame: a step of the field, shown, then the wait.
  void Effect(bool& done);
  // Closes the form once (FormClose runs) and has the presenter take its windows away; the
  // program ends after the running handler.
  void Close();
  bool Closed() const { return closed_; }

  const TAnimation& Animation() const { return *animation_; }

 private:
  void FormCreate(const std::string& settingsPath);
  void FormKeyDown();
  void FormClick();
  // `elsewhere`: on another X screen than the window's, whose coordinates are the same.
  void FormMouseMove(int x, int y, bool elsewhere = false);
  void FormClose();

  TPresenter& presenter_;
  SaverApplication& app_;
  bool FMouseSeen = false;
  bool mouseElsewhere_ = false;
  bool closed_ = false;
  std::unique_ptr<TAnimation> animation_;
  FrameWaitHooks waitHooks_;
};

extern TfrmMain* frmMain;
