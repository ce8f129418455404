// The saver on one display system, picked once at start for the display in use: how the picture
// reaches the screen, how the display's input reaches the saver (handed on to the SaverInput it
// is given), and the event source that the loop waits on and dispatches. The presenters: on X
// (x_presenter.h), on Wayland (in its module), and a recording one in the tests.
#pragma once

#include <cstdint>

#include "platform/core/canvas.h"
#include "platform/core/event_source.h"
#include "platform/core/saver_input.h"
#include "saver/streaks.h"

class TPresenter : public EventSource {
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
};
