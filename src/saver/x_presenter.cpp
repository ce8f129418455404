#include "saver/x_presenter.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/cursor.h"
#include "platform/x11/invisible_cursor.h"
#include "platform/x11/monitors.h"

namespace {

constexpr uint32_t kOwnEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_VISIBILITY_CHANGE;

// Out with the connection's first questions, so that no answer needs a wait of its own.
XConnection& AskingWindowAtoms(XConnection& c) {
  AskWindowAtoms(c);
  return c;
}

}  // namespace

TXPresenter::TXPresenter(XConnection& c)
    : c_(c),
      covers_(std::make_unique<TXCovers>(AskingWindowAtoms(c), kOwnEvents)),
      window_(covers_->Main()) {
  const XRect area = covers_->MainArea();
  size_ = {area.W, area.H};
  const xcb_screen_t& screen = *c.Screens()[c.DefaultScreen()];
  canvas_ = std::make_unique<XCanvas>(c, window_, *FindVisual(screen, screen.root_visual));
  c_.SetHandler([this](const xcb_generic_event_t& event) { Handle(event); });
  SetCursorObserver([this](bool hidden) { FollowCursor(hidden); });
}

TXPresenter::~TXPresenter() {
  SetCursorObserver(nullptr);
  c_.SetHandler(nullptr);
  canvas_.reset();
  covers_.reset();
  if (!c_.Broken())
    c_.Flush();
}

void TXPresenter::Listen(SaverInput input) {
  listener_ = std::move(input);
  input_ = std::make_unique<XInput>(c_, window_, listener_);
  input_->SetOrigin(covers_->MainArea().X, covers_->MainArea().Y);
}

void TXPresenter::Show() {
  covers_->Show();
  if (input_) {
    input_->AskWhereThePointerIs();
    c_.Flush();
  }
}

void TXPresenter::TakeInput() {
  if (input_ && !inputHeld_ && !hidden_ && !Gone())
    inputHeld_ = input_->Take(CursorHidden() ? InvisibleCursor(c_) : XCB_NONE);
}

void TXPresenter::Hide() {
  if (hidden_ || c_.Broken())
    return;
  hidden_ = true;
  if (input_)
    input_->GiveBack();
  covers_->Hide();
  c_.Flush();
}

void TXPresenter::FollowCursor(bool hidden) {
  if (hidden_ || c_.Broken())
    return;
  const xcb_cursor_t cursor = hidden ? InvisibleCursor(c_) : XCB_NONE;
  covers_->SetCursor(cursor);
  if (inputHeld_)
    xcb_change_active_pointer_grab(c_.Raw(), cursor, XCB_CURRENT_TIME,
                                   XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_POINTER_MOTION);
  c_.Flush();
}

void TXPresenter::Present() {
  if (Gone() || hidden_)
    return;
  if (raise_) {
    raise_ = false;
    covers_->RaiseAll();
  }
  canvas_->Present();
}

void TXPresenter::Handle(const xcb_generic_event_t& event) {
  const uint8_t type = event.response_type & 0x7F;
  if (type == 0)
    return;  // no concern of a picture that the next frames redraw anyway
  if (input_ && input_->Handle(event))
    return;
  switch (type) {
    case XCB_VISIBILITY_NOTIFY:
      if (reinterpret_cast<const xcb_visibility_notify_event_t&>(event).state !=
          XCB_VISIBILITY_UNOBSCURED)
        raise_ = true;
      return;
    case XCB_CLIENT_MESSAGE: {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      if (covers_->Owns(message.window) && IsCloseRequest(c_, message) && listener_.Close)
        listener_.Close();
      return;
    }
    default:
      break;
  }
  if (!hidden_) {
    const int screen = ChangedScreen(c_, event);
    if (screen >= 0) {
      covers_->Follow(screen);
      const XRect area = covers_->MainArea();
      size_ = {area.W, area.H};
      if (input_)
        input_->SetOrigin(area.X, area.Y);
    }
  }
}
