// How the saver's picture reaches the screen and how input reaches the saver: one presenter,
// picked once at start for the display in use (X11 here; the offscreen one for tests).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/canvas.h"
#include "saver/streaks.h"

struct SaverInput {
  std::function<void()> Key;
  std::function<void()> Click;  // any button, the wheel and touch too
  // A position in the picture's pixels; `elsewhere` on another X screen than the picture's,
  // whose coordinates are the same and so tell nothing apart.
  std::function<void(int x, int y, bool elsewhere)> Move;
  // The window was asked to close, as a window manager's close button does.
  std::function<void()> Close;
};

class TPresenter {
 public:
  virtual ~TPresenter() = default;

  // Where input goes from now on.
  virtual void Listen(SaverInput input) = 0;
  // Puts the windows on the screen.
  virtual void Show() = 0;
  // Takes the keyboard and pointer; called each frame until it has them (the display refuses
  // them while another client holds them).
  virtual void TakeInput() = 0;
  // Gives the input back and takes the windows off the screen.
  virtual void Hide() = 0;

  // The picture's size now; it follows the monitor it is on.
  virtual FieldSize Size() const = 0;
  virtual Canvas& Strokes() = 0;
  // Shows what was stroked since the last call.
  virtual void Present() = 0;
  // The display has drawn nothing of ours for a while (a lock screen over us, an output switched
  // off): until it draws again the frames make no steps and the loop waits on the display, not on
  // the frame's deadline. Present() still runs, so that what the display asks is answered.
  virtual bool Unseen() { return false; }
  // The display has gone (its connection broke) or the window it drew into no longer exists.
  virtual bool Gone() const = 0;

  // For the application frame's sleep: the display's descriptor (-1: none), whether the sleep
  // must not wait on it (events already read off it, or the display gone), and the dispatch
  // (reading the display only when `readable`).
  virtual int Descriptor() const = 0;
  virtual bool Pending() = 0;
  virtual void Dispatch(bool readable) = 0;
};
