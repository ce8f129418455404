// What the saver's loop waits on and dispatches: the display connection (a descriptor to poll
// here; a message wait where the system has one instead). Every presenter is one.
#pragma once

class EventSource {
 public:
  virtual ~EventSource() = default;

  // The descriptor the sleep polls (-1: none).
  virtual int Descriptor() const = 0;
  // Requests wait for room to be written: the sleep wakes for that room as well.
  virtual bool WaitsToWrite() const { return false; }
  // Events were already read off the descriptor, so a poll would not show them, or the source
  // is gone: the sleep must not wait. The last call before the sleep.
  virtual bool Pending() = 0;
  // Handles what has arrived, reading the descriptor only when the last poll found it readable.
  virtual void Dispatch(bool readable) = 0;
};
