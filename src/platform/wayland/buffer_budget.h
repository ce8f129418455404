// What the saver allocates for its buffers at most: the largest real displays are 8K (7680x4320),
// so no buffer is more than 8192 pixels on a side, and all of them together, over every output,
// stay within kMostBufferBytes. A compositor that says more (a hostile or broken one) gets no
// buffers: the saver says so in one line and ends, rather than grow without bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMostBufferSide = 8192;
constexpr int64_t kMostBufferBytes = int64_t(1) << 30;

// The buffers one output's surface takes: `Count` of `Width` x `Height` XRGB pixels.
struct OutputBuffers {
  std::string Output;
  int Width, Height;
  int Count;
};

// Empty where they all fit, else the line that says which output is too large.
std::string BufferBudgetFault(const std::vector<OutputBuffers>& outputs);
