#include "idle/idle_count.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix::idle {
namespace {

// What the count told, in order: "idle N" for a stage reached, "back" for input after one.
class Told : public IdleListener {
 public:
  void Idled(size_t stage) override { said += "idle " + std::to_string(stage) + ";"; }
  void Resumed() override { said += "back;"; }
  std::string said;
};

struct Reading {
  int64_t idleMs;
  int64_t atMs;
};

std::string Play(std::vector<uint32_t> stages, std::vector<Reading> readings) {
  IdleCount count(std::move(stages));
  Told told;
  for (const Reading& reading : readings)
    count.Read(reading.idleMs, reading.atMs, told);
  return told.said;
}

TEST(IdleCount, StagesAndTheInputBetweenReadings) {
  struct Case {
    const char* what;
    std::vector<uint32_t> stages;
    std::vector<Reading> readings;
    const char* said;
  } cases[] = {
      {"idle from the start", {2000}, {{0, 0}, {2000, 2000}}, "idle 0;"},
      {"a reading comes late: no stage before its time", {2000}, {{1999, 10}}, ""},
      {"stages in turn", {2000, 5000}, {{2000, 2000}, {5001, 5001}}, "idle 0;idle 1;"},
      {"both stages in one late reading", {2000, 5000}, {{6000, 6000}}, "idle 0;idle 1;"},
      {"input seen below the stage", {2000}, {{2000, 2000}, {500, 3000}}, "idle 0;back;"},
      {"input seen below the stage, then the stage again",
       {2000},
       {{2000, 2000}, {500, 3000}, {2000, 4500}},
       "idle 0;back;idle 0;"},
      // The look past the last stage comes one idle time after the one before: input just after
      // it has already been idle that long when the next comes a little late.
      {"input just after a look, seen at the next",
       {2000},
       {{2000, 2000}, {2003, 4005}},
       "idle 0;back;idle 0;"},
      {"input between readings a long way apart",
       {2000},
       {{2500, 2500}, {9000, 60000}},
       "idle 0;back;idle 0;"},
      {"no input: the count grew with the time", {2000}, {{2000, 2000}, {4000, 4000}}, "idle 0;"},
      {"round trips of their own on either side",
       {2000},
       {{2000, 2000}, {3950, 4000}, {6100, 6000}},
       "idle 0;"},
      {"input while the first stage is passed toward the second",
       {2000, 5000},
       {{2000, 2000}, {2100, 4100}},
       "idle 0;back;idle 0;"},
      {"no input before any stage is nothing to tell", {2000}, {{1000, 1000}, {200, 3000}}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Play(c.stages, c.readings), c.said) << c.what;
}

TEST(IdleCount, WaitsForTheNextStageThenLooksEachIdleTime) {
  IdleCount count({2000, 5000});
  Told told;
  EXPECT_EQ(count.TimeoutMs(0), 2000);
  count.Read(500, 1000, told);
  EXPECT_EQ(count.TimeoutMs(1000), 1500);
  EXPECT_EQ(count.TimeoutMs(3000), 0);
  count.Read(2000, 2500, told);
  EXPECT_EQ(count.TimeoutMs(2500), 3000);
  count.Read(5000, 5500, told);
  EXPECT_EQ(count.TimeoutMs(5500), 2000);
  EXPECT_EQ(count.TimeoutMs(9000), 0);
  EXPECT_EQ(told.said, "idle 0;idle 1;");
}

}  // namespace
}  // namespace quorix::idle
