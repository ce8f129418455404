#include "saver/foreign_saver.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint8_t kBadWindow = 3;
constexpr uint8_t kBadDrawable = 9;

std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", unsigned(value));
  return buffer;
}

}  // namespace

std::unique_ptr<TForeignWindow> TForeignWindow::Open(XConnection& c, uint32_t window,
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
  std::unique_ptr<TForeignWindow> p;
  if (!attributes || !geometry) {
    error = "no such window: " + Hex(window);
  } else if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
    error = "the window " + Hex(window) + " is input-only: nothing can be drawn in it";
  } else {
    // The window may be on another X screen than the default one.
    const int index = c.ScreenOfRoot(geometry->root);
    const xcb_screen_t& its = *c.Screens()[index < 0 ? c.DefaultScreen() : index];
    const xcb_visualtype_t* visual = FindVisual(its, attributes->visual);
    if (!visual || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
                    visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)) {
      error = "the window's visual is not true colour (as a 24-bit or 16-bit display's is)";
    } else {
      p.reset(new TForeignWindow(c, window, {geometry->width, geometry->height}, *visual));
    }
  }
  std::free(attributes);
  std::free(geometry);
  return p;
}

TForeignWindow::TForeignWindow(XConnection& c, xcb_window_t window, FieldSize size,
                               const xcb_visualtype_t& visual)
    : c_(c), window_(window), size_(size), canvas_(std::make_unique<XCanvas>(c, window, visual)) {
  c_.SetHandler([this](const xcb_generic_event_t& event) { Handle(event); });
}

TForeignWindow::~TForeignWindow() {
  c_.SetHandler(nullptr);
  canvas_.reset();
  if (!c_.Broken())
    c_.Flush();
}

void TForeignWindow::Clear() {
  canvas_->Clear(size_.W, size_.H);
}

void TForeignWindow::Present() {
  if (!Gone())
    canvas_->Present();
}

void TForeignWindow::Handle(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case 0: {
      // Drawing into a window that has just gone is refused; every other error is no concern of
      // a picture that the next frames redraw anyway.
      const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
      if ((error.error_code == kBadWindow || error.error_code == kBadDrawable) &&
          error.resource_id == window_)
        gone_ = true;
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (configure.window == window_)
        size_ = {configure.width, configure.height};
      break;
    }
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_)
        gone_ = true;
      break;
    default:
      break;
  }
}

TForeignSaver::TForeignSaver(TForeignWindow& target, SaverApplication& app,
                             const Settings& settings)
    : target_(target), app_(app), settings_(settings) {
  animation_ = std::make_unique<TAnimation>(settings_, target_.Size());
  waitHooks_ = EventQueueHooks(app_, [this] { return target_.Gone(); });
  target_.Clear();
  app_.SetOnIdle([this](bool& done) { Effect(done); });
}

TForeignSaver::~TForeignSaver() {
  app_.SetOnIdle(nullptr);
}

void TForeignSaver::Effect(bool& done) {
  if (target_.Gone()) {
    // The host has destroyed its window, or the display has gone: nothing left to draw on.
    app_.Terminate();
    return;
  }
  const FieldSize size = target_.Size();
  if (size.W != animation_->Size().W || size.H != animation_->Size().H) {
    // The streaks carry on over a black picture of the new size.
    animation_->Resize(size);
    target_.Clear();
  }
  animation_->Frame(
      target_.Strokes(), [this] { target_.Present(); }, waitHooks_);
  done = false;
}
