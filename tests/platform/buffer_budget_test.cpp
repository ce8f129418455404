#include "platform/wayland/buffer_budget.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The largest real displays fit, one at a time and several together; a side beyond 8192, or
// more outputs than the total holds, is refused with one line naming the output.
TEST(BufferBudgetTest, RealDisplaysFitHostileOnesDoNot) {
  struct Case {
    const char* name;
    std::vector<OutputBuffers> outputs;
    const char* fault;  // a part of the line; null: fits
  };
  const Case cases[] = {
      {"nothing yet", {}, nullptr},
      {"full HD", {{"A", 1920, 1080, 2}}, nullptr},
      {"8K", {{"A", 7680, 4320, 2}}, nullptr},
      {"8K turned", {{"A", 4320, 7680, 2}}, nullptr},
      {"8192 square", {{"A", 8192, 8192, 2}}, nullptr},
      {"8K and three 8K blacks",
       {{"A", 7680, 4320, 2}, {"B", 7680, 4320, 1}, {"C", 7680, 4320, 1}, {"D", 7680, 4320, 1}},
       nullptr},
      {"twelve 4K", std::vector<OutputBuffers>(12, {"U", 3840, 2160, 2}), nullptr},
      {"one pixel over", {{"A", 8193, 4320, 2}}, "the output A is 8193x4320"},
      {"one pixel over, tall", {{"A", 100, 8193, 2}}, "8192 on a side"},
      {"23000 square", {{"HEADLESS-1", 23000, 23000, 2}}, "the output HEADLESS-1 is 23000x23000"},
      {"a black one too large", {{"A", 1920, 1080, 2}, {"B", 30000, 10, 1}}, "the output B"},
      {"no name", {{"", INT_MAX, INT_MAX, 2}}, "an output is"},
      {"too many 8192 squares", std::vector<OutputBuffers>(5, {"S", 8192, 8192, 1}), "1024 MiB"},
      {"just the total", std::vector<OutputBuffers>(4, {"S", 8192, 8192, 1}), nullptr},
  };
  for (const Case& c : cases) {
    const std::string fault = BufferBudgetFault(c.outputs);
    if (!c.fault) {
      EXPECT_EQ(fault, "") << c.name;
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
      EXPECT_EQ(fault.find('\n'), std::string::npos) << c.name;
    }
  }
}

}  // namespace
