// Small X11 helper for the end-to-end tests, doing what a window manager or a host would:
//   xtool close WINDOW       ask a window to close (WM_DELETE_WINDOW), as a title bar's X does
//   xtool window W H NAME    create and map a window, print its id, live until killed
//   xtool input-only W H     the same with an InputOnly window, which nothing can be drawn in
//   xtool cursor             print "hidden" when the pointer's cursor image is blank, else "shown"
//   xtool grab               take the keyboard and pointer grabs, print "grabbed", hold them
//                            until killed
//   xtool cover              map a white window over the whole screen that no window manager
//                            handles (as a notification or an on-screen display is), then unmap it
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Close(Display* display, Window window) {
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

int CreateWindow(Display* display, int width, int height, const char* name, bool inputOnly) {
  const int screen = DefaultScreen(display);
  Window window =
      inputOnly ? XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, 0,
                                InputOnly, CopyFromParent, 0, nullptr)
                : XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, name);
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("0x%lx\n", static_cast<unsigned long>(window));
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

// What the screen shows at the pointer: a cursor whose every pixel is transparent is hidden.
int CursorShown(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "xtool: no XFixes\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image)
    return 2;
  bool blank = true;
  for (int i = 0; i < int(image->width) * int(image->height); ++i) {
    if ((image->pixels[i] >> 24) & 0xFF)
      blank = false;
  }
  XFree(image);
  std::printf("%s\n", blank ? "hidden" : "shown");
  return 0;
}

int Grab(Display* display) {
  const Window root = DefaultRootWindow(display);
  if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) !=
          GrabSuccess ||
      XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                   CurrentTime) != GrabSuccess) {
    std::fprintf(stderr, "xtool: grab refused\n");
    return 1;
  }
  std::printf("grabbed\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

int Cover(Display* display) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display, screen);
  Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, DisplayWidth(display, screen),
                    DisplayHeight(display, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);
  XSync(display, False);
  XUnmapWindow(display, window);
  XSync(display, False);
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xtool: cannot open display\n");
    return 2;
  }
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    return Close(display, std::strtoul(argv[2], nullptr, 0));
  }
  if (argc == 5 && std::strcmp(argv[1], "window") == 0) {
    return CreateWindow(display, std::atoi(argv[2]), std::atoi(argv[3]), argv[4], false);
  }
  if (argc == 4 && std::strcmp(argv[1], "input-only") == 0)
    return CreateWindow(display, std::atoi(argv[2]), std::atoi(argv[3]), "input-only", true);
  if (argc == 2 && std::strcmp(argv[1], "cursor") == 0)
    return CursorShown(display);
  if (argc == 2 && std::strcmp(argv[1], "grab") == 0)
    return Grab(display);
  if (argc == 2 && std::strcmp(argv[1], "cover") == 0)
    return Cover(display);
  std::fprintf(stderr,
               "usage: xtool close WINDOW | xtool window W H NAME | xtool input-only W H | "
               "xtool cursor | xtool grab | xtool cover\n");
  return 2;
}
