#include "idle/gnome_delay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace quorix::idle {

std::optional<uint32_t> GnomeIdleDelay() {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0)
    return std::nullopt;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
      dup2(null, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execlp("gsettings", "gsettings", "get", "org.gnome.desktop.session", "idle-delay", nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string text;
  // Its answer is one short line; a gsettings that hangs is not waited for long.
  pollfd fd = {out[0], POLLIN, 0};
  char buffer[64];
  while (pid > 0 && text.size() < 64 && poll(&fd, 1, 2000) > 0) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    text.append(buffer, size_t(n));
  }
  close(out[0]);
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  unsigned seconds = 0;
  if (std::sscanf(text.c_str(), "uint32 %u", &seconds) != 1)
    return std::nullopt;
  return seconds;
}

}  // namespace quorix::idle
