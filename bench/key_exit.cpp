// Ends a running saver with one key sent straight through XTEST and times its end from that key,
// for saver-cpu: the time is taken once this tool's own connection is up, so neither its start
// nor a key tool's count.
//
//   key_exit PID    sends "a" (press and release), waits for PID to end (30 s at most) and prints
//                   the milliseconds from the key's sending to that end, then the sending's time
//                   in nanoseconds of CLOCK_REALTIME (frame_watch's clock); exits 1 when it did
//                   not end in time
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long long RealtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_exit PID\n");
    return 2;
  }
  // Readable once the process has ended, whoever its parent is.
  const int process = int(syscall(SYS_pidfd_open, std::atoi(argv[1]), 0));
  Display* display = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (process < 0 || !display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "key_exit: no such process, no display or no XTEST\n");
    return 2;
  }
  const KeyCode key = XKeysymToKeycode(display, XK_a);
  XSync(display, False);
  const long long sentRealtime = RealtimeNs();
  const double sent = NowMs();
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XFlush(display);
  pollfd ended{process, POLLIN, 0};
  if (poll(&ended, 1, 30000) != 1) {
    std::fprintf(stderr, "key_exit: the process did not end within 30 s\n");
    return 1;
  }
  std::printf("%.3f %lld\n", NowMs() - sent, sentRealtime);
  return 0;
}
