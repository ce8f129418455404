#include "platform/x11/input.h"

#include <cstdlib>

XInput::XInput(XConnection& c, xcb_window_t window, const SaverInput& input)
    : c_(c), window_(window), root_(c.Screens()[c.DefaultScreen()]->root), input_(input) {
  // Asked now, read once needed: the server answers with the focus as it was before any request
  // of ours that follows, and the first frame need not wait for it.
  focusAsked_ = xcb_get_input_focus(c.Raw());
  c.AskAtoms({"_NET_ACTIVE_WINDOW"});
}

void XInput::KnowPreviousFocus() {
  if (focusKnown_)
    return;
  focusKnown_ = true;
  if (auto* focus = xcb_get_input_focus_reply(c_.Raw(), focusAsked_, nullptr)) {
    previousFocus_ = focus->focus;
    previousRevert_ = focus->revert_to;
    std::free(focus);
  }
}

void XInput::AskWhereThePointerIs() {
  pointerQuery_ = xcb_query_pointer(c_.Raw(), root_);
  pointerAsked_ = true;
}

void XInput::TakeThePointersPlace() {
  if (!pointerAsked_)
    return;
  pointerAsked_ = false;
  auto* reply = xcb_query_pointer_reply(c_.Raw(), pointerQuery_, nullptr);
  if (!reply)
    return;
  Moved(reply->root_x, reply->root_y, reply->same_screen != 0);
  std::free(reply);
}

void XInput::Moved(int16_t rootX, int16_t rootY, bool sameScreen) {
  if (!input_.Move)
    return;
  if (sameScreen)
    input_.Move(rootX - originX_, rootY - originY_, false);
  else
    input_.Move(rootX, rootY, true);
}

bool XInput::Take(xcb_cursor_t cursor) {
  TakeThePointersPlace();
  xcb_connection_t* xcb = c_.Raw();
  if (!keyboardHeld_) {
    auto* reply =
        xcb_grab_keyboard_reply(xcb,
                                xcb_grab_keyboard(xcb, 0, window_, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const uint8_t status = reply ? reply->status : uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);
    std::free(reply);
    if (status == XCB_GRAB_STATUS_NOT_VIEWABLE)
      return false;
    keyboardHeld_ = status == XCB_GRAB_STATUS_SUCCESS;
    // Where the grab is refused, keys still reach the window that has the focus.
    if (!focusTaken_) {
      KnowPreviousFocus();
      focusTaken_ = true;
      xcb_set_input_focus(xcb, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
    }
  }
  if (!pointerHeld_) {
    auto* reply = xcb_grab_pointer_reply(
        xcb,
        xcb_grab_pointer(
            xcb, 0, window_, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_POINTER_MOTION,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor, XCB_CURRENT_TIME),
        nullptr);
    pointerHeld_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
  }
  xcb_flush(xcb);
  return keyboardHeld_ && pointerHeld_;
}

void XInput::GiveBack() {
  xcb_connection_t* xcb = c_.Raw();
  if (pointerAsked_)
    xcb_discard_reply(xcb, pointerQuery_.sequence);
  pointerAsked_ = false;
  if (keyboardHeld_)
    xcb_ungrab_keyboard(xcb, XCB_CURRENT_TIME);
  if (pointerHeld_)
    xcb_ungrab_pointer(xcb, XCB_CURRENT_TIME);
  keyboardHeld_ = pointerHeld_ = false;
  if (focusTaken_)
    RestoreFocus();
  focusTaken_ = false;
  // Waited for, before the windows go: a window manager that hears of the focus only once its
  // window is gone sends it to the root window and leaves it there.
  std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

void XInput::RestoreFocus() {
  KnowPreviousFocus();
  xcb_connection_t* xcb = c_.Raw();
  if (previousFocus_ == XCB_NONE || previousFocus_ == window_)
    return;
  // A window that has gone meanwhile only earns an error, which nobody waits for.
  xcb_set_input_focus(xcb, previousRevert_, previousFocus_, XCB_CURRENT_TIME);
  // A window manager keeps its own idea of the active window: ask it too, as a pager would.
  const xcb_atom_t active = c_.Atom("_NET_ACTIVE_WINDOW");
  if (active != XCB_NONE && previousFocus_ != root_ &&
      previousFocus_ != XCB_INPUT_FOCUS_POINTER_ROOT) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = previousFocus_;
    message.type = active;
    message.data.data32[0] = 2;  // from a pager
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(xcb, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }
}

bool XInput::Handle(const xcb_generic_event_t& event) {
  TakeThePointersPlace();
  switch (event.response_type & 0x7F) {
    case XCB_KEY_PRESS:
      if (input_.Key)
        input_.Key();
      return true;
    case XCB_BUTTON_PRESS:
      if (input_.Click)
        input_.Click();
      return true;
    case XCB_MOTION_NOTIFY: {
      const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      // Under our grab, a movement on another X screen still comes here, but the server gives
      // it no place in our window (0, 0): only its place on that screen tells it apart.
      Moved(motion.root_x, motion.root_y, motion.same_screen && motion.root == root_);
      return true;
    }
    default:
      return false;
  }
}
