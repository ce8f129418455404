#pragma once
// A way of learning that the user has been idle: the desktop's idle protocol or the X server's
// count. It is given the idle times (stages, growing) and tells its listener when each is
// reached and when input comes again after one was.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorix::idle {

class IdleListener {
 public:
  virtual ~IdleListener() = default;
  virtual void Idled(size_t stage) = 0;
  virtual void Resumed() = 0;
};

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  virtual const char* Name() const = 0;
  // Its own descriptor to poll (-1: it speaks over the session bus, which the loop polls).
  virtual int Fd() const { return -1; }
  // How long until it must look again by itself (-1: only when its descriptor says so).
  virtual int TimeoutMs() { return -1; }
  virtual void BeforePoll() {}
  // After the poll, with what came on Fd(); false once the display or the desktop has gone.
  virtual bool Dispatch(short revents) = 0;
  // Looks at the idle time now, where it is read rather than told (X).
  virtual void Refresh() {}
};

}  // namespace quorix::idle
