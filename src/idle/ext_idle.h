#pragma once
// The idle time of a Wayland compositor that offers ext-idle-notify-v1 (KWin, sway and the other
// wlroots ones): one notification per stage on the first seat.
#include <memory>

#include "idle/idle_source.h"

namespace quorix::idle {

// Nothing where there is no Wayland display or it has no idle notifier.
std::unique_ptr<IdleSource> MakeExtIdle(const std::vector<uint32_t>& stages,
                                        IdleListener& listener);

}  // namespace quorix::idle
