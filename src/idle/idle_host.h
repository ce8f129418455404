#pragma once
// What quorix-idle does with the idle time: the saver after the first stage, unless an
// application holds idleness back or a saver or locker of ours still runs; the locker after the
// second, in place of the saver. One child at a time, waited for.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "idle/idle_source.h"

namespace quorix::idle {

struct HostOptions {
  uint32_t saverMs = 0;
  uint32_t lockMs = 0;  // 0: no locker
  std::string lockCommand;
  std::string saverPath;  // empty: `quorix` on PATH
};

class IdleHost : public IdleListener {
 public:
  IdleHost(HostOptions options, std::function<bool()> inhibited);

  void Idled(size_t stage) override;
  void Resumed() override;

  // A child of ours ended (SIGCHLD); true when it was one, so the source should look again.
  bool Reap();
  // While the saver waits for an inhibitor to go: when to ask again (-1: no such wait).
  int TimeoutMs() const;
  void OnTimeout();
  // The host is told to stop: the saver goes with it, a locker stays.
  void Stop();

 private:
  void StartSaver();
  void StopSaver();
  pid_t Spawn(const char* path, char* const argv[], bool searchPath);

  HostOptions options_;
  std::function<bool()> inhibited_;
  pid_t saver_ = 0;
  pid_t locker_ = 0;
  bool waitingOnInhibitor_ = false;
  int64_t askAgainAt_ = 0;
};

int64_t MonotonicMs();

}  // namespace quorix::idle
