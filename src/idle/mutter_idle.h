#pragma once
// GNOME's idle time: mutter's idle monitor on the session bus, one idle watch per stage and a
// user-active watch while the user is away.
#include <systemd/sd-bus.h>
#include <memory>

#include "idle/idle_source.h"

namespace quorix::idle {

// Nothing where no idle monitor answers on the bus.
std::unique_ptr<IdleSource> MakeMutterIdle(sd_bus* bus, const std::vector<uint32_t>& stages,
                                           IdleListener& listener);

}  // namespace quorix::idle
