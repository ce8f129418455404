#pragma once
// The idle times quorix-idle is given: seconds ("300", "90s"), minutes ("5m") or hours ("1h").
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorix::idle {

// Milliseconds, or nothing for text that is no time, is zero, or is longer than a day.
std::optional<uint32_t> ParseIdleTime(std::string_view text);

}  // namespace quorix::idle
