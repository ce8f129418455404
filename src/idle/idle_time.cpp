#include "idle/idle_time.h"

namespace quorix::idle {

std::optional<uint32_t> ParseIdleTime(std::string_view text) {
  uint64_t unit = 1000;
  if (!text.empty()) {
    switch (text.back()) {
      case 's':
        text.remove_suffix(1);
        break;
      case 'm':
        unit = 60 * 1000, text.remove_suffix(1);
        break;
      case 'h':
        unit = 60 * 60 * 1000, text.remove_suffix(1);
        break;
      default:
        break;
    }
  }
  if (text.empty() || text.size() > 6)
    return std::nullopt;
  uint64_t count = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    count = count * 10 + uint64_t(c - '0');
  }
  const uint64_t ms = count * unit;
  if (ms == 0 || ms > 24ull * 60 * 60 * 1000)
    return std::nullopt;
  return uint32_t(ms);
}

}  // namespace quorix::idle
