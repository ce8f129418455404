#include "idle/idle_time.h"

#include <gtest/gtest.h>

namespace quorix::idle {
namespace {

TEST(ParseIdleTime, SecondsMinutesHoursAndWhatIsNoTime) {
  struct Case {
    const char* text;
    std::optional<uint32_t> ms;
  } cases[] = {
      {"300", 300000},
      {"90s", 90000},
      {"5m", 300000},
      {"1h", 3600000},
      {"1", 1000},
      {"24h", 86400000},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"0m", std::nullopt},
      {"s", std::nullopt},
      {"-5", std::nullopt},
      {"5 m", std::nullopt},
      {"5min", std::nullopt},
      {"1.5m", std::nullopt},
      {"25h", std::nullopt},
      {"86401", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseIdleTime(c.text), c.ms) << c.text;
}

}  // namespace
}  // namespace quorix::idle
