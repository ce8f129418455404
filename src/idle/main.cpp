// quorix-idle [--lock-after TIME --lock COMMAND] TIME: starts `quorix /s` once the user has been
// idle for TIME, and again after each later idle period, on GNOME, on Wayland compositors with an
// idle notifier, and on X.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "idle/ext_idle.h"
#include "idle/gnome_delay.h"
#include "idle/idle_host.h"
#include "idle/idle_time.h"
#include "idle/inhibitors.h"
#include "idle/mutter_idle.h"
#include "idle/x_idle.h"

using namespace quorix::idle;

namespace {

constexpr const char* kUsage =
    "usage: quorix-idle [--lock-after TIME --lock COMMAND] TIME (TIME: 300, 90s, 5m, 1h)";

int Usage(const char* why) {
  std::fprintf(stderr, "quorix-idle: %s\n%s\n", why, kUsage);
  return 1;
}

// The saver beside this program, as installed together; else the one on PATH.
std::string SaverBesideUs() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0)
    return {};
  std::string path(self, size_t(n));
  path = path.substr(0, path.rfind('/') + 1) + "quorix";
  return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// One host a session: an autostart entry and the user unit both taken would otherwise start two,
// and only one can keep the session's inhibitors. The lock lives in the private runtime folder;
// without one there is no lock.
bool AnotherHostRuns() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (!runtime || runtime[0] != '/' || stat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != getuid() || (st.st_mode & 077) != 0)
    return false;
  std::string path = std::string(runtime) + "/quorix-idle.lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  // Held for as long as this process lives.
  return flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

int MsUntil(uint64_t usec) {
  if (usec == UINT64_MAX)
    return -1;
  const int64_t now = MonotonicMs();
  return int(std::clamp<int64_t>(int64_t(usec / 1000) - now + 1, 0, INT_MAX));
}

int EarlierOf(int a, int b) {
  if (a < 0)
    return b;
  if (b < 0)
    return a;
  return std::min(a, b);
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  bool haveLock = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--lock-after" || arg == "--lock") {
      if (i + 1 >= argc)
        return Usage("a value is missing after an option");
      if (arg == "--lock") {
        options.lockCommand = argv[++i];
        haveLock = true;
        continue;
      }
      auto ms = ParseIdleTime(argv[++i]);
      if (!ms)
        return Usage("not an idle time after --lock-after");
      options.lockMs = *ms;
    } else if (arg == "-h" || arg == "--help") {
      std::printf("%s\n", kUsage);
      return 0;
    } else if (options.saverMs == 0) {
      auto ms = ParseIdleTime(arg);
      if (!ms)
        return Usage("not an idle time");
      options.saverMs = *ms;
    } else {
      return Usage("one idle time only");
    }
  }
  if (options.saverMs == 0)
    return Usage("the idle time is missing");
  if ((options.lockMs != 0) != haveLock)
    return Usage("--lock-after and --lock go together");
  if (haveLock && options.lockCommand.empty())
    return Usage("the lock command is empty");
  options.saverPath = SaverBesideUs();
  if (AnotherHostRuns()) {
    std::fprintf(stderr, "quorix-idle: another quorix-idle runs in this session\n");
    return 0;
  }

  // Signals come as reads, so that the loop sleeps in one poll.
  sigset_t handled;
  sigemptyset(&handled);
  for (int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
    sigaddset(&handled, s);
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const int signals = signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);

  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0)
    bus = nullptr;
  Inhibitors inhibitors(bus);
  IdleHost host(options, [&inhibitors] { return inhibitors.Any(); });

  std::vector<uint32_t> stages = {options.saverMs};
  if (options.lockMs)
    stages.push_back(options.saverMs + options.lockMs);
  std::unique_ptr<IdleSource> source = MakeExtIdle(stages, host);
  if (!source)
    source = MakeMutterIdle(bus, stages, host);
  if (source && source->Fd() < 0) {
    // GNOME blanks and locks by itself after its own idle-delay; a saver started under that
    // shield needs two inputs to go, so say once when it comes first.
    auto delay = GnomeIdleDelay();
    if (delay && *delay != 0 && uint64_t(*delay) * 1000 <= options.saverMs)
      std::fprintf(
          stderr,
          "quorix-idle: GNOME blanks the screen after %u s idle, no later than the saver's "
          "%u s: set Settings > Power > Screen Blank longer (or "
          "`gsettings set org.gnome.desktop.session idle-delay 0`)\n",
          *delay, options.saverMs / 1000);
  }
  if (!source)
    source = MakeXIdle(stages, host);
  if (!source) {
    std::fprintf(stderr,
                 "quorix-idle: no idle time to watch: no Wayland idle protocol, no GNOME idle "
                 "monitor on the session bus, no X display with the screen-saver extension\n");
    return 1;
  }

  // A bus that goes away (the session's end, mostly) is no longer polled; the inhibitors' calls
  // on it then fail at once, as where there is none.
  const bool busServesSource = source->Fd() < 0;
  bool busAlive = bus != nullptr;
  for (;;) {
    if (busAlive) {
      int r;
      while ((r = sd_bus_process(bus, nullptr)) > 0) {
      }
      if (r < 0) {
        if (busServesSource)
          break;
        busAlive = false;
      }
    }
    source->BeforePoll();
    pollfd fds[3] = {{signals, POLLIN, 0}, {source->Fd(), POLLIN, 0}, {-1, 0, 0}};
    int timeout = EarlierOf(source->TimeoutMs(), host.TimeoutMs());
    if (busAlive) {
      fds[2].fd = sd_bus_get_fd(bus);
      fds[2].events = short(sd_bus_get_events(bus));
      uint64_t usec = UINT64_MAX;
      if (sd_bus_get_timeout(bus, &usec) >= 0)
        timeout = EarlierOf(timeout, MsUntil(usec));
    }
    if (poll(fds, 3, timeout) < 0 && errno != EINTR)
      break;
    if (!source->Dispatch(fds[1].revents))
      break;
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      bool stop = false, reaped = false;
      while (read(signals, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo == SIGCHLD)
          reaped = host.Reap() || reaped;
        else
          stop = true;
      }
      if (stop)
        break;
      // The saver ends on input: the idle time read now has begun again.
      if (reaped)
        source->Refresh();
    }
    if (host.TimeoutMs() == 0) {
      source->Refresh();
      host.OnTimeout();
    }
  }
  host.Stop();
  if (bus)
    sd_bus_flush_close_unref(bus);
  return 0;
}
