// Watches a window from outside and says when something draws on it, so the running-saver
// benchmark can time frames of any program, whatever way it draws (shared-memory images,
// PolySegment, a toolkit's repaints): the X server's Damage extension sees them all.
//
//   frame_watch [--gap MS] root         the root window (a hack or saver started with -root)
//   frame_watch [--gap MS] id WINDOW    an existing window
//   frame_watch [--gap MS] name NAME    the first top-level window named NAME that maps
//
// Lines on standard output, each time T in nanoseconds of CLOCK_REALTIME (the clock of
// `date +%s%N` and of bash's EPOCHREALTIME), so a script can set them against its own launches:
//   ready      the watch is in place; start the program
//   map T      the named window was mapped
//   clear T    the whole window was painted at once (its background, a toolkit's first paint)
//   frame T    drawing after at least MS milliseconds (default 5) without any: one frame
//   gone T     the watched window was unmapped or destroyed
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void Say(const char* what, long long ns) {
  std::printf("%s %lld\n", what, ns);
  std::fflush(stdout);
}

// A window may be gone before we get to ask about it; that is no reason to stop watching.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

std::string NameOf(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data && type == utf8) {
    name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data)
    XFree(data);
  if (!name.empty())
    return name;
  char* plain = nullptr;
  if (XFetchName(display, window, &plain) && plain) {
    name = plain;
    XFree(plain);
  }
  return name;
}

class TWatch {
 public:
  TWatch(Display* display, long long gapNs) : display_(display), gapNs_(gapNs) {}

