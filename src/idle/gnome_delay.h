#pragma once
// GNOME's own idle-delay (its blanking and lock), as `gsettings` reads it: no settings service
// offers it on the bus, and the settings library is not worth loading here for one number.
#include <cstdint>
#include <optional>

namespace quorix::idle {

// Seconds (0: never), or nothing where gsettings or the key is missing.
std::optional<uint32_t> GnomeIdleDelay();

}  // namespace quorix::idle
