#include "platform/qt/wayland_surface.h"

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Two buffers are what a compositor that holds the shown one needs; a third covers one that is
// slow to let go of the older. With all of them held a frame is not committed: its damage goes
// with the next one.
constexpr size_t kMostBuffers = 3;

void* NativeResource(const char* name, QWindow* window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native)
    return nullptr;
  return window ? native->nativeResourceForWindow(name, window)
                : native->nativeResourceForIntegration(name);
}

struct Globals {
  wl_shm* Shm = nullptr;
  wl_compositor* Compositor = nullptr;
  wl_subcompositor* Subcompositor = nullptr;
};

template <typename T>
void BindOnce(T*& global, wl_registry* registry, uint32_t name, const wl_interface& interface) {
  if (!global)
    global = static_cast<T*>(wl_registry_bind(registry, name, &interface, 1));
}

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0)
    BindOnce(globals->Shm, registry, name, wl_shm_interface);
  else if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    BindOnce(globals->Compositor, registry, name, wl_compositor_interface);
  else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
    BindOnce(globals->Subcompositor, registry, name, wl_subcompositor_interface);
}
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{Global, GlobalRemoved};

QSize DeviceSize(QWindow* window) {
  const qreal ratio = window->devicePixelRatio();
  return {int(std::lround(window->width() * ratio)), int(std::lround(window->height() * ratio))};
}

}  // namespace

const wl_buffer_listener kBufferListener{WaylandSurface::Released};

std::unique_ptr<WaylandSurface> WaylandSurface::Open(QWidget* window, Picture picture,
                                                     Configured configured) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    return nullptr;
  window->winId();  // the platform window, whose events we watch from now on
  auto* display = static_cast<wl_display*>(NativeResource("wl_display", nullptr));
  if (!display || !window->windowHandle())
    return nullptr;
  std::unique_ptr<WaylandSurface> surface(new WaylandSurface(
      window->windowHandle(), display, std::move(picture), std::move(configured)));
  if (!surface->Bind())
    return nullptr;
  return surface;
}

WaylandSurface::WaylandSurface(QWindow* window, wl_display* display, Picture picture,
                               Configured configured)
    : window_(window),
      display_(display),
      picture_(std::move(picture)),
      configured_(std::move(configured)) {}

// Our objects answer on a queue of our own, so that the toolkit's dispatching never runs our
// handlers and ours never runs the toolkit's.
bool WaylandSurface::Bind() {
  queue_ = wl_display_create_queue(display_);
  if (!queue_)
    return false;
  displayOnQueue_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (!displayOnQueue_)
    return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(displayOnQueue_), queue_);
  registry_ = wl_display_get_registry(displayOnQueue_);
  if (!registry_)
    return false;
  Globals globals;
  wl_registry_add_listener(registry_, &kRegistryListener, &globals);
  const bool answered = wl_display_roundtrip_queue(display_, queue_) >= 0;
  shm_ = globals.Shm;
  compositor_ = globals.Compositor;
  subcompositor_ = globals.Subcompositor;
  if (!answered || !shm_)
    return false;
  window_->installEventFilter(this);
  return true;
}

WaylandSurface::~WaylandSurface() {
  if (window_)
    window_->removeEventFilter(this);
  DropUnderlay();
  if (underlayBuffer_)
    wl_buffer_destroy(underlayBuffer_);
  if (subcompositor_)
    wl_subcompositor_destroy(subcompositor_);
  if (compositor_)
    wl_compositor_destroy(compositor_);
  for (auto& buffer : buffers_) {
    wl_buffer_destroy(buffer->Handle);
    munmap(buffer->Data, buffer->Bytes);
  }
  if (shm_)
    wl_shm_destroy(shm_);
  if (registry_)
    wl_registry_destroy(registry_);
  if (displayOnQueue_)
    wl_proxy_wrapper_destroy(displayOnQueue_);
  if (queue_) {
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
  }
}

bool WaylandSurface::eventFilter(QObject* watched, QEvent* event) {
  // The toolkit lets go of the surface when the window hides; the next show brings a new one.
  if (watched == window_ && event->type() == QEvent::Hide)
    DropUnderlay();
  if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
    everConfigured_ = true;
    const QSize size = DeviceSize(window_);
    if (configured_)
      configured_(size);
    wholeCommit_ = true;
    Commit({}, {});
  }
  return QObject::eventFilter(watched, event);
}

void WaylandSurface::Present(const std::vector<QRect>& boxes) {
  if (!everConfigured_ || (boxes.empty() && !wholeCommit_))
    return;
  QRegion changed;
  for (const QRect& box : boxes)
    changed += box;
  Commit(changed, changed);
}

