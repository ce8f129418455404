#include "platform/wayland/buffer_budget.h"

std::string BufferBudgetFault(const std::vector<OutputBuffers>& outputs) {
  int64_t total = 0;
  for (const OutputBuffers& o : outputs) {
    const std::string name = o.Output.empty() ? "an output" : "the output " + o.Output;
    if (o.Width > kMostBufferSide || o.Height > kMostBufferSide)
      return name + " is " + std::to_string(o.Width) + "x" + std::to_string(o.Height) +
             " pixels, more than the " + std::to_string(kMostBufferSide) +
             " on a side the saver draws on";
    // Each side is within 8192 here, so no product overflows.
    total += int64_t(o.Width > 0 ? o.Width : 0) * (o.Height > 0 ? o.Height : 0) * 4 *
             (o.Count > 0 ? o.Count : 0);
    if (total > kMostBufferBytes)
      return "the outputs together would take more than " + std::to_string(kMostBufferBytes >> 20) +
             " MiB of the saver's buffers";
  }
  return {};
}
