// The system's millisecond tick count: 32 bits, counting from boot, wrapping at 2^32.
// Tests may put their own source behind it; nullptr restores the real clock.
#pragma once

#include <cstdint>
#include <functional>

uint32_t TickCount();

using TickSource = std::function<uint32_t()>;
void SetTickSource(TickSource source);
