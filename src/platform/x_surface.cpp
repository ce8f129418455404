#include "platform/x_surface.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "platform/int16.h"

namespace {

constexpr uint8_t kBadWindow = 3;
constexpr uint8_t kBadDrawable = 9;

// One colour channel (0..255) placed into a visual's mask, whatever its width.
uint32_t Channel(uint32_t value, uint32_t mask) {
  if (mask == 0)
    return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == id)
        return visuals.data;
    }
  }
  return nullptr;
}

std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", unsigned(value));
  return buffer;
}

}  // namespace

struct XSurface::Connection {
  xcb_connection_t* xcb = nullptr;
  xcb_window_t window = 0;
  xcb_window_t root = 0;  // the window's X screen
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  xcb_generic_event_t* queued = nullptr;  // read off the socket, not yet handled
  std::vector<std::pair<xcb_window_t, uint32_t>> masks;

  ~Connection() {
    std::free(queued);
    if (xcb)
      xcb_disconnect(xcb);
  }
};

XSurface::XSurface(std::unique_ptr<Connection> connection) : c_(std::move(connection)) {}

XSurface::~XSurface() {
  if (!c_->xcb || xcb_connection_has_error(c_->xcb))
    return;
  for (const auto& [pen, context] : contexts_)
    xcb_free_gc(c_->xcb, context);
  xcb_flush(c_->xcb);
}

std::unique_ptr<XSurface> XSurface::Open(uint32_t window, std::string& error) {
  auto c = std::make_unique<Connection>();
  int screenNumber = 0;
  c->xcb = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c->xcb)) {
    error = "cannot open the display";
    return nullptr;
  }
  const xcb_screen_t* screen = nullptr;
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(c->xcb)); screens.rem;
       xcb_screen_next(&screens), --screenNumber) {
    if (screenNumber == 0) {
      screen = screens.data;
      break;
    }
  }
  if (!screen) {
    error = "no such screen on the display";
    return nullptr;
  }
  if (window == 0)
    window = screen->root;
  c->window = window;
  c->root = screen->root;

  // Selected before the size is asked, so no resize falls between the answer and the events.
  const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c->xcb, window, XCB_CW_EVENT_MASK, &structure);
  c->masks.emplace_back(window, structure);
  // Both questions go out together: one round trip, once.
  const auto attributesAsked = xcb_get_window_attributes(c->xcb, window);
  const auto geometryAsked = xcb_get_geometry(c->xcb, window);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c->xcb, attributesAsked, nullptr);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c->xcb, geometryAsked, nullptr);
  const bool exists = attributes && geometry;
  const xcb_visualtype_t* visual = exists ? FindVisual(screen, attributes->visual) : nullptr;
  auto surface = std::unique_ptr<XSurface>(new XSurface(std::move(c)));
  if (exists) {
    surface->width_ = geometry->width;
    surface->height_ = geometry->height;
  }
  std::free(attributes);
  std::free(geometry);
  if (!exists) {
    error = "no such window: " + Hex(window);
    return nullptr;
  }
  if (!visual || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
                  visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)) {
    error = "the window's visual is not true colour (as a 24-bit or 16-bit display's is)";
    return nullptr;
  }
  surface->c_->redMask = visual->red_mask;
  surface->c_->greenMask = visual->green_mask;
  surface->c_->blueMask = visual->blue_mask;
  return surface;
}

void XSurface::SetPenColor(uint32_t color) {
  pen_.Color = color & 0x00FFFFFF;
}

void XSurface::SetPenWidth(int width) {
  pen_.Width = static_cast<uint16_t>(width <= 1 ? 0 : std::min(width, 32767));
}

void XSurface::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void XSurface::LineTo(int x, int y) {
  if (x != x_ || y != y_) {
    if (runs_.empty() || !(runs_.back().pen == pen_))
      runs_.push_back(Run{pen_, segments_.size() / 4});
    segments_.insert(segments_.end(), {Clamp16(x_), Clamp16(y_), Clamp16(x), Clamp16(y)});
  }
  x_ = x;
  y_ = y;
}

