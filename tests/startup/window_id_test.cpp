// Window ids as xscreensaver hands them over: on the command line and in $XSCREENSAVER_WINDOW.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foreign_window.h"
#include "saver/root_saver.h"

TEST(WindowId, OnlyDigitsMakeAnId) {
  struct Case {
    std::string text;
    std::optional<unsigned long> id;
  } cases[] = {
      {"5", 5},
      {"0x400001", 0x400001},
      {"0XaBc", 0xabc},
      {"4294967295", 4294967295ul},
      {"0xffffffff", 0xfffffffful},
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
    bool accepted;
    unsigned long window;
  } cases[] = {
      {nullptr, true, 0}, {"", true, 0},     {"12", true, 12},  {"0x2a", true, 42},
      {"0", false, 0},    {"\t5", false, 0}, {"\n5", false, 0}, {" 5", false, 0},
      {"junk", false, 0}, {"5\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable ? testing::PrintToString(std::string(c.variable)) : "unset");
    if (c.variable)
      setenv("XSCREENSAVER_WINDOW", c.variable, 1);
    else
      unsetenv("XSCREENSAVER_WINDOW");
    unsigned long window = 99;
    EXPECT_EQ(RootTargetWindow(window), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(window, c.window);
    }
  }
  unsetenv("XSCREENSAVER_WINDOW");
}
