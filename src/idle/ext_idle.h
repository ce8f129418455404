#pragma once
// The idle time of a Wayland compositor: ext-idle-notify-v1 (KWin 5.27, later wlroots ones), or
// KDE's older idle protocol where that is all there is (sway 1.7); one notification per stage on
// the first seat.
#include <memory>

#include "idle/idle_source.h"

namespace quorix::idle {

// Nothing where there is no Wayland display or it speaks neither protocol.
std::unique_ptr<IdleSource> MakeExtIdle(const std::vector<uint32_t>& stages,
                                        IdleListener& listener);

}  // namespace quorix::idle
