#include "platform/foreign_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Xlib reports a bad window asynchronously through a process-wide handler; we only note it.
int gLastXError = 0;
int NoteXError(Display*, XErrorEvent* event) {
  gLastXError = event->error_code;
  return 0;
}

}  // namespace

// One shared-memory image: the server's attachment and the header XShmPutImage reads it by.
// The QImage over the memory holds it too, and marks it released when it lets go of the memory.
struct ForeignWindow::Segment {
  XShmSegmentInfo info{};
  XImage* header = nullptr;
  bool released = false;
};

struct ForeignWindow::Connection {
  Display* display = nullptr;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  bool shm = false;
  std::vector<std::shared_ptr<Segment>> segments;

  void Detach(Segment& segment) {
    XShmDetach(display, &segment.info);
    segment.header->data = nullptr;    // the memory is the image's
    segment.header->obdata = nullptr;  // and the info is the segment's
    XDestroyImage(segment.header);
    segment.header = nullptr;
  }

  // Lets the server go of the memory of images that are gone.
  void DropReleased() {
    std::erase_if(segments, [this](const std::shared_ptr<Segment>& segment) {
      if (!segment->released)
        return false;
      Detach(*segment);
      return true;
    });
  }

  Segment* Find(const QImage& image) {
    for (const auto& segment : segments) {
      if (!segment->released &&
          static_cast<const void*>(segment->info.shmaddr) == image.constBits() &&
          segment->header->width == image.width() && segment->header->height == image.height())
        return segment.get();
    }
    return nullptr;
  }

  ~Connection() {
    if (!display)
      return;
    for (const auto& segment : segments)
      Detach(*segment);
    if (gc)
      XFreeGC(display, gc);
    XCloseDisplay(display);
  }
};

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = text.substr(hex ? 2 : 0);
  // Only digits: strtoull alone would also take leading white space (a tab, a newline) and a sign.
  const auto isDigit = [hex](unsigned char c) { return hex ? std::isxdigit(c) : std::isdigit(c); };
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
    return std::nullopt;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  if (errno != 0 || value > 0xFFFFFFFFull)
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
  XGCValues values{};
  values.graphics_exposures = False;
  connection->gc = XCreateGC(display, window, GCGraphicsExposures, &values);
  connection->shm = XShmQueryExtension(display);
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

QImage ForeignWindow::SharedImage(QSize size) {
  Connection& c = *connection_;
  c.DropReleased();
  if (!c.shm || size.isEmpty())
    return {};
  auto segment = std::make_shared<Segment>();
  XImage* header = XShmCreateImage(c.display, c.visual, c.depth, ZPixmap, nullptr, &segment->info,
                                   size.width(), size.height());
  // The rows must be laid out as a QImage's of that width, blue in the lowest byte.
  if (!header || header->bits_per_pixel != 32 || header->bytes_per_line != size.width() * 4 ||
      header->byte_order != LSBFirst) {
    if (header)
      XDestroyImage(header);
    return {};
  }
  const size_t bytes = size_t(header->bytes_per_line) * size_t(size.height());
  segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment->info.shmid < 0) {
    XDestroyImage(header);
    return {};
  }
  void* memory = shmat(segment->info.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(segment->info.shmid, IPC_RMID, nullptr);
    XDestroyImage(header);
    return {};
  }
  segment->info.shmaddr = header->data = static_cast<char*>(memory);
  segment->info.readOnly = True;
  segment->header = header;

  gLastXError = 0;
  const bool attached = XShmAttach(c.display, &segment->info);
  XSync(c.display, False);
  // Marked for removal now, the segment goes away with its last user, even if we crash.
  shmctl(segment->info.shmid, IPC_RMID, nullptr);
  if (!attached || gLastXError != 0) {
    // A display on another machine has the extension but cannot reach our memory.
    c.shm = false;
    header->data = nullptr;
    header->obdata = nullptr;
    XDestroyImage(header);
    shmdt(memory);
    return {};
  }
  c.segments.push_back(segment);

  auto* holder = new std::shared_ptr<Segment>(segment);
  QImage image(
      static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
      QImage::Format_RGB32,
      [](void* info) {
        auto* held = static_cast<std::shared_ptr<Segment>*>(info);
        (*held)->released = true;
        shmdt((*held)->info.shmaddr);
        delete held;
      },
      holder);
  image.fill(0xFF000000);
  return image;
}

void ForeignWindow::Put(const QImage& image, const QRect& rect) {
  Put(image, std::span<const QRect>(&rect, 1));
}

void ForeignWindow::Put(const QImage& image, std::span<const QRect> rects) {
  Segment* segment = connection_->Find(image);
  for (const QRect& rect : rects)
    PutOne(image, rect, segment);
  XFlush(connection_->display);
}

void ForeignWindow::PutOne(const QImage& image, const QRect& rect, Segment* segment) {
  const QRect area = rect.intersected(image.rect());
  if (area.isEmpty())
    return;
  Display* display = connection_->display;
  if (segment) {
    XShmPutImage(display, window_, connection_->gc, segment->header, area.x(), area.y(), area.x(),
                 area.y(), area.width(), area.height(), False);
    return;
  }
  // The image's 32-bit pixels are the visual's own layout (blue in the lowest byte), so the
  // rows can be handed over as they are.
  XImage* ximage = XCreateImage(display, connection_->visual, connection_->depth, ZPixmap, 0,
                                nullptr, image.width(), image.height(), 32, image.bytesPerLine());
  if (!ximage)
    return;
  ximage->data = const_cast<char*>(reinterpret_cast<const char*>(image.constBits()));
  ximage->byte_order = LSBFirst;
  XPutImage(display, window_, connection_->gc, ximage, area.x(), area.y(), area.x(), area.y(),
            area.width(), area.height());
  ximage->data = nullptr;  // the image's memory stays the QImage's
  XDestroyImage(ximage);
}
