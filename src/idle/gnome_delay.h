#pragma once
// GNOME's own idle-delay (its blanking and lock), read through the desktop portal's settings,
// so that no settings library is loaded for one number.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>

namespace quorix::idle {

// Seconds (0: never), or nothing where no portal answers.
std::optional<uint32_t> GnomeIdleDelay(sd_bus* bus);

}  // namespace quorix::idle
