#pragma once
// The idle time the X server counts (its screen-saver extension's time since the last input),
// read when the next stage is due, whenever the host asks, and once each idle time past the last
// stage, to see the input that came (the X server tells no one); the server's own screen saver is
// left as the user set it.
#include <memory>

#include "idle/idle_source.h"

namespace quorix::idle {

// Nothing where there is no X display or it lacks the extension.
std::unique_ptr<IdleSource> MakeXIdle(const std::vector<uint32_t>& stages, IdleListener& listener);

}  // namespace quorix::idle
