#include "platform/foreign_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Xlib reports a bad window asynchronously through a process-wide handler; we only note it.
int gLastXError = 0;
int NoteXError(Display*, XErrorEvent* event) {
  gLastXError = event->error_code;
  return 0;
}

}  // namespace

struct ForeignWindow::Connection {
  Display* display = nullptr;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  ~Connection() {
    if (!display)
      return;
    if (gc)
      XFreeGC(display, gc);
    XCloseDisplay(display);
  }
};

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  if (text.empty() || text[0] == '-' || text[0] == '+')
    return std::nullopt;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.c_str() + (hex ? 2 : 0);
  if (*begin == '\0' || *begin == '-' || *begin == '+' || *begin == ' ')
    return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(begin, &end, hex ? 16 : 10);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
    return std::nullopt;
  return static_cast<unsigned long>(value);
}

ForeignWindow::ForeignWindow(std::unique_ptr<Connection> connection, unsigned long window)
    : connection_(std::move(connection)), window_(window) {}

ForeignWindow::~ForeignWindow() = default;

std::unique_ptr<ForeignWindow> ForeignWindow::Open(unsigned long window, std::string& error) {
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) {
    error = "cannot open the display";
    return nullptr;
  }
  XSetErrorHandler(NoteXError);
  Display* display = connection->display;
  if (window == 0)
    window = DefaultRootWindow(display);

  gLastXError = 0;
  XWindowAttributes attributes{};
  const Status ok = XGetWindowAttributes(display, window, &attributes);
  XSync(display, False);
  if (!ok || gLastXError != 0) {
    error = "no such window: 0x" + [&] {
      char buffer[32];
      snprintf(buffer, sizeof buffer, "%lx", window);
      return std::string(buffer);
    }();
    return nullptr;
  }
  Visual* visual = attributes.visual;
  if ((attributes.depth != 24 && attributes.depth != 32) || visual->c_class != TrueColor ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    error = "the window's visual is not 24-bit true colour";
    return nullptr;
  }
  connection->visual = visual;
  connection->depth = attributes.depth;
  connection->gc = XCreateGC(display, window, 0, nullptr);
  return std::unique_ptr<ForeignWindow>(new ForeignWindow(std::move(connection), window));
}

QSize ForeignWindow::Size() {
  gLastXError = 0;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection_->display, window_, &attributes) || gLastXError != 0) {
    return {};
  }
  return {attributes.width, attributes.height};
}

void ForeignWindow::Put(const QImage& image, const QRect& rect) {
  const QRect area = rect.intersected(image.rect());
  if (area.isEmpty())
    return;
  // The image's 32-bit pixels are the visual's own layout (blue in the lowest byte), so the
  // rows can be handed over as they are.
  XImage* ximage =
      XCreateImage(connection_->display, connection_->visual, connection_->depth, ZPixmap, 0,
                   nullptr, image.width(), image.height(), 32, image.bytesPerLine());
  if (!ximage)
    return;
  ximage->data = const_cast<char*>(reinterpret_cast<const char*>(image.constBits()));
  ximage->byte_order = LSBFirst;
  XPutImage(connection_->display, window_, connection_->gc, ximage, area.x(), area.y(), area.x(),
            area.y(), area.width(), area.height());
  ximage->data = nullptr;  // the image's memory stays the QImage's
  XDestroyImage(ximage);
  XFlush(connection_->display);
}
