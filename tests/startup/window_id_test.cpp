// Window ids as xscreensaver hands them over: on the command line and in $XSCREENSAVER_WINDOW.
#include <gtest/gtest.h>

#include <cstdlib>

#include "startup/target.h"

TEST(WindowId, OnlyDigitsMakeAnId) {
  struct Case {
    std::string text;
    std::optional<uint32_t> id;
  } cases[] = {
      {"5", 5},
      {"0x400001", 0x400001},
      {"0XaBc", 0xabc},
      {"4294967295", 4294967295u},
      {"0xffffffff", 0xffffffffu},
      {"0", 0},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"0x-5", std::nullopt},
      {" 5", std::nullopt},
      {"\t5", std::nullopt},
      {"\n5", std::nullopt},
      {"\v5", std::nullopt},
      {"0x\t5", std::nullopt},
      {"5 ", std::nullopt},
      {"5\n", std::nullopt},
      {"12ab", std::nullopt},
      {"0x12g", std::nullopt},
      {std::string("5\0"
                   "1",
                   3),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(ParseWindowId(c.text), c.id);
  }
}

TEST(WindowId, RootTargetIsTheHostsWindowOrTheRoot) {
  struct Case {
    const char* variable;  // nullptr: unset
    std::optional<uint32_t> window;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"12", 12},
      {"0x2a", 42},
      {"0", std::nullopt},
      {"\t5", std::nullopt},
      {"\n5", std::nullopt},
      {" 5", std::nullopt},
      {"junk", std::nullopt},
      {"5\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable ? testing::PrintToString(std::string(c.variable)) : "unset");
    std::string error;
    EXPECT_EQ(ForeignTarget(StartMode::Root, "-root", c.variable, error), c.window);
    EXPECT_EQ(error.empty(), c.window.has_value()) << error;
  }
}

// One dash or two, both switches beside each other and among the options, as xscreensaver's
// hacks take them: the last one given names the window.
TEST(WindowId, LastTargetGivenWins) {
  struct Case {
    StartMode mode;
    const char* commandLine;
    std::optional<uint32_t> window;
  } cases[] = {
      {StartMode::WindowId, "-window-id 0x400001", 0x400001},
      {StartMode::WindowId, "--window-id 77", 77},
      {StartMode::Root, "--root --window-id 0x2600007", 0x2600007},
      {StartMode::Root, "-root --number 20 --delay 5 -window-id 0x2600007", 0x2600007},
      {StartMode::Root, "--root --window-id 5 --window-id 6", 6},
      {StartMode::WindowId, "--window-id 5 --root", 0x99},  // $XSCREENSAVER_WINDOW's
      {StartMode::WindowId, "--window-id 5 -root --thick 2 --window-id 9", 9},
      {StartMode::Root, "--root --length 5", 0x99},
      {StartMode::WindowId, "-window-id", std::nullopt},
      {StartMode::Root, "--root --window-id", std::nullopt},
      {StartMode::WindowId, "-window-id 0", std::nullopt},
      {StartMode::WindowId, "-window-id nonsense", std::nullopt},
      {StartMode::Root, "--root --window-id --number", std::nullopt},
      // A broken id given before the last switch is not looked at.
      {StartMode::WindowId, "--window-id junk --window-id 4", 4},
      {StartMode::WindowId, "--window-id junk --root", 0x99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    std::string error;
    EXPECT_EQ(ForeignTarget(c.mode, c.commandLine, "0x99", error), c.window);
    EXPECT_EQ(error.empty(), c.window.has_value()) << error;
  }
  std::string error;
  ForeignTarget(StartMode::Root, "--root --window-id", nullptr, error);
  EXPECT_EQ(error, "--window-id needs a window id");
  ForeignTarget(StartMode::WindowId, "-window-id 0x", nullptr, error);
  EXPECT_EQ(error, "bad window id \"0x\"");
}