  bool Start(int argc, char** argv) {
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &errorBase)) {
      std::fprintf(stderr, "frame_watch: the X server has no Damage extension\n");
      return false;
    }
    int major = 1;
    int minor = 1;
    XDamageQueryVersion(display_, &major, &minor);
    const Window root = DefaultRootWindow(display_);
    if (argc == 1 && std::strcmp(argv[0], "root") == 0) {
      Watch(root);
    } else if (argc == 2 && std::strcmp(argv[0], "id") == 0) {
      const Window window = std::strtoul(argv[1], nullptr, 0);
      XSelectInput(display_, window, StructureNotifyMask);
      Watch(window);
    } else if (argc == 2 && std::strcmp(argv[0], "name") == 0) {
      wanted_ = argv[1];
      // A damage object on every new top-level from its creation on, so that no drawing between
      // the map and our noticing it goes unseen; the ones with another name are let go at map.
      XSelectInput(display_, root, SubstructureNotifyMask);
      // A program that draws in the same breath as it makes and maps its window is done before
      // we hear of the window: the root's damage, which covers its children, sees that first
      // drawing (nothing else draws on the benchmark's display).
      rootDamage_ = XDamageCreate(display_, root, XDamageReportRawRectangles);
    } else {
      return false;
    }
    XSync(display_, False);
    Say("ready", NowNs());
    return true;
  }

  [[noreturn]] void Run() {
    for (;;) {
      XEvent event;
      XNextEvent(display_, &event);
      const long long now = NowNs();
      if (event.type == damageEvent_ + XDamageNotify)
        OnDamage(reinterpret_cast<XDamageNotifyEvent&>(event), now);
      else if (event.type == CreateNotify && !wanted_.empty() && target_ == None)
        Candidate(event.xcreatewindow.window);
      else if (event.type == MapNotify && target_ == None)
        Mapped(event.xmap.window, now);
      else if (event.type == PropertyNotify && target_ == None)
        Check(event.xproperty.window, now);
      else if ((event.type == UnmapNotify && event.xunmap.window == target_) ||
               (event.type == DestroyNotify && event.xdestroywindow.window == target_))
        Gone(now);
      else if (event.type == DestroyNotify)
        Forget(event.xdestroywindow.window);
    }
  }

 private:
  void Watch(Window window) {
    target_ = window;
    Track(window, XDamageReportRawRectangles);
  }

  void Candidate(Window window) { Track(window, XDamageReportRawRectangles); }

  void Track(Window window, int level) {
    damages_[window] = XDamageCreate(display_, window, level);
    // Asked after the damage object is made, the state is the one it was made in: only a window
    // already viewable then starts with a report of its whole visible part.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable)
      opening_.insert(damages_[window]);
  }

  void Mapped(Window window, long long now) {
    mapped_ = true;
    Check(window, now);
  }

  void Check(Window window, long long now) {
    if (damages_.find(window) == damages_.end())
      return;
    if (NameOf(display_, window) != wanted_) {
      // The toolkit may name its window only after mapping it.
      XSelectInput(display_, window, PropertyChangeMask);
      return;
    }
    target_ = window;
    XSelectInput(display_, window, StructureNotifyMask);
    for (auto it = damages_.begin(); it != damages_.end();) {
      if (it->first != window) {
        XDamageDestroy(display_, it->second);
        it = damages_.erase(it);
      } else {
        ++it;
      }
    }
    XFlush(display_);
    Say("map", now);
  }

  void Forget(Window window) {
    // The server frees a window's damage object with the window.
    damages_.erase(window);
  }

  void Gone(long long now) {
    Say("gone", now);
    std::exit(0);
  }

  void OnDamage(const XDamageNotifyEvent& event, long long now) {
    // Each bounding-box report covers what was drawn since the last one, so emptying the damage
    // every time makes every later drawing report again, with its own box.
    XDamageSubtract(display_, event.damage, None, None);
    XFlush(display_);
    const bool whole = event.area.x <= 0 && event.area.y <= 0 &&
                       event.area.x + event.area.width >= event.geometry.width &&
                       event.area.y + event.area.height >= event.geometry.height;
    if (event.damage == rootDamage_) {
      // Until the first frame only: drawing once a window has mapped, not a whole window's
      // background.
      if (!mapped_ || whole || WholeWindow(event.area))
        return;
      Say("frame", now);
      lastDrawing_ = now;
      XDamageDestroy(display_, rootDamage_);
      rootDamage_ = None;
      return;
    }
    if (event.drawable != target_)
      return;
    if (whole && opening_.erase(event.damage)) {
      // A new damage object starts with the window's whole visible part: nothing was drawn.
      return;
    }
    if (whole) {
      Say("clear", now);
      return;
    }
    if (lastDrawing_ == 0 || now - lastDrawing_ > gapNs_)
      Say("frame", now);
    lastDrawing_ = now;
    if (!settled_)
      Settle();
  }

  // A map's background painting: an area that is exactly one of the new windows'.
  bool WholeWindow(const XRectangle& area) {
    for (const auto& [window, damage] : damages_) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display_, window, &a) && a.x == area.x && a.y == area.y &&
          a.width == area.width && a.height == area.height)
        return true;
    }
    return false;
  }

  // Until the first frame every rectangle is reported on its own, so that strokes drawn right
  // after the map are not lost in the bounding box of the background's painting. After it, one
  // report per frame is enough, and costs the server far fewer events than a rectangle each.
  void Settle() {
    settled_ = true;
    XDamageDestroy(display_, damages_[target_]);
    Track(target_, XDamageReportBoundingBox);
  }

  Display* display_;
  long long gapNs_;
  int damageEvent_ = 0;
  std::string wanted_;
  Window target_ = None;
  std::map<Window, Damage> damages_;
  long long lastDrawing_ = 0;
  bool settled_ = false;
  Damage rootDamage_ = None;  // "name": the root's, until the first frame
  bool mapped_ = false;       // "name": a new top-level has mapped
  std::set<Damage> opening_;  // made, and their first report not yet seen
};

}  // namespace

int main(int argc, char** argv) {
  long long gapNs = 5'000'000;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--gap") == 0) {
    gapNs = static_cast<long long>(std::atof(argv[2]) * 1e6);
    first = 3;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "frame_watch: cannot open display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  TWatch watch(display, gapNs);
  if (!watch.Start(argc - first, argv + first)) {
    std::fprintf(stderr, "usage: frame_watch [--gap MS] root | id WINDOW | name NAME\n");
    return 2;
  }
  watch.Run();
}
