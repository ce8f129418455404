// Profile files: which line a key is read from, which bytes a write touches, and that a write
// replaces the file whole or not at all.
#include "platform/core/profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

namespace {

using namespace std::string_literals;
using ProfileTest = TempDirTest;

// Works on its own copy of the text and resumes the search behind each inserted piece. This is
// what lets "\n" become "\r\n": a break found at 10 leaves its "\n" at 11 and the search goes on
// from 12, where a search from 10 would find the same break for ever. The text searched for must
// not be empty, since an empty one matches at every position.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The lookup settles on one section before it looks for the key. "[ quorix ]" is the first match,
// so Thick, which stands only under the later "[Quorix]", is not found, and the search does not go
// on there.
TEST_F(ProfileTest, ReadsTheFirstMatchingKeyOfTheFirstMatchingSection) {
  // Blanks, tabs and letter case vary on purpose, in the section line as well as in the keys. The
  // last line has no break, so a reader that takes a line only at its break would lose that key.
  const std::string fixture =
      "; Number=1 is a comment\n"
      "Orphan=before any section\n"
      "[Other]\n"
      "Number=99\n"
      "[ quorix ]\n"
      "  NUMBER  =  7  \n"
      "Length=\t12\t\n"
      "length=13\n"
      "a line that is neither\n"
      "Delay=\n"
      "Name=a=b\n"
      "[Quorix]\n"
      "Thick=3\n"
      "[Last]\n"
      "Key=the last line has no line break";
  struct Case {
    std::string section;
    std::string key;
    // Tells an empty value from an absent key: "Delay=" must read as "", while a key that is not
    // in the section gives nullopt.
    std::optional<std::string> expected;
  } cases[] = {
      {"Quorix", "Number", "7"},
      {"QUORIX", "length", "12"},  // the first of two keys
      {"Quorix", "Delay", ""},
      {"Quorix", "Name", "a=b"},          // the first "=" splits
      {"Quorix", "Thick", std::nullopt},  // only in a later section of the same name
      {"Quorix", "Orphan", std::nullopt},
      {"Quorix", "; Number", std::nullopt},
      {"Other", "Number", "99"},
      {" Other ", " Number ", "99"},
      {"Last", "key", "the last line has no line break"},
      {"Missing", "Number", std::nullopt},
  };
  // The loop variable is a std::string, so the comparison in the trace below compares text and not
  // the addresses of two literals.
  for (const std::string lineBreak : {"\n", "\r\n"}) {
    // The first pass leaves the fixture as it is. In the second every line but the last ends in
    // CRLF, and a CR counted as part of the line would show as "7\r" in place of "7".
    WriteBytes(Path("test.ini"), Replace(fixture, "\n", lineBreak));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.section + "/" + c.key + (lineBreak == "\n" ? " LF" : " CRLF"));
      EXPECT_EQ(ReadProfileString(Path("test.ini"), c.section, c.key), c.expected);
    }
  }
  // A file that does not exist reads like a key that does not exist, with no error of its own.
  EXPECT_EQ(ReadProfileString(Path("missing.ini"), "Quorix", "Number"), std::nullopt);

  // A byte-order mark before the first line is not part of it, whatever that line is.
  EXPECT_EQ(FindProfileValue("\xEF\xBB\xBF[Quorix]\nNumber=7\n", "Quorix", "Number"), "7");
  EXPECT_EQ(FindProfileValue("\xEF\xBB\xBF; [Quorix]\n[Quorix]\nNumber=7\n", "Quorix", "Number"),
            "7");
  EXPECT_EQ(FindProfileValue("\xEF\xBB\xBF", "Quorix", "Number"), std::nullopt);
}

