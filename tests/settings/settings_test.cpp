// The settings file: where it lives, what each window reads from it, what a save writes, how a
// refused save is reported, and that no file content can upset a read.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/core/executable_path.h"
#include "platform/core/profile.h"
#include "platform/temp_dir.h"
#include "settings/settings_cases.h"
#include "settings/settings_location.h"

namespace {

using namespace std::string_literals;

TEST(SettingsPath, ExtensionReplacedOrAppended) {
  struct Case {
    std::string module;
    std::string expected;
  } cases[] = {
      {"C:\\WINDOWS\\QUORIX.SCR", "C:\\WINDOWS\\QUORIX.ini"},
      {"C:\\WINDOWS\\QUORIX.EXE", "C:\\WINDOWS\\QUORIX.ini"},
      {"C:\\SAVERS\\QUORIX", "C:\\SAVERS\\QUORIX.ini"},
      {"C:\\MY.DIR\\QUORIX", "C:\\MY.DIR\\QUORIX.ini"},
      {"C:QUORIX", "C:QUORIX.ini"},
      {"A.B:QUORIX", "A.B:QUORIX.ini"},
      {"/usr/local/bin/quorix", "/usr/local/bin/quorix.ini"},
      {"/opt/my.dir/quorix", "/opt/my.dir/quorix.ini"},
      {"/home/u/quorix.bin", "/home/u/quorix.ini"},
      {"/home/u/quorix.tar.gz", "/home/u/quorix.tar.ini"},
      {"/home/u/quorix.", "/home/u/quorix.ini"},
      {"/home/u/スクリーン.セーバー/quorix", "/home/u/スクリーン.セーバー/quorix.ini"},
      {"/home/u/保存/クオリクス.bin", "/home/u/保存/クオリクス.ini"},
      // Bytes that do not make a UTF-8 character are taken one at a time.
      {"/a.b\xe3/quorix", "/a.b\xe3/quorix.ini"},
      {"/a\xe3./quorix", "/a\xe3./quorix.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    EXPECT_EQ(SettingsPathFor(c.module), c.expected);
  }
  EXPECT_EQ(std::filesystem::path(SettingsPathFor(ExecutablePath())).filename(),
            "test_settings.ini");
}

TEST_F(SettingsTest, NoProgramPathMeansDefaultsAndNoFileAnywhere) {
  // Run from inside the test folder, so that a file written "nowhere" would show up here.
  const auto oldFolder = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  EXPECT_EQ(SettingsPathFor(""), "");
  EXPECT_EQ(LoadSaverSettings(""), kDefaults);
  EXPECT_EQ(LoadDialogSettings(""), kDefaults);
  EXPECT_EQ(SaveError("", Make(3, 4, 5, 2, false)), "quorix.ini に書き込めません");
  std::filesystem::current_path(oldFolder);
  EXPECT_TRUE(Names().empty());
}

TEST_F(SettingsTest, LoadReadsEachKeyAtItsWidth) {
  struct Case {
    std::string lines;
    Settings expected;
  } cases[] = {
      {"", kDefaults},
      {"Number=0x1F", Make(31, 10, 30, 1, false)},
      {"Number=0X1f", Make(31, 10, 30, 1, false)},
      {"Number=$1F", Make(31, 10, 30, 1, false)},
      {"Delay= 45", Make(15, 10, 45, 1, false)},
      {"Delay=45 ", Make(15, 10, 45, 1, false)},
      {"Delay=abc", kDefaults},
      {"Delay=12ms", kDefaults},
      {"Delay=", kDefaults},
      {"Delay=$", kDefaults},
      {"Delay=0x", kDefaults},
      {"Number=--5", kDefaults},
      {"Thick=+", kDefaults},
      {"Length=" + std::string(400, '7'), kDefaults},
      {"AllDraw=2", Make(15, 10, 30, 1, true)},
      {"AllDraw=0", kDefaults},
      {"AllDraw=x", kDefaults},
      // Only the low 16 bits of the 16-bit keys count, as a signed value.
      {"Number=65536", Make(0, 10, 30, 1, false)},
      {"Number=65535", Make(-1, 10, 30, 1, false)},
      {"Length=32768", Make(15, -32768, 30, 1, false)},
      {"Thick=-65535", Make(15, 10, 30, 1, false)},
      {"Thick=2147483647", Make(15, 10, 30, -1, false)},
      {"Delay=65536", Make(15, 10, 65536, 1, false)},
      {"Delay=-2147483648", Make(15, 10, INT32_MIN, 1, false)},
      {"Delay=2147483648", kDefaults},
      {"number=3\nLENGTH=4\n delay = 5 \nThick=2\nAllDraw=1", Make(3, 4, 5, 2, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteBytes(Path("quorix.ini"), "[Other]\nNumber=1\n[Quorix]\n" + c.lines + "\n");
    EXPECT_EQ(LoadSaverSettings(Path("quorix.ini")), c.expected);
  }
  EXPECT_EQ(LoadSaverSettings(Path("missing.ini")), kDefaults);
  EXPECT_EQ(LoadDialogSettings(Path("missing.ini")), kDefaults);
}

TEST_F(SettingsTest, DialogLeavesAllDrawAlone) {
  WriteBytes(Path("quorix.ini"), "[Quorix]\nNumber=3\nLength=4\nDelay=5\nThick=2\nAllDraw=1\n");
  EXPECT_EQ(LoadSaverSettings(Path("quorix.ini")), Make(3, 4, 5, 2, true));
  EXPECT_EQ(LoadDialogSettings(Path("quorix.ini")), Make(3, 4, 5, 2, false));
}

TEST_F(SettingsTest, SaveWritesTheFiveKeysInOrder) {
  SaveSettings(Path("quorix.ini"), kDefaults);
  EXPECT_EQ(ReadBytes(Path("quorix.ini")),
            NewFileText("[Quorix]\nNumber=15\nLength=10\nDelay=30\nThick=1\nAllDraw=0\n"));

  const Settings extremes = Make(-32768, 32767, INT32_MIN, 0, true);
  SaveSettings(Path("quorix.ini"), extremes);
  EXPECT_EQ(ReadBytes(Path("quorix.ini")),
            NewFileText(
                "[Quorix]\nNumber=-32768\nLength=32767\nDelay=-2147483648\nThick=0\nAllDraw=1\n"));
  EXPECT_EQ(LoadSaverSettings(Path("quorix.ini")), extremes);
  EXPECT_EQ(Names(), std::set<std::string>{"quorix.ini"});
}

TEST_F(SettingsTest, SaveLeavesEveryOtherByteOfTheFile) {
  // CRLF, a comment, other sections before and after, odd spacing, a stale AllDraw=1, bytes
  // that are not UTF-8, and no line break at the very end.
  const std::string before =
      "; \x83\x4e\x83\x49\x83\x8a\x83\x4e\x83\x58\r\n"
      "[Display]\r\n"
      "Mode = 3\r\n"
      "\r\n"
      "[quorix]\r\n"
      "  number = 7\r\n"
      "AllDraw=1\r\n"
      "Extra=\xff\xfe\r\n"
      "\r\n"
      "[Sound]\r\n"
      "Volume=5";
  const std::string after =
      "; \x83\x4e\x83\x49\x83\x8a\x83\x4e\x83\x58\r\n"
      "[Display]\r\n"
      "Mode = 3\r\n"
      "\r\n"
      "[quorix]\r\n"
      "Number=15\r\n"
      "AllDraw=0\r\n"
      "Extra=\xff\xfe\r\n"
      "Length=10\r\n"
      "Delay=30\r\n"
      "Thick=1\r\n"
      "\r\n"
      "[Sound]\r\n"
      "Volume=5";
  WriteBytes(Path("quorix.ini"), before);
  SaveSettings(Path("quorix.ini"), kDefaults);
  EXPECT_EQ(ReadBytes(Path("quorix.ini")), after);
}

TEST_F(SettingsTest, RefusedSaveRaisesTheErrorAndWritesNothing) {
  WriteBytes(Path("afile"), "");
  std::filesystem::create_directory(dir_ / "adir");
  const std::set<std::string> before = Names();
  const std::string paths[] = {
      Path("afile/quorix.ini"),
      Path(std::string(300, 'q') + ".ini"),
      Path("adir"),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(SaveError(path, kDefaults), path + " に書き込めません");
  }
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(ReadBytes(Path("afile")), "");
}

TEST_F(SettingsTest, HostileFilesReadWithoutHarm) {
  // Each as large as a settings file may be (just under 1 MB).
  const std::string tail = "\n[Quorix]\nNumber=7\nDelay=45\n";
  constexpr size_t kLarge = 1000000;
  std::mt19937 random(1);
  std::string binary(kLarge, '\0');
  for (char& byte : binary)
    byte = static_cast<char>(random());
  std::string manyLines;
  while (manyLines.size() < kLarge)
    manyLines += "Filler=0123456789abcdefghijklmnopqrstuvwxyz\n";

  struct Case {
    const char* name;
    std::string content;
    Settings expected;
  } cases[] = {
      {"1 MB of lines before the section", manyLines + tail, Make(7, 10, 45, 1, false)},
      {"a line of 1 MB", "[Quorix]\nNumber=" + std::string(kLarge, '1') + tail,
       Make(15, 10, 30, 1, false)},  // the first Number wins and is too big
      {"a key of 1 MB", std::string(kLarge, 'K') + "=1" + tail, Make(7, 10, 45, 1, false)},
      {"NUL bytes", "[Quorix]\nNum\0ber=5\nLength=\0 7\nThick=2\0\nDelay=45\n"s,
       Make(15, 10, 45, 1, false)},
      {"binary", binary + tail, Make(7, 10, 45, 1, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("quorix.ini"), c.content);
    EXPECT_EQ(LoadSaverSettings(Path("quorix.ini")), c.expected);
  }
  // A save into the binary file keeps all of it and reads back.
  WriteBytes(Path("quorix.ini"), binary);
  SaveSettings(Path("quorix.ini"), Make(1, 2, 3, 2, false));
  EXPECT_EQ(ReadBytes(Path("quorix.ini")).substr(0, binary.size()), binary);
  EXPECT_EQ(LoadSaverSettings(Path("quorix.ini")), Make(1, 2, 3, 2, false));
}

TEST_F(SettingsTest, FileTooLargeForSettingsReadsAsAbsentAndRefusesASave) {
  const std::string small = "[Quorix]\nNumber=7\n";
  struct Case {
    const char* name;
    uintmax_t size;  // the small file, then a hole up to this size
    Settings loaded;
    bool saved;
  } cases[] = {
      {"well under the limit", 4096, Make(7, 10, 30, 1, false), true},
      {"one byte over the limit", kProfileSizeLimit + 1, kDefaults, false},
      {"2 MB", 2 << 20, kDefaults, false},
      {"1 TB", uintmax_t{1} << 40, kDefaults, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("quorix.ini");
    WriteBytes(path, small);
    std::error_code error;
    std::filesystem::resize_file(path, c.size, error);
    // Not every file system holds a file of 1 TB (wine refuses one beyond its limit).
    if (error && c.size > (uintmax_t{1} << 32))
      continue;
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(LoadSaverSettings(path), c.loaded);
    EXPECT_EQ(LoadDialogSettings(path), c.loaded);
    const Settings saved = Make(1, 2, 3, 2, false);
    EXPECT_EQ(SaveError(path, saved), c.saved ? "" : path + " に書き込めません");
    if (c.saved) {
      EXPECT_EQ(LoadSaverSettings(path), saved);
    } else {
      std::string start(small.size(), '\0');
      std::ifstream(path, std::ios::binary).read(start.data(), start.size());
      EXPECT_EQ(start, small);
      EXPECT_EQ(std::filesystem::file_size(path), c.size);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"quorix.ini"});
  }
}

TEST_F(SettingsTest, ByteOrderMarkBeforeTheSectionIsKept) {
  const std::string before = "\xEF\xBB\xBF[Quorix]\r\nNumber=7\r\nAllDraw=1\r\n";
  WriteBytes(Path("quorix.ini"), before);
  EXPECT_EQ(LoadSaverSettings(Path("quorix.ini")), Make(7, 10, 30, 1, true));
  SaveSettings(Path("quorix.ini"), kDefaults);
  EXPECT_EQ(
      ReadBytes(Path("quorix.ini")),
      "\xEF\xBB\xBF[Quorix]\r\nNumber=15\r\nAllDraw=0\r\nLength=10\r\nDelay=30\r\nThick=1\r\n");
}

}  // namespace
