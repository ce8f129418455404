#include "startup/mode.h"

#include <gtest/gtest.h>

TEST(ModeChoice, FirstArgumentDecidesTheWindow) {
  struct Case {
    const char* commandLine;
    const char* first;
    StartMode mode;
  } cases[] = {
      {"", "", StartMode::Dialog},
      {"/s", "/s", StartMode::Saver},
      {"/S", "/S", StartMode::Saver},
      {"-s", "-s", StartMode::Saver},
      {"-S", "-S", StartMode::Saver},
      {"/s 5", "/s", StartMode::Saver},
      {"  \t/S", "/S", StartMode::Saver},
      {"\x01\x1f/s\x02rest", "/s", StartMode::Saver},
      {"/c", "/c", StartMode::Dialog},
      {"/p 1234", "/p", StartMode::Dialog},
      {"s", "s", StartMode::Dialog},
      {"/s:1", "/s:1", StartMode::Dialog},
      {"/sx", "/sx", StartMode::Dialog},
      {"--help", "--help", StartMode::Help},
      {"--version", "--version", StartMode::Version},
      {"  --help --version", "--help", StartMode::Help},
      {"-help", "-help", StartMode::Dialog},
      {"-h", "-h", StartMode::Dialog},
      {"--Help", "--Help", StartMode::Dialog},
      {"--help=1", "--help=1", StartMode::Dialog},
      {"-version", "-version", StartMode::Dialog},
      {"/s --help", "/s", StartMode::Saver},
      {"\"/s\"", "\"/s\"", StartMode::Dialog},  // no quoting
      {"   ", "", StartMode::Dialog},
      {"-root", "-root", StartMode::Root},
      {"--root", "--root", StartMode::Root},
      {"-window-id 0x400001", "-window-id", StartMode::WindowId},
      {"--window-id 12", "--window-id", StartMode::WindowId},
      {"-Root", "-Root", StartMode::Dialog},
      {"---root", "---root", StartMode::Dialog},
      {"-window-id=12", "-window-id=12", StartMode::Dialog},
      {"/s -root", "/s", StartMode::Saver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(FirstArgument(c.commandLine), c.first);
    EXPECT_EQ(ChooseMode(c.commandLine), c.mode);
  }
}

TEST(ModeChoice, CommandLineIsArgvJoinedByBlanks) {
  char prog[] = "quorix", a[] = "  /S", b[] = "x y";
  char* argv[] = {prog, a, b, nullptr};
  EXPECT_EQ(JoinArguments(3, argv), "  /S x y");
  EXPECT_EQ(ChooseMode(JoinArguments(3, argv)), StartMode::Saver);
  char one[] = "/s 5";
  char* argv2[] = {prog, one, nullptr};
  EXPECT_EQ(ChooseMode(JoinArguments(2, argv2)), StartMode::Saver);
  EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(ModeChoice, EveryArgumentFollowsTheSameRule) {
  EXPECT_EQ(SplitArguments(""), std::vector<std::string>{});
  EXPECT_EQ(SplitArguments(" \t "), std::vector<std::string>{});
  EXPECT_EQ(SplitArguments("  --root\t--window-id  0x5 "),
            (std::vector<std::string>{"--root", "--window-id", "0x5"}));
  EXPECT_EQ(SplitArguments("a\x01"
                           "b"),
            (std::vector<std::string>{"a", "b"}));
}

TEST(ModeChoice, SecondArgumentFollowsTheSameRule) {
  struct Case {
    const char* commandLine;
    const char* second;
  } cases[] = {
      {"-window-id 0x400001", "0x400001"},
      {"  -window-id\t\t12  ", "12"},
      {"-window-id", ""},
      {"", ""},
      {"a b c", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(SecondArgument(c.commandLine), c.second);
  }
}
