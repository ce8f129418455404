// Small files replaced whole on Windows: a new file or a new text in one replace, nothing left
// beside it, and every refusal keeping the old bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/core/file_replace.h"
#include "platform/core/profile.h"
#include "platform/core/win32/wide.h"
#include "platform/temp_dir.h"

namespace {

using FileReplaceWin32Test = TempDirTest;

constexpr size_t kLimit = 1 << 16;

auto Put(const std::string& text) {
  return [text](std::string_view) { return text; };
}

DWORD AttributesOf(const std::string& path) {
  return GetFileAttributesW(Widen(path)->c_str());
}

HANDLE Open(const std::string& path, DWORD access, DWORD share) {
  return CreateFileW(Widen(path)->c_str(), access, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(FileReplaceWin32Test, NewAndOldFilesAreReplacedWholeWithNothingLeftBeside) {
  const std::string path = Path("quorix.ini");
  ASSERT_TRUE(RewriteFile(path, kLimit, [](std::string_view old) {
    EXPECT_EQ(old, "");
    return std::string("[Quorix]\r\nNumber=1\r\n");
  }));
  EXPECT_EQ(ReadBytes(path), "[Quorix]\r\nNumber=1\r\n");
  // The old file's attributes stay with the new text.
  ASSERT_TRUE(SetFileAttributesW(Widen(path)->c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(RewriteFile(path, kLimit, [](std::string_view old) {
    EXPECT_EQ(old, "[Quorix]\r\nNumber=1\r\n");
    return std::string(old) + "Length=2\r\n";
  }));
  EXPECT_EQ(ReadBytes(path), "[Quorix]\r\nNumber=1\r\nLength=2\r\n");
  EXPECT_NE(AttributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Names(), std::set<std::string>{"quorix.ini"});
}

TEST_F(FileReplaceWin32Test, ARefusedWriteKeepsTheOldBytesAndLeavesNothingBeside) {
  const std::string old = "[Quorix]\r\nNumber=7\r\n";
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"a read-only file", "quorix.ini"},
      {"a file another program has open for itself", "quorix.ini"},
      {"a file another program may read but not see changed", "quorix.ini"},
      {"a new text over the limit", "quorix.ini"},
      {"a folder in the file's place", "adir"},
      {"a missing folder", "missing\\quorix.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "adir");
    const std::string path = Path(c.file);
    const std::string name = c.name;
    if (std::string(c.file) == "quorix.ini") {
      WriteBytes(path, old);
    }
    const auto before = Names();
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (name == "a read-only file") {
      ASSERT_TRUE(SetFileAttributesW(Widen(path)->c_str(), FILE_ATTRIBUTE_READONLY));
    }
    if (name == "a file another program has open for itself")
      holder = Open(path, GENERIC_READ | GENERIC_WRITE, 0);
    if (name == "a file another program may read but not see changed")
      holder = Open(path, GENERIC_READ, FILE_SHARE_READ);
    if (name.find("another program") != std::string::npos) {
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    const std::string text = name == "a new text over the limit" ? std::string(kLimit + 1, 'x')
                                                                 : "[Quorix]\r\nNumber=1\r\n";
    EXPECT_FALSE(RewriteFile(path, kLimit, Put(text)));
    if (holder != INVALID_HANDLE_VALUE)
      CloseHandle(holder);
    SetFileAttributesW(Widen(path)->c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Names(), before);
    if (std::string(c.file) == "quorix.ini") {
      EXPECT_EQ(ReadBytes(path), old);
    }
  }
}

TEST_F(FileReplaceWin32Test, LeftoversOfAKilledWriteGoButARunningWritesStay) {
  const std::string path = Path("quorix.ini");
  WriteBytes(path, "[Quorix]\r\n");
  WriteBytes(Path(".quorix.ini.abcd1234"), "left by a killed write");
  WriteBytes(Path(".quorix.ini.running1"), "a write still running");
  WriteBytes(Path(".quorix.ini.notours"), "not a name the write makes");
  HANDLE running = Open(Path(".quorix.ini.running1"), GENERIC_WRITE, 0);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(RewriteFile(path, kLimit, Put("[Quorix]\r\nNumber=2\r\n")));
  CloseHandle(running);
  EXPECT_EQ((Names()),
            (std::set<std::string>{".quorix.ini.notours", ".quorix.ini.running1", "quorix.ini"}));
}

TEST_F(FileReplaceWin32Test, ReadTellsMissingFromRefusedAndStopsAtTheLimit) {
  std::string content = "stale";
  EXPECT_EQ(ReadSmallFile(Path("missing.ini"), kLimit, content), FileRead::Missing);
  EXPECT_EQ(content, "");
  EXPECT_EQ(ReadSmallFile(Path("no\\such\\folder.ini"), kLimit, content), FileRead::Missing);
  std::filesystem::create_directory(dir_ / "adir");
  EXPECT_EQ(ReadSmallFile(Path("adir"), kLimit, content), FileRead::Refused);
  WriteBytes(Path("big.ini"), std::string(kLimit + 1, 'x'));
  EXPECT_EQ(ReadSmallFile(Path("big.ini"), kLimit, content), FileRead::Refused);
  EXPECT_EQ(content, "");
  WriteBytes(Path("fits.ini"), std::string(kLimit, 'x'));
  EXPECT_EQ(ReadSmallFile(Path("fits.ini"), kLimit, content), FileRead::Read);
  EXPECT_EQ(content.size(), kLimit);
  // Named in bytes: the standard library's paths would read them in the ANSI code page.
  EXPECT_EQ(ReadSmallFile(dir_.string() + "\\bad\xe3name.ini", kLimit, content), FileRead::Refused);
}

TEST_F(FileReplaceWin32Test, Utf8NamesAreTheSystemsWideNames) {
  const std::string folder = dir_.string() + "\\設定";
  ASSERT_TRUE(CreateDirectoryW(Widen(folder)->c_str(), nullptr));
  const std::string path = folder + "\\クオリクス.ini";
  ASSERT_TRUE(RewriteFile(path, kLimit, Put("[Quorix]\r\n")));
  EXPECT_NE(AttributesOf(path), INVALID_FILE_ATTRIBUTES);
  std::string content;
  EXPECT_EQ(ReadSmallFile(path, kLimit, content), FileRead::Read);
  EXPECT_EQ(content, "[Quorix]\r\n");
}

TEST_F(FileReplaceWin32Test, ANewProfileGetsWindowsLineBreaksAndAnOldOneKeepsItsOwn) {
  EXPECT_EQ(NewFileLineBreak(), "\r\n");
  ASSERT_TRUE(
      WriteProfileStrings(Path("new.ini"), {{"Quorix", "Number", "1"}, {"Quorix", "Length", "2"}}));
  EXPECT_EQ(ReadBytes(Path("new.ini")), "[Quorix]\r\nNumber=1\r\nLength=2\r\n");
  WriteBytes(Path("unix.ini"), "[Quorix]\nNumber=7\n");
  ASSERT_TRUE(WriteProfileStrings(Path("unix.ini"), {{"Quorix", "Length", "2"}}));
  EXPECT_EQ(ReadBytes(Path("unix.ini")), "[Quorix]\nNumber=7\nLength=2\n");
}

}  // namespace
