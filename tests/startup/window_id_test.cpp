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

TEST(WindowId, WindowIdTargetIsTheSecondArgument) {
  struct Case {
    const char* commandLine;
    std::optional<uint32_t> window;
  } cases[] = {
      {"-window-id 0x400001", 0x400001},     {"--window-id 77", 77},
      {"-window-id", std::nullopt},          {"-window-id 0", std::nullopt},
      {"-window-id nonsense", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    std::string error;
    EXPECT_EQ(ForeignTarget(StartMode::WindowId, c.commandLine, "0x99", error), c.window);
    EXPECT_EQ(error.empty(), c.window.has_value()) << error;
  }
}
