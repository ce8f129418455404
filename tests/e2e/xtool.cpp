// Small X11 helper for the end-to-end tests, doing what a window manager or a host would:
//   xtool close WINDOW       ask a window to close (WM_DELETE_WINDOW), as a title bar's X does
//   xtool window W H NAME    create and map a window, print its id, live until killed
//   xtool input-only W H     the same with an InputOnly window, which nothing can be drawn in
//   xtool cursor             print "hidden" when the pointer's cursor image is blank, else "shown"
//   xtool grab               take the keyboard and pointer grabs, print "grabbed", hold them
//                            until killed
//   xtool cover              map a white window over the whole screen that no window manager
//                            handles (as a notification or an on-screen display is), then unmap it
//   xtool popup X Y W H      map a white window there that no window manager handles (a menu's, a
//                            tooltip's or a notification's), print "mapped", live until killed
//   xtool signal-at MS SIGNAL SECONDS PROGRAM [ARGS...]
//                            run PROGRAM, send it SIGNAL (a number) MS milliseconds after it
//                            catches that signal (the program's first act after its exec), as a
//                            host that changes its mind at once would, and print how it ended
//                            ("exit N", "signal N"), or "running" if it is still there SECONDS
//                            after the signal (it is then killed)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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

int Popup(Display* display, int x, int y, int width, int height) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display, screen);
  attributes.event_mask = ButtonPressMask | PointerMotionMask;
  Window window = XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(display, window);
  XSync(display, False);
  std::printf("mapped\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

// The process has a handler for `signal`: its SigCgt mask in /proc has the bit.
bool Catches(pid_t pid, int signal) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* status = std::fopen(path, "r");
  if (!status)
    return false;
  char line[256];
  unsigned long long caught = 0;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "SigCgt: %llx", &caught) == 1)
      break;
  }
  std::fclose(status);
  return (caught >> (signal - 1)) & 1;
}

int SignalAt(double ms, int signal, int seconds, char** program) {
  // The pipe closes when the exec succeeds: that is the moment the delay counts from.
  int exec[2];
  if (pipe2(exec, O_CLOEXEC) != 0)
    return 2;
  const pid_t pid = fork();
  if (pid < 0)
    return 2;
  if (pid == 0) {
    close(exec[0]);
    execv(program[0], program);
    _exit(127);
  }
  close(exec[1]);
  char byte;
  while (read(exec[0], &byte, 1) < 0) {
  }
  // Until then the signal's default action ends the program, whatever it does: only the
  // dynamic loader's time comes before, which no program can catch signals in.
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  const time_t giveUp = at.tv_sec + seconds;
  while (!Catches(pid, signal)) {
    clock_gettime(CLOCK_MONOTONIC, &at);
    if (at.tv_sec > giveUp || waitpid(pid, nullptr, WNOHANG) != 0) {
      std::printf("never caught\n");
      return 0;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &at);
  const long long ns = at.tv_nsec + static_cast<long long>(ms * 1e6);
  at.tv_sec += ns / 1000000000;
  at.tv_nsec = ns % 1000000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
  kill(pid, signal);
  pollfd ended{static_cast<int>(syscall(SYS_pidfd_open, pid, 0)), POLLIN, 0};
  if (ended.fd < 0 || poll(&ended, 1, seconds * 1000) <= 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::printf("running\n");
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status))
    std::printf("signal %d\n", WTERMSIG(status));
  else
    std::printf("exit %d\n", WEXITSTATUS(status));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // No display of ours for the program to inherit.
  if (argc >= 6 && std::strcmp(argv[1], "signal-at") == 0)
    return SignalAt(std::atof(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv + 5);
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
  if (argc == 6 && std::strcmp(argv[1], "popup") == 0)
    return Popup(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                 std::atoi(argv[5]));
  std::fprintf(stderr,
               "usage: xtool close WINDOW | xtool window W H NAME | xtool input-only W H | "
               "xtool cursor | xtool grab | xtool cover | xtool popup X Y W H | "
               "xtool signal-at MS SIGNAL SECONDS PROGRAM [ARGS...]\n");
  return 2;
}
