// What the saver's Wayland module offers the program: the presenter on the compositor. The
// program loads it only for a Wayland session, so a saver on X maps no Wayland library. Module
// and program are built together: the presenter crosses as the C++ interface both compile.
#pragma once

#include <cstddef>

#include "saver/presenter.h"

extern "C" {

constexpr int kQuorixWaylandModuleVersion = 2;

struct QuorixWaylandModule {
  int Version;
  // The presenter, owned by the caller (delete it), or null with one line in `error` (cut to
  // `size` bytes, NUL included) where no compositor answers or it cannot show us.
  TPresenter* (*Open)(char* error, size_t size);
};

// The module's one exported symbol.
const QuorixWaylandModule* QuorixWaylandModuleEntry();
}
