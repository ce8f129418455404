// The keyboard and the pointer for the saver's own windows: grabs on one of them, so that every
// key, button and movement comes to us whichever window had the focus; the focus, given back at
// the end to the window that had it before (no window manager does it for a window it does not
// manage); and the events turned into keys, clicks and movements.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include "platform/core/saver_input.h"
#include "platform/x11/connection.h"

class XInput {
 public:
  // `window` is on the default X screen. Remembers where the focus is now, to give it back.
  // Input goes to `input`, which outlives this; movements in `window`'s pixels, or, while the
  // pointer is on another X screen than the window's, in the pixels of that screen (`elsewhere`).
  XInput(XConnection& c, xcb_window_t window, const SaverInput& input);

  // Takes the grabs (the pointer's with `cursor` shown) and the keyboard focus. The server
  // refuses while the window is not yet viewable or another client holds a grab; true once both
  // are held. Call again until then.
  bool Take(xcb_cursor_t cursor);
  // Lets go of the grabs and gives the focus back.
  void GiveBack();

  // Where the window lies on its X screen: movements over the other windows of that screen are
  // given in the window's pixels too.
  void SetOrigin(int x, int y) {
    originX_ = x;
    originY_ = y;
  }

  // Asks where the pointer is, once the windows are shown: the server reports no movement for a
  // window that appears under the pointer, so that place is handed on as the first movement,
  // ahead of every event that follows.
  void AskWhereThePointerIs();

  // Acts on a key, button or motion event; false for any other event.
  bool Handle(const xcb_generic_event_t& event);

 private:
  void RestoreFocus();
  void Moved(int16_t rootX, int16_t rootY, bool sameScreen);
  void TakeThePointersPlace();
  void KnowPreviousFocus();

  XConnection& c_;
  xcb_window_t window_;
  xcb_window_t root_;
  const SaverInput& input_;
  bool keyboardHeld_ = false;
  bool pointerHeld_ = false;
  bool focusTaken_ = false;
  xcb_get_input_focus_cookie_t focusAsked_{};
  bool focusKnown_ = false;
  xcb_window_t previousFocus_ = XCB_NONE;
  uint8_t previousRevert_ = 0;
  int originX_ = 0;
  int originY_ = 0;
  bool pointerAsked_ = false;
  xcb_query_pointer_cookie_t pointerQuery_{};
};