void XSurface::Present() {
  xcb_connection_t* xcb = c_->xcb;
  if (raise_) {
    raise_ = false;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    for (uint32_t window : kept_)
      xcb_configure_window(xcb, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  const size_t total = segments_.size() / 4;
  for (size_t i = 0; i < runs_.size(); ++i) {
    const size_t end = i + 1 < runs_.size() ? runs_[i + 1].first : total;
    const size_t first = runs_[i].first;
    xcb_poly_segment(xcb, c_->window, ContextFor(runs_[i].pen), uint32_t(end - first),
                     reinterpret_cast<const xcb_segment_t*>(segments_.data() + first * 4));
  }
  runs_.clear();
  segments_.clear();
  xcb_flush(xcb);
}

void XSurface::Clear() {
  const xcb_rectangle_t all{0, 0, uint16_t(std::min(width_, 65535)),
                            uint16_t(std::min(height_, 65535))};
  xcb_poly_fill_rectangle(c_->xcb, c_->window, ContextFor(Pen{0, 0}), 1, &all);
}

uint32_t XSurface::Pixel(uint32_t color) const {
  return Channel(color & 0xFF, c_->redMask) | Channel((color >> 8) & 0xFF, c_->greenMask) |
         Channel((color >> 16) & 0xFF, c_->blueMask);
}

uint32_t XSurface::ContextFor(const Pen& pen) {
  for (const auto& [known, context] : contexts_) {
    if (known == pen)
      return context;
  }
  const xcb_gcontext_t context = xcb_generate_id(c_->xcb);
  // In the order of the value mask's bits.
  const uint32_t values[] = {
      Pixel(pen.Color), pen.Width,
      uint32_t(pen.Width == 0 ? XCB_CAP_STYLE_NOT_LAST : XCB_CAP_STYLE_BUTT),
      0,  // no exposure events for our own drawing
  };
  xcb_create_gc(
      c_->xcb, context, c_->window,
      XCB_GC_FOREGROUND | XCB_GC_LINE_WIDTH | XCB_GC_CAP_STYLE | XCB_GC_GRAPHICS_EXPOSURES, values);
  contexts_.emplace_back(pen, context);
  return context;
}

int XSurface::Descriptor() const {
  return xcb_get_file_descriptor(c_->xcb);
}

bool XSurface::Pending() {
  if (!c_->queued)
    c_->queued = xcb_poll_for_queued_event(c_->xcb);
  return c_->queued != nullptr || xcb_connection_has_error(c_->xcb);
}

void XSurface::Dispatch() {
  for (;;) {
    xcb_generic_event_t* event = c_->queued ? c_->queued : xcb_poll_for_event(c_->xcb);
    c_->queued = nullptr;
    if (!event)
      break;
    Handle(event);
    std::free(event);
  }
  if (xcb_connection_has_error(c_->xcb))
    gone_ = true;
}

void XSurface::Handle(void* raw) {
  auto* event = static_cast<xcb_generic_event_t*>(raw);
  switch (event->response_type & 0x7F) {
    case 0: {
      // Drawing into a window that has just gone is refused; every other error is no concern of
      // a picture that the next frames redraw anyway.
      auto* error = reinterpret_cast<xcb_generic_error_t*>(event);
      if ((error->error_code == kBadWindow || error->error_code == kBadDrawable) &&
          error->resource_id == c_->window)
        gone_ = true;
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (configure->window == c_->window) {
        width_ = configure->width;
        height_ = configure->height;
      }
      break;
    }
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == c_->window)
        gone_ = true;
      break;
    case XCB_VISIBILITY_NOTIFY:
      if (reinterpret_cast<xcb_visibility_notify_event_t*>(event)->state !=
          XCB_VISIBILITY_UNOBSCURED)
        raise_ = true;
      break;
    case XCB_KEY_PRESS:
      if (input_.Key)
        input_.Key();
      break;
    case XCB_BUTTON_PRESS:
      if (input_.Click)
        input_.Click();
      break;
    case XCB_MOTION_NOTIFY:
      if (input_.Move) {
        auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        // Under our grab, a movement on another X screen still comes here, but the server gives
        // it no place in our window (0, 0): only its place on that screen tells it apart.
        if (motion->same_screen && motion->root == c_->root)
          input_.Move(motion->event_x, motion->event_y, 0);
        else
          input_.Move(motion->root_x, motion->root_y, 1);
      }
      break;
    default:
      break;
  }
}

void XSurface::SelectEvents(uint32_t window, uint32_t mask) {
  auto found = std::find_if(c_->masks.begin(), c_->masks.end(),
                            [window](const auto& entry) { return entry.first == window; });
  if (found == c_->masks.end())
    found = c_->masks.insert(c_->masks.end(), {window, 0});
  found->second |= mask;
  xcb_change_window_attributes(c_->xcb, window, XCB_CW_EVENT_MASK, &found->second);
}

void XSurface::ReadInput(Input input) {
  input_ = std::move(input);
  // Button presses go to one client per window, and that is the toolkit's; ours come with the
  // pointer grab.
  SelectEvents(c_->window, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_POINTER_MOTION);
  // Where the focus is before the window shows (and the toolkit may move it there), to give it
  // back at the end.
  const auto focusAsked = xcb_get_input_focus(c_->xcb);
  static const char kActiveWindow[] = "_NET_ACTIVE_WINDOW";
  const auto atomAsked = xcb_intern_atom(c_->xcb, 1, sizeof kActiveWindow - 1, kActiveWindow);
  if (auto* focus = xcb_get_input_focus_reply(c_->xcb, focusAsked, nullptr)) {
    previousFocus_ = focus->focus;
    previousRevert_ = focus->revert_to;
    std::free(focus);
  }
  if (auto* atom = xcb_intern_atom_reply(c_->xcb, atomAsked, nullptr)) {
    activeWindowAtom_ = atom->atom;
    std::free(atom);
  }
}

bool XSurface::TakeInput() {
  xcb_connection_t* xcb = c_->xcb;
  if (!keyboardHeld_) {
    auto* reply =
        xcb_grab_keyboard_reply(xcb,
                                xcb_grab_keyboard(xcb, 0, c_->window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const uint8_t status = reply ? reply->status : uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);
    std::free(reply);
    if (status == XCB_GRAB_STATUS_NOT_VIEWABLE)
      return false;
    keyboardHeld_ = status == XCB_GRAB_STATUS_SUCCESS;
    // Where the grab is refused, keys still reach the window that has the focus.
    focusTaken_ = true;
    xcb_set_input_focus(xcb, XCB_INPUT_FOCUS_PARENT, c_->window, XCB_CURRENT_TIME);
  }
  if (!pointerHeld_) {
    auto* reply = xcb_grab_pointer_reply(
        xcb,
        xcb_grab_pointer(
            xcb, 0, c_->window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_POINTER_MOTION,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    pointerHeld_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
  }
  xcb_flush(xcb);
  return keyboardHeld_ && pointerHeld_;
}

void XSurface::GiveBackInput() {
  xcb_connection_t* xcb = c_->xcb;
  if (keyboardHeld_)
    xcb_ungrab_keyboard(xcb, XCB_CURRENT_TIME);
  if (pointerHeld_)
    xcb_ungrab_pointer(xcb, XCB_CURRENT_TIME);
  keyboardHeld_ = pointerHeld_ = false;
  if (focusTaken_)
    RestoreFocus();
  focusTaken_ = false;
  // Handled before the toolkit unmaps the window on its own connection: the focus is then no
  // longer ours, so the unmap does not send it to the root window, where a window manager would
  // leave it.
  std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

void XSurface::RestoreFocus() {
  xcb_connection_t* xcb = c_->xcb;
  if (previousFocus_ == XCB_NONE || previousFocus_ == c_->window)
    return;
  // A window that has gone meanwhile only earns an error, which nobody waits for.
  xcb_set_input_focus(xcb, previousRevert_, previousFocus_, XCB_CURRENT_TIME);
  // A window manager keeps its own idea of the active window: ask it too, as a pager would.
  if (activeWindowAtom_ != XCB_NONE && previousFocus_ != c_->root &&
      previousFocus_ != XCB_INPUT_FOCUS_POINTER_ROOT) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = previousFocus_;
    message.type = activeWindowAtom_;
    message.data.data32[0] = 2;  // from a pager
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(xcb, 0, c_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }
  xcb_flush(xcb);
}

void XSurface::KeepBlackOnTop(uint32_t window) {
  // Black is pixel 0 in every true-colour visual.
  const uint32_t black = 0;
  xcb_change_window_attributes(c_->xcb, window, XCB_CW_BACK_PIXEL, &black);
  xcb_clear_area(c_->xcb, 0, window, 0, 0, 0, 0);
  SelectEvents(window, XCB_EVENT_MASK_VISIBILITY_CHANGE);
  if (std::find(kept_.begin(), kept_.end(), window) == kept_.end())
    kept_.push_back(window);
  xcb_flush(c_->xcb);
}

void XSurface::Forget(uint32_t window) {
  kept_.erase(std::remove(kept_.begin(), kept_.end(), window), kept_.end());
  std::erase_if(c_->masks, [window](const auto& entry) { return entry.first == window; });
}