TEST_F(ProfileTest, WriteChangesOneLineOrAddsLinesAndKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::string before;
    // NewFileText appears where the old text has no line break to go by. Elsewhere the file's own
    // breaks decide, so "[Other]\r\nA=1" gets CRLF for the break it lacked and for both new lines.
    std::string after;  // with Delay set to 30 in [Quorix]
  } cases[] = {
      {"new file", "", NewFileText("[Quorix]\nDelay=30\n")},
      {"replace", "[Quorix]\nNumber=1\nDelay=1\nThick=1\n",
       "[Quorix]\nNumber=1\nDelay=30\nThick=1\n"},
      {"names match loosely", "[ quorix ]\n  DELAY = 1 \n", "[ quorix ]\nDelay=30\n"},
      {"new key after the section's last key",
       "[Quorix]\nNumber=1\n\n; the other one\n[Other]\nA=1\n",
       "[Quorix]\nNumber=1\nDelay=30\n\n; the other one\n[Other]\nA=1\n"},
      {"section without keys", "[Quorix]\n[Other]\n", "[Quorix]\nDelay=30\n[Other]\n"},
      {"new section at the end", "[Other]\nA=1\n", "[Other]\nA=1\n[Quorix]\nDelay=30\n"},
      {"keys before any section are no one's", "Delay=1\n[Quorix]\n",
       "Delay=1\n[Quorix]\nDelay=30\n"},
      {"a commented key is no key", "[Quorix]\n;Delay=1\n", "[Quorix]\nDelay=30\n;Delay=1\n"},
      {"first of duplicates", "[Quorix]\nDelay=1\nDelay=2\n[quorix]\nDelay=3\n",
       "[Quorix]\nDelay=30\nDelay=2\n[quorix]\nDelay=3\n"},
      {"no final break, replace", "[Quorix]\nDelay=1", "[Quorix]\nDelay=30"},
      {"no final break, new key", "[Quorix]\nNumber=1", "[Quorix]\nNumber=1\nDelay=30\n"},
      {"no final break, new section", "[Other]\nA=1", "[Other]\nA=1\n[Quorix]\nDelay=30\n"},
      {"CRLF replace", "[Quorix]\r\nDelay=1\r\nThick=1\r\n", "[Quorix]\r\nDelay=30\r\nThick=1\r\n"},
      {"CRLF new key", "[Quorix]\r\nNumber=1\r\n[Other]\r\n",
       "[Quorix]\r\nNumber=1\r\nDelay=30\r\n[Other]\r\n"},
      {"CRLF new section", "[Other]\r\nA=1", "[Other]\r\nA=1\r\n[Quorix]\r\nDelay=30\r\n"},
      {"a lone CR ends a CRLF file", "[Quorix]\r\nNumber=1\r",
       "[Quorix]\r\nNumber=1\r\nDelay=30\r\n"},
      {"a lone CR ends a CRLF file, new section", "[Other]\r\nA=1\r",
       "[Other]\r\nA=1\r\n[Quorix]\r\nDelay=30\r\n"},
      {"mixed breaks stay mixed", "[Quorix]\nA=1\r\nDelay=1\r\nB=2\n",
       "[Quorix]\nA=1\r\nDelay=30\r\nB=2\n"},
      {"Shift-JIS and invalid UTF-8",
       "; \x83\x58\x83\x4c\x81\x5b\n[Quorix]\nName=\xff\xfe\x80\nDelay=1\n",
       "; \x83\x58\x83\x4c\x81\x5b\n[Quorix]\nName=\xff\xfe\x80\nDelay=30\n"},
      {"NUL bytes elsewhere", "[A]\nX=\0\0\n[Quorix]\n"s, "[A]\nX=\0\0\n[Quorix]\nDelay=30\n"s},
      // A UTF-8 byte-order mark stays, and does not hide the section line after it.
      {"byte-order mark, replace", "\xEF\xBB\xBF[Quorix]\nDelay=1\n",
       "\xEF\xBB\xBF[Quorix]\nDelay=30\n"},
      {"byte-order mark, new key", "\xEF\xBB\xBF[Quorix]\r\nA=1\r\n",
       "\xEF\xBB\xBF[Quorix]\r\nA=1\r\nDelay=30\r\n"},
      {"byte-order mark alone", "\xEF\xBB\xBF", NewFileText("\xEF\xBB\xBF[Quorix]\nDelay=30\n")},
      {"byte-order mark, other section", "\xEF\xBB\xBF[Other]\n",
       "\xEF\xBB\xBF[Other]\n[Quorix]\nDelay=30\n"},
      {"a mark later is part of its line", "[A]\n\xEF\xBB\xBF[Quorix]\n",
       "[A]\n\xEF\xBB\xBF[Quorix]\n[Quorix]\nDelay=30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("test.ini"), c.before);
    // A refused write ends the whole test, since the bytes compared below would then say nothing
    // about the change.
    ASSERT_TRUE(WriteProfileString(Path("test.ini"), "Quorix", "Delay", "30"));
    EXPECT_EQ(ReadBytes(Path("test.ini")), c.after);
    // Reading back shows that reader and writer choose the same line. With duplicates both must
    // take the first: had the writer changed a later one, this would still give "1".
    EXPECT_EQ(ReadProfileString(Path("test.ini"), "Quorix", "Delay"), "30");
  }
}

