// What the frame loop of a saver needs from the program's application frame: the saver's own
// loop (saver_application.h), which waits on the display's event source and the signal pipe.
#pragma once

#include <cstdint>

class ApplicationFrame {
 public:
  virtual ~ApplicationFrame() = default;

  // Dispatches everything pending and returns.
  virtual void ProcessMessages() = 0;
  // Returns once `ms` milliseconds have passed, or sooner when something arrives to dispatch.
  virtual void Sleep(int64_t ms) = 0;
  // Asks the loop to end once the running handler returns.
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
};
