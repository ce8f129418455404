// The Wayland module's entry: the presenter behind the table the program looks up.
#include "saver/wayland_module.h"

#include <cstring>
#include <string>

#include "saver/wayland_presenter.h"

namespace {

TPresenter* Open(char* error, size_t size) {
  std::string why;
  auto presenter = TWaylandPresenter::Open(why);
  if (!presenter && error && size > 0) {
    std::strncpy(error, why.c_str(), size - 1);
    error[size - 1] = '\0';
  }
  return presenter.release();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const QuorixWaylandModule*
QuorixWaylandModuleEntry() {
  static const QuorixWaylandModule module{kQuorixWaylandModuleVersion, Open};
  return &module;
}