void WaylandSurface::Commit(const QRegion& changed, const QRegion& damage) {
  wl_display_dispatch_queue_pending(display_, queue_);
  for (auto& buffer : buffers_)
    buffer->Stale += changed;
  unsent_ += damage;

  // The toolkit makes a new surface each time the window is shown.
  auto* surface = static_cast<wl_surface*>(NativeResource("surface", window_));
  if (!surface)
    return;
  if (surface != parent_)
    PutUnderlay(surface);
  const QImage* image = picture_();
  const QSize size = image ? image->size() : DeviceSize(window_);
  if (size.isEmpty())
    return;
  if (wholeCommit_)
    unsent_ = QRect(QPoint(0, 0), size);
  Buffer* buffer = FreeBuffer(size, image != nullptr);
  if (!buffer) {
    ReadEvents();
    buffer = FreeBuffer(size, image != nullptr);
  }
  if (!buffer)
    return;

  if (image) {
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    for (const QRect& rect : buffer->Stale & image->rect()) {
      const size_t bytes = size_t(rect.width()) * 4;
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        std::memcpy(buffer->Data + y * rowBytes + rect.left() * 4,
                    image->constScanLine(y) + rect.left() * 4, bytes);
      }
    }
  }
  buffer->Stale = QRegion();

  wl_surface_attach(surface, buffer->Handle, 0, 0);
  const bool inBufferPixels = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
                              WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  if (inBufferPixels) {
    for (const QRect& rect : unsent_)
      wl_surface_damage_buffer(surface, rect.x(), rect.y(), rect.width(), rect.height());
  } else {
    // Damage in surface pixels would have to follow the buffer's scale: all of it is as true.
    wl_surface_damage(surface, 0, 0, std::numeric_limits<int32_t>::max(),
                      std::numeric_limits<int32_t>::max());
  }
  wl_surface_commit(surface);
  wl_display_flush(display_);
  buffer->Busy = true;
  unsent_ = QRegion();
  wholeCommit_ = false;
}

// A buffer of `size` that the compositor is not reading: one that it has let go of, or a new one.
// A black picture never changes, so its one buffer may go again while the compositor holds it.
WaylandSurface::Buffer* WaylandSurface::FreeBuffer(QSize size, bool changes) {
  std::erase_if(buffers_, [this, size](const std::unique_ptr<Buffer>& buffer) {
    // A buffer retired at an earlier size goes once the compositor lets go of it, even if the
    // size has come back to its own.
    if (buffer->Size == size && !buffer->Retired)
      return false;
    if (buffer->Busy) {
      buffer->Retired = true;
      return false;
    }
    Destroy(buffer.get());
    return true;
  });
  size_t live = 0;
  for (auto& buffer : buffers_) {
    if (buffer->Retired)
      continue;
    ++live;
    if (!buffer->Busy || !changes)
      return buffer.get();
  }
  return live < kMostBuffers ? NewBuffer(size) : nullptr;
}

WaylandSurface::Buffer* WaylandSurface::NewBuffer(QSize size) {
  const int stride = size.width() * 4;
  const size_t bytes = size_t(stride) * size_t(size.height());
  const int fd = memfd_create("quorix-picture", MFD_CLOEXEC);
  if (fd < 0)
    return nullptr;
  void* data = MAP_FAILED;
  if (ftruncate(fd, off_t(bytes)) == 0)
    data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(bytes));
  wl_buffer* handle = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                                WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);

  auto buffer = std::make_unique<Buffer>();
  buffer->Handle = handle;
  buffer->Data = static_cast<uchar*>(data);
  buffer->Bytes = bytes;
  buffer->Size = size;
  // A new file is all zeros, which is black; what the picture holds beyond that is copied in.
  buffer->Stale = QRect(QPoint(0, 0), size);
  wl_buffer_add_listener(handle, &kBufferListener, buffer.get());
  buffers_.push_back(std::move(buffer));
  return buffers_.back().get();
}

void WaylandSurface::Destroy(Buffer* buffer) {
  wl_buffer_destroy(buffer->Handle);
  munmap(buffer->Data, buffer->Bytes);
}

void WaylandSurface::Released(void* data, wl_buffer* /*handle*/) {
  static_cast<Buffer*>(data)->Busy = false;
}

// The toolkit reads the connection when its own loop runs; when every buffer is still held,
// a release may be waiting unread, so read what is there without waiting.
void WaylandSurface::ReadEvents() {
  while (wl_display_prepare_read_queue(display_, queue_) != 0) {
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
      return;
  }
  pollfd descriptor{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&descriptor, 1, 0) > 0)
    wl_display_read_events(display_);
  else
    wl_display_cancel_read(display_);
  wl_display_dispatch_queue_pending(display_, queue_);
}

// sway hands a full-screen surface straight to the output while it is the output's only surface,
// and when it stops doing so (as it does now and then, the more so with two outputs) it goes on
// drawing into output buffers that only our damage has touched since, so a strip of the desktop
// can stay for seconds. A one-pixel black surface beneath ours, hidden by it, makes the output
// composite every frame with its own damage tracking.
void WaylandSurface::PutUnderlay(wl_surface* parent) {
  DropUnderlay();
  parent_ = parent;
  if (!compositor_ || !subcompositor_)
    return;
  if (!underlayBuffer_) {
    const int fd = memfd_create("quorix-underlay", MFD_CLOEXEC);
    if (fd < 0)
      return;
    if (ftruncate(fd, 4) == 0) {
      wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, 4);
      underlayBuffer_ = wl_shm_pool_create_buffer(pool, 0, 1, 1, 4, WL_SHM_FORMAT_XRGB8888);
      wl_shm_pool_destroy(pool);
    }
    close(fd);
    if (!underlayBuffer_)
      return;
  }
  underlay_ = wl_compositor_create_surface(compositor_);
  underlaySub_ = wl_subcompositor_get_subsurface(subcompositor_, underlay_, parent);
  wl_subsurface_place_below(underlaySub_, parent);
  wl_surface_attach(underlay_, underlayBuffer_, 0, 0);
  wl_surface_damage(underlay_, 0, 0, 1, 1);
  // A subsurface's state takes effect with its parent's next commit, which follows.
  wl_surface_commit(underlay_);
}

void WaylandSurface::DropUnderlay() {
  if (underlaySub_)
    wl_subsurface_destroy(underlaySub_);
  if (underlay_)
    wl_surface_destroy(underlay_);
  underlaySub_ = nullptr;
  underlay_ = nullptr;
  parent_ = nullptr;
}
