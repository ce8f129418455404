#include "saver/x_presenter.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/cursor.h"
#include "platform/x11/invisible_cursor.h"
#include "platform/x11/monitors.h"

namespace {

constexpr uint8_t kBadWindow = 3;
constexpr uint8_t kBadDrawable = 9;

constexpr uint32_t kOwnEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_VISIBILITY_CHANGE;

std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", unsigned(value));
  return buffer;
}

}  // namespace

TXPresenter::TXPresenter(XConnection& c) : c_(c) {
  c_.SetHandler([this](const xcb_generic_event_t& event) { Handle(event); });
}

TXPresenter::~TXPresenter() {
  SetCursorObserver(nullptr);
  c_.SetHandler(nullptr);
  canvas_.reset();
  covers_.reset();
  if (!c_.Broken())
    c_.Flush();
}

std::unique_ptr<TXPresenter> TXPresenter::OwnWindows(XConnection& c) {
  std::unique_ptr<TXPresenter> p(new TXPresenter(c));
  // Out with the connection's first questions, so that no answer needs a wait of its own.
  AskWindowAtoms(c);
  p->covers_ = std::make_unique<TXCovers>(c, kOwnEvents);
  p->window_ = p->covers_->Main();
  const XRect area = p->covers_->MainArea();
  p->size_ = {area.W, area.H};
  const xcb_screen_t& screen = *c.Screens()[c.DefaultScreen()];
  p->canvas_ =
      std::make_unique<XCanvas>(c, p->window_, *XCanvas::FindVisual(screen, screen.root_visual));
  SetCursorObserver([presenter = p.get()](bool hidden) { presenter->FollowCursor(hidden); });
  return p;
}

std::unique_ptr<TXPresenter> TXPresenter::ForeignWindow(XConnection& c, uint32_t window,
                                                        std::string& error) {
  const xcb_screen_t& screen = *c.Screens()[c.DefaultScreen()];
  if (window == 0)
    window = screen.root;
  xcb_connection_t* xcb = c.Raw();
  // Selected before the size is asked, so no resize falls between the answer and the events.
  const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(xcb, window, XCB_CW_EVENT_MASK, &structure);
  const auto attributesAsked = xcb_get_window_attributes(xcb, window);
  const auto geometryAsked = xcb_get_geometry(xcb, window);
  auto* attributes = xcb_get_window_attributes_reply(xcb, attributesAsked, nullptr);
  auto* geometry = xcb_get_geometry_reply(xcb, geometryAsked, nullptr);
  std::unique_ptr<TXPresenter> p;
  if (!attributes || !geometry) {
    error = "no such window: " + Hex(window);
  } else if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
    error = "the window " + Hex(window) + " is input-only: nothing can be drawn in it";
  } else {
    // The window may be on another X screen than the default one.
    const int index = c.ScreenOfRoot(geometry->root);
    const xcb_screen_t& its = *c.Screens()[index < 0 ? c.DefaultScreen() : index];
    const xcb_visualtype_t* visual = XCanvas::FindVisual(its, attributes->visual);
    if (!visual || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
                    visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)) {
      error = "the window's visual is not true colour (as a 24-bit or 16-bit display's is)";
    } else {
      p.reset(new TXPresenter(c));
      p->window_ = window;
      p->size_ = {geometry->width, geometry->height};
      p->canvas_ = std::make_unique<XCanvas>(c, window, *visual);
    }
  }
  std::free(attributes);
  std::free(geometry);
  return p;
}

void TXPresenter::Listen(SaverInput input) {
  listener_ = std::move(input);
  if (!covers_)
    return;
  XInput::Handlers handlers{
      [this] {
        if (listener_.Key)
          listener_.Key();
      },
      [this] {
        if (listener_.Click)
          listener_.Click();
      },
      [this](int x, int y, bool elsewhere) {
        if (listener_.Move)
          listener_.Move(x, y, elsewhere);
      },
  };
  input_ = std::make_unique<XInput>(c_, window_, std::move(handlers));
  input_->SetOrigin(covers_->MainArea().X, covers_->MainArea().Y);
}

void TXPresenter::Show() {
  if (!covers_)
    return;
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
  if (covers_)
    covers_->Hide();
  c_.Flush();
}

void TXPresenter::FollowCursor(bool hidden) {
  if (!covers_ || hidden_ || c_.Broken())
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
  if (raise_ && covers_) {
    raise_ = false;
    covers_->RaiseAll();
  }
  canvas_->Present();
}

void TXPresenter::Clear() {
  canvas_->Clear(size_.W, size_.H);
}

void TXPresenter::Handle(const xcb_generic_event_t& event) {
  const uint8_t type = event.response_type & 0x7F;
  if (type == 0) {
    // Drawing into a window that has just gone is refused; every other error is no concern of a
    // picture that the next frames redraw anyway.
    const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
    if (!covers_ && (error.error_code == kBadWindow || error.error_code == kBadDrawable) &&
        error.resource_id == window_)
      gone_ = true;
    return;
  }
  if (input_ && input_->Handle(event))
    return;
  switch (type) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (!covers_ && configure.window == window_) {
        size_ = {configure.width, configure.height};
        return;
      }
      break;
    }
    case XCB_DESTROY_NOTIFY:
      if (!covers_ && reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_)
        gone_ = true;
      return;
    case XCB_VISIBILITY_NOTIFY:
      if (reinterpret_cast<const xcb_visibility_notify_event_t&>(event).state !=
          XCB_VISIBILITY_UNOBSCURED)
        raise_ = true;
      return;
    case XCB_CLIENT_MESSAGE: {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      if (covers_ && covers_->Owns(message.window) && IsCloseRequest(c_, message) &&
          listener_.Close)
        listener_.Close();
      return;
    }
    default:
      break;
  }
  if (covers_ && !hidden_) {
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
