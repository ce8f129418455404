// A window's picture on a Wayland compositor, sent in shared-memory buffers of our own on the
// toolkit's surface for the window, which the toolkit then neither paints nor fills.
//
// Why not the toolkit's buffers: it keeps no record of what changed since a buffer was last
// shown, so whenever the compositor still holds the last one (a pixman compositor always does)
// it copies that whole buffer into the next before painting, a full screen's copy every frame.
// Here each buffer keeps the region that changed since it was last brought up to date, and only
// that is copied into it; each commit damages only what changed since the previous commit.
//
// Nothing is committed before the compositor's first configure is acknowledged (the toolkit
// does that just before it reports the window exposed), and every configure after it gets the
// whole picture again at the window's size: a compositor may leave an output showing what was
// there (the desktop, a window's old size) until the client commits after its configure.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QWindow;
struct wl_buffer;
struct wl_compositor;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_surface;

class WaylandSurface : public QObject {
 public:
  // The picture the window shows, in device pixels; null: black all over.
  using Picture = std::function<const QImage*()>;
  // Called on each configure, once acknowledged, with the window's size in device pixels, before
  // the whole picture is sent again: the owner may make a picture of that size first.
  using Configured = std::function<void(QSize)>;

  // For a top-level widget on the Wayland platform; null on any other platform, or where the
  // compositor offers no shared memory.
  static std::unique_ptr<WaylandSurface> Open(QWidget* window, Picture picture,
                                              Configured configured = {});
  ~WaylandSurface() override;

  // Shows the changed boxes of the picture (device pixels; they may overlap). Called once a frame,
  // also with none (a black window): a configure's whole picture that found every buffer held
  // goes then. Before the first configure they are dropped: the configure sends everything.
  void Present(const std::vector<QRect>& boxes);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Buffer {
    wl_buffer* Handle = nullptr;
    uchar* Data = nullptr;
    size_t Bytes = 0;
    QSize Size;
    // Held by the compositor since it was last committed, until it says it is done with it.
    bool Busy = false;
    // A buffer of an old size, destroyed once the compositor lets go of it.
    bool Retired = false;
    // What the picture has changed since this buffer was last brought up to date.
    QRegion Stale;
  };

  WaylandSurface(QWindow* window, wl_display* display, Picture picture, Configured configured);
  bool Bind();
  // `changed`: what the picture changed, for every buffer; `damage`: what the compositor is told.
  void Commit(const QRegion& changed, const QRegion& damage);
  Buffer* FreeBuffer(QSize size, bool changes);
  Buffer* NewBuffer(QSize size);
  void Destroy(Buffer* buffer);
  void ReadEvents();
  void PutUnderlay(wl_surface* parent);
  void DropUnderlay();

 public:
  // The compositor is done with a buffer (its listener).
  static void Released(void* data, wl_buffer* buffer);

 private:
  QPointer<QWindow> window_;
  wl_display* display_;
  Picture picture_;
  Configured configured_;
  wl_event_queue* queue_ = nullptr;
  wl_display* displayOnQueue_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  // The toolkit's surface that our buffers go on, and the black pixel beneath it.
  wl_surface* parent_ = nullptr;
  wl_surface* underlay_ = nullptr;
  wl_subsurface* underlaySub_ = nullptr;
  wl_buffer* underlayBuffer_ = nullptr;
  bool everConfigured_ = false;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  // Changed since the last commit: the damage the next one sends.
  QRegion unsent_;
  // The whole surface is still to be sent after a configure (all its buffers may be held).
  bool wholeCommit_ = false;
};
