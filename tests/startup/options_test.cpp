// The options after xscreensaver's switches: what each overrides, and the one-line refusals.
#include "startup/options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Expected {
  int Number, Length, Delay, Thick;
  bool AllDraw;
};

// Overrides applied to a file's settings that differ from every value an option gives.
Settings FromFile() {
  Settings s;
  s.Number = 4;
  s.Length = 40;
  s.Delay = 80;
  s.Thick = 2;
  s.AllDraw = true;
  return s;
}

TEST(SaverOptions, OverrideOnlyWhatTheyName) {
  struct Case {
    std::string line;
    Expected expected;
  } cases[] = {
      {"-root", {4, 40, 80, 2, true}},
      {"--root --number 20", {19, 40, 80, 2, true}},
      {"-root -number 1 -length 2 -delay 1 -thick 1 -no-all-draw", {0, 2, 1, 1, false}},
      {"--root --number 30 --length 50 --delay 101 --thick 3", {29, 50, 101, 3, true}},
      {"-window-id 0x400001 --length 7", {4, 7, 80, 2, true}},
      // -window-id's id is not an option, even when it looks like a number option's value.
      {"--window-id 12 --thick 1", {4, 40, 80, 1, true}},
      {"--root --number 3 --number 9", {8, 40, 80, 2, true}},
      {"--root --no-all-draw --all-draw", {4, 40, 80, 2, true}},
      {"--root --delay 007", {4, 40, 7, 2, true}},
      // xscreensaver's settings program adds the preview's window to the hack's command.
      {"--root --window-id 0x2600007", {4, 40, 80, 2, true}},
      {"--root --number 20 --delay 5 --window-id 0x2600007", {19, 40, 5, 2, true}},
      {"-root -window-id 30 -length 3 -root", {4, 3, 80, 2, true}},
      {"--window-id 7 --root --thick 3 --window-id 8", {4, 40, 80, 3, true}},
      {"--root --window-id", {4, 40, 80, 2, true}},  // the missing id is ForeignTarget's to say
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    const auto options = ParseSaverOptions(c.line, error);
    ASSERT_TRUE(options) << error;
    const Settings s = WithOptions(FromFile(), *options);
    EXPECT_EQ(s.Number, c.expected.Number);
    EXPECT_EQ(s.Length, c.expected.Length);
    EXPECT_EQ(s.Delay, c.expected.Delay);
    EXPECT_EQ(s.Thick, c.expected.Thick);
    EXPECT_EQ(s.AllDraw, c.expected.AllDraw);
  }
}

TEST(SaverOptions, RefusalsAreOneLineNamingTheOption) {
  struct Case {
    std::string line;
    std::string error;
  } cases[] = {
      {"--root --number 0", "--number takes a number from 1 to 30, not \"0\""},
      {"--root --number 31", "--number takes a number from 1 to 30, not \"31\""},
      {"--root --length 1", "--length takes a number from 2 to 50, not \"1\""},
      {"--root --delay 102", "--delay takes a number from 1 to 101, not \"102\""},
      {"--root -thick 4", "-thick takes a number from 1 to 3, not \"4\""},
      {"--root --thick -1", "--thick takes a number from 1 to 3, not \"-1\""},
      {"--root --number +5", "--number takes a number from 1 to 30, not \"+5\""},
      {"--root --number 2x", "--number takes a number from 1 to 30, not \"2x\""},
      {"--root --number 0020", "--number takes a number from 1 to 30, not \"0020\""},
      {"--root --number 99999999999", "--number takes a number from 1 to 30, not \"99999999999\""},
      {"--root --number", "--number needs a number from 1 to 30"},
      {"--root --speed 5", "unknown option \"--speed\""},
      {"--root 20", "unknown option \"20\""},
      {"--root ---number 5", "unknown option \"---number\""},
      {"--root --", "unknown option \"--\""},
      {"--root --all-draw=1", "unknown option \"--all-draw=1\""},
      {"--root ---window-id 5", "unknown option \"---window-id\""},
      {"--root --window-id=5", "unknown option \"--window-id=5\""},
      {"--root -Root", "unknown option \"-Root\""},
      {"--root --window", "unknown option \"--window\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_FALSE(ParseSaverOptions(c.line, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
