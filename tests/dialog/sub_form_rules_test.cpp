// The dialog's rules without a toolkit: the stored settings as positions and back, the standard
// positions, the hints, and what a save writes or refuses. Every view of the dialog uses them.
#include "dialog/sub_form_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/temp_dir.h"

void PrintTo(const SubFormPositions& p, std::ostream* out) {
  *out << "{" << p.Number << ", " << p.Length << ", " << p.Delay << ", " << p.ThickIndex << "}";
}

namespace {

using SubFormRulesTest = TempDirTest;

TEST_F(SubFormRulesTest, StoredSettingsShowClampedAndSaveAsShown) {
  struct Case {
    const char* stored;  // nullptr: no file
    SubFormPositions shown;
    const char* numberHint;
    const char* lengthHint;
    std::string saved;  // the five keys' values, as OK writes them
  } cases[] = {
      {nullptr, {16, 10, 71, 0}, "16本", "10節", "15 10 30 1 0"},
      {"Number=40", {30, 10, 71, 0}, "30本", "10節", "29 10 30 1 0"},
      {"Number=-7\nLength=1", {1, 2, 71, 0}, "1本", "2節", "0 2 30 1 0"},
      {"Number=32767", {30, 10, 71, 0}, "30本", "10節", "29 10 30 1 0"},
      {"Length=99", {16, 50, 71, 0}, "16本", "50節", "15 50 30 1 0"},
      {"Delay=200", {16, 10, 0, 0}, "16本", "10節", "15 10 101 1 0"},
      {"Delay=0", {16, 10, 100, 0}, "16本", "10節", "15 10 1 1 0"},
      {"Delay=-2147483648", {16, 10, 100, 0}, "16本", "10節", "15 10 1 1 0"},
      {"Delay=2147483647", {16, 10, 0, 0}, "16本", "10節", "15 10 101 1 0"},
      {"Thick=0", {16, 10, 71, -1}, "16本", "10節", "15 10 30 0 0"},
      {"Thick=-32768", {16, 10, 71, -1}, "16本", "10節", "15 10 30 0 0"},
      {"Thick=9", {16, 10, 71, 2}, "16本", "10節", "15 10 30 3 0"},
      {"Number=4\nLength=20\nDelay=5\nThick=2\nAllDraw=1",
       {5, 20, 96, 1},
       "5本",
       "20節",
       "4 20 5 2 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no file");
    const std::string path = Path("quorix.ini");
    std::filesystem::remove(path);
    if (c.stored)
      WriteBytes(path, std::string("[Quorix]\n") + c.stored + "\n");
    const TSubFormRules rules{SettingsFiles(path)};
    const SubFormPositions shown = rules.FormCreate();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(TSubFormRules::NumberHint(shown.Number), c.numberHint);
    EXPECT_EQ(TSubFormRules::LengthHint(shown.Length), c.lengthHint);
    rules.Save(shown);
    const Settings saved = LoadSaverSettings(path);
    EXPECT_EQ(std::to_string(saved.Number) + " " + std::to_string(saved.Length) + " " +
                  std::to_string(saved.Delay) + " " + std::to_string(saved.Thick) + " " +
                  std::to_string(saved.AllDraw),
              c.saved);
  }
}

TEST(SubFormRules, NormalIsTheStandardSettingsAndPositionsOutOfRangeSaveClamped) {
  const Settings standard = TSubFormRules::SettingsFor(TSubFormRules::Normal());
  EXPECT_EQ(standard.Number, 15);
  EXPECT_EQ(standard.Length, 10);
  EXPECT_EQ(standard.Delay, 30);
  EXPECT_EQ(standard.Thick, 1);
  EXPECT_FALSE(standard.AllDraw);
  EXPECT_EQ(TSubFormRules::PositionsFor(Settings{}), TSubFormRules::Normal());
  const Settings low = TSubFormRules::SettingsFor({-5, 0, -1, -9});
  EXPECT_EQ(low.Number, 0);
  EXPECT_EQ(low.Length, 2);
  EXPECT_EQ(low.Delay, 101);
  EXPECT_EQ(low.Thick, 0);
  const Settings high = TSubFormRules::SettingsFor({99, 99, 999, 7});
  EXPECT_EQ(high.Number, 29);
  EXPECT_EQ(high.Length, 50);
  EXPECT_EQ(high.Delay, 1);
  EXPECT_EQ(high.Thick, 3);
  EXPECT_EQ(kSubFormHintColor, 0x00FFFF00u);
}

TEST_F(SubFormRulesTest, ARefusedSaveThrowsTheErrorAndWritesNothing) {
  std::filesystem::create_directory(dir_ / "adir");
  const TSubFormRules rules{SettingsFiles(Path("adir"))};
  try {
    rules.Save(TSubFormRules::Normal());
    ADD_FAILURE() << "saved";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), Path("adir") + " に書き込めません");
  }
  EXPECT_EQ(Names(), std::set<std::string>{"adir"});
  EXPECT_THROW(TSubFormRules{SettingsFiles()}.Save({}), std::runtime_error);
}

}  // namespace
