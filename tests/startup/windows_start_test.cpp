#include "startup/windows_start.h"

#include <gtest/gtest.h>

TEST(WindowsStart, HostSwitchesAndTheirWindows) {
  using Kind = WindowsStart::Kind;
  struct Case {
    const char* commandLine;
    Kind kind;
    uint64_t window;
  } cases[] = {
      {"/s", Kind::Saver, 0},
      {"-S", Kind::Saver, 0},
      {"/s 123", Kind::Saver, 0},
      {"/S:1", Kind::Dialog, 0},
      {"/p 123456", Kind::Preview, 123456},
      {"/p:123456", Kind::Preview, 123456},
      {"-P 42", Kind::Preview, 42},
      {"  /p\t7", Kind::Preview, 7},
      {"/p", Kind::Preview, 0},
      {"/p 0", Kind::Preview, 0},
      {"/p 0x10", Kind::Preview, 0},
      {"/p -5", Kind::Preview, 0},
      {"/p 18446744073709551615", Kind::Preview, 18446744073709551615u},
      {"/p 18446744073709551616", Kind::Preview, 0},
      {"/p 99999999999999999999999", Kind::Preview, 0},
      {"/p: 5", Kind::Preview, 0},
      {"/px 5", Kind::Dialog, 0},
      {"", Kind::Dialog, 0},
      {"/c", Kind::Dialog, 0},
      {"/c:65538", Kind::Dialog, 65538},
      {"/C 65538", Kind::Dialog, 65538},
      {"/c:garbage", Kind::Dialog, 0},
      {"/c:12ab", Kind::Dialog, 0},
      {"/x 5", Kind::Dialog, 0},
      {"p 5", Kind::Dialog, 0},
  };
  for (const Case& c : cases) {
    const WindowsStart start = ChooseWindowsStart(c.commandLine);
    EXPECT_EQ(start.kind, c.kind) << c.commandLine;
    EXPECT_EQ(start.window, c.window) << c.commandLine;
  }
}