TEST_F(ProfileTest, SeveralKeysGoInOneWriteEachAsItWouldGoAlone) {
  // The order matters for keys the file lacks: each goes in after the section's last key, so they
  // follow one another as listed. Keys already there keep their place. In the CRLF case Delay and
  // AllDraw change where they stand, then Number, Length and Thick follow AllDraw, ahead of the
  // blank line.
  const std::vector<ProfileEntry> five = {{"Quorix", "Number", "15"},
                                          {"Quorix", "Length", "10"},
                                          {"Quorix", "Delay", "30"},
                                          {"Quorix", "Thick", "1"},
                                          {"Quorix", "AllDraw", "0"}};
  struct Case {
    const char* name;
    std::string before;
    // Applied in order, each to the result of the one before. "delay" set to 3 finds the line
    // "Delay=2" just written and replaces all of it, so the later spelling stays as well:
    // "delay=3".
    std::vector<ProfileEntry> entries;
    std::string after;
  } cases[] = {
      {"new file", "", five,
       NewFileText("[Quorix]\nNumber=15\nLength=10\nDelay=30\nThick=1\nAllDraw=0\n")},
      {"CRLF, comments, some keys there, the section in the middle",
       "; mine\r\n[Quorix]\r\n; speed\r\nDELAY = 5\r\nAllDraw=1\r\n\r\n[Other]\r\nA=1", five,
       "; mine\r\n[Quorix]\r\n; speed\r\nDelay=30\r\nAllDraw=0\r\nNumber=15\r\nLength=10\r\n"
       "Thick=1\r\n\r\n[Other]\r\nA=1"},
      {"new section at the end, no final break", "[Other]\nA=1", five,
       "[Other]\nA=1\n[Quorix]\nNumber=15\nLength=10\nDelay=30\nThick=1\nAllDraw=0\n"},
      {"a key twice ends with its last value, two sections",
       "[Quorix]\nDelay=1\n",
       {{"Quorix", "Delay", "2"}, {"Other", "A", "1"}, {"quorix", "delay", "3"}},
       "[Quorix]\ndelay=3\n[Other]\nA=1\n"},
      {"no entries", "; mine\n", {}, "; mine\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("test.ini"), c.before);
    ASSERT_TRUE(WriteProfileStrings(Path("test.ini"), c.entries));
    EXPECT_EQ(ReadBytes(Path("test.ini")), c.after);
    // The change made on the text alone must give the same bytes as the write to the file.
    EXPECT_EQ(SetProfileValues(c.before, c.entries), c.after);
  }
  // Nothing but the file itself may remain in the directory, so a helper file left behind by a
  // write would show here.
  EXPECT_EQ(Names(), std::set<std::string>{"test.ini"});

  // One entry that could not be written refuses them all.
  const std::string old = "[Quorix]\nDelay=1\n";
  WriteBytes(Path("test.ini"), old);
  // The bad entry stands between two good ones. Its value would break into the lines "Delay=3" and
  // "0". Number comes first and is valid, so a writer that stored entries one at a time would
  // already have changed the file.
  EXPECT_FALSE(WriteProfileStrings(
      Path("test.ini"),
      {{"Quorix", "Number", "3"}, {"Quorix", "Delay", "3\n0"}, {"Quorix", "Thick", "1"}}));
  EXPECT_EQ(ReadBytes(Path("test.ini")), old);
  EXPECT_EQ(Names(), std::set<std::string>{"test.ini"});
}

// Each refused entry would come back changed or not at all. Key "a=b" would give the line
// "a=b=30", read as key "a" with value "b=30"; "[Delay" would start like a section line and
// ";Delay" like a comment; " 30" would lose its blank. Blanks around a key do no harm, because
// lookups ignore them, but a key of blanks alone leaves no name.
TEST(ProfileEntry, OnlyEntriesThatReadBackAreWritable) {
  struct Case {
    std::string section, key, value;
    bool writable;
  } cases[] = {
      {"Quorix", "Delay", "30", true},    {"Quorix", " Delay ", "", true},
      {"Quorix", "", "30", false},        {"Quorix", "   ", "30", false},
      {"Quorix", "a=b", "30", false},     {"Quorix", "[Delay", "30", false},
      {"Quorix", ";Delay", "30", false},  {"Quorix", "Delay", "3\n0", false},
      {"Quorix", "De\rlay", "30", false}, {"Quo\nrix", "Delay", "30", false},
      {"Quo]rix", "Delay", "30", false},  {"Quorix", "Delay", " 30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section + "/" + c.key + "/" + c.value);
    EXPECT_EQ(IsWritableProfileEntry(c.section, c.key, c.value), c.writable);
  }
}

}  // namespace
