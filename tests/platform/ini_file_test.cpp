// Typed keys: how a value's text becomes an integer or a boolean, what a write puts there, and
// the error a refused write raises.
#include "platform/core/ini_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/temp_dir.h"

namespace {

using IniFileTest = TempDirTest;

TEST_F(IniFileTest, ReadsIntegersOrGivesTheDefault) {
  struct Case {
    std::string text;
    int32_t expected;
  } cases[] = {
      {"0x1F", 31},
      {"0X1f", 31},
      {"$1F", 31},
      {"$1f", 31},
      {"$00000000001F", 31},
      {" 45", 45},
      {"45 ", 45},  // blanks around a value are the file's, not the number's
      {"\t45", 45},
      {"+45", 45},
      {"-45", -45},
      {"-$1F", -31},
      {"0045", 45},
      {"0", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"-$80000000", INT32_MIN},
      {std::string(400, '0') + "7", 7},
      // Everything below reads as the default.
      {"", 30},
      {"abc", 30},
      {"12ms", 30},
      {"4 5", 30},
      {"--5", 30},
      {"+-5", 30},
      {"+", 30},
      {"-", 30},
      {"$", 30},
      {"0x", 30},
      {"-0x1F", 30},  // only a leading "0x" stands for "$"
      {"0x-1F", 30},
      {"0x 1F", 30},
      {"$1G", 30},
      {"1F", 30},
      {"2147483648", 30},
      {"-2147483649", 30},
      // Digits past the lowest value's magnitude still count, also where it is reached exactly.
      {"-21474836480", 30},
      {"-21474836479", 30},
      {"-21474836481", 30},
      {"-214748364800", 30},
      {"21474836470", 30},
      {"-$800000000", 30},
      {"-$80000001", 30},
      {"$80000000", 30},
      {"$FFFFFFFF", 30},
      {"99999999999999999999", 30},
      {std::string(400, '9'), 30},
      {"1.5", 30},
      {"1e3", 30},
      {"\xef\xbc\x91", 30},  // a full-width digit
      {std::string("4\0", 2), 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    WriteBytes(Path("test.ini"), "[S]\nK=" + c.text + "\n");
    EXPECT_EQ(IniFile(Path("test.ini")).ReadInteger("S", "K", 30), c.expected);
  }
  EXPECT_EQ(IniFile(Path("test.ini")).ReadInteger("S", "Missing", -7), -7);
  EXPECT_EQ(IniFile(Path("missing.ini")).ReadInteger("S", "K", 30), 30);
}

TEST_F(IniFileTest, BooleansAreIntegersThatAreNotZero) {
  struct Case {
    const char* line;
    bool defaultValue;
    bool expected;
  } cases[] = {
      {"K=1", false, true},    {"K=2", false, true}, {"K=-1", false, true},
      {"K=$0", true, false},   {"K=0", true, false}, {"K=abc", true, true},
      {"K=abc", false, false}, {"", true, true},     {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.defaultValue ? " default true" : " default false"));
    WriteBytes(Path("test.ini"), std::string("[S]\n") + c.line + "\n");
    EXPECT_EQ(IniFile(Path("test.ini")).ReadBool("S", "K", c.defaultValue), c.expected);
  }
}

TEST_F(IniFileTest, WritesPlainDecimalAndOneOrZero) {
  IniFile file(Path("test.ini"));
  file.WriteInteger("S", "Zero", 0);
  file.WriteInteger("S", "Low", INT32_MIN);
  file.WriteInteger("S", "High", INT32_MAX);
  file.WriteBool("S", "Yes", true);
  file.WriteBool("S", "No", false);
  EXPECT_EQ(ReadBytes(Path("test.ini")),
            NewFileText("[S]\nZero=0\nLow=-2147483648\nHigh=2147483647\nYes=1\nNo=0\n"));
  EXPECT_EQ(file.ReadInteger("S", "Low", 0), INT32_MIN);
  EXPECT_EQ(file.ReadInteger("S", "High", 0), INT32_MAX);
}

TEST_F(IniFileTest, ReadsOfOneFileObjectSeeOneVersionOfTheFile) {
  // The file is read once, at the first read; a write makes the next read read it again.
  WriteBytes(Path("test.ini"), "[S]\nA=1\nB=2\n");
  IniFile file(Path("test.ini"));
  EXPECT_EQ(file.ReadInteger("S", "A", 0), 1);
  WriteBytes(Path("test.ini"), "[S]\nA=3\nB=4\n");  // changed by someone else meanwhile
  EXPECT_EQ(file.ReadInteger("S", "B", 0), 2);
  file.WriteInteger("S", "C", 5);
  EXPECT_EQ(file.ReadInteger("S", "B", 0), 4);
  EXPECT_EQ(file.ReadInteger("S", "C", 0), 5);
}

TEST_F(IniFileTest, RefusedWriteThrowsWithThePath) {
  WriteBytes(Path("afile"), "");
  const std::string path = Path("afile/quorix.ini");
  IniFile file(path);
  try {
    file.WriteBool("S", "K", true);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), path + " に書き込めません");
  }
}

}  // namespace
