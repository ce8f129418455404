// An event source made of the test's own functions.
#pragma once

#include <functional>

#include "platform/core/event_source.h"

struct FunctionSource final : EventSource {
  int Fd = -1;
  std::function<bool()> IsPending;
  std::function<void(bool readable)> OnDispatch;

  int Descriptor() const override { return Fd; }
  bool Pending() override { return IsPending && IsPending(); }
  void Dispatch(bool readable) override {
    if (OnDispatch)
      OnDispatch(readable);
  }
};
