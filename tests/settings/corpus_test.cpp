// The fuzzers' seed files (fuzz/corpus) as settings files: each reads, takes a save and reads
// back what was saved, through the same engine on every system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "settings/settings_cases.h"

namespace {

using CorpusTest = TempDirTest;

TEST_F(CorpusTest, EverySeedFileLoadsSavesAndReadsBack) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(QUORIX_FUZZ_CORPUS))
    seeds.push_back(entry.path());
  ASSERT_GE(seeds.size(), 8u) << QUORIX_FUZZ_CORPUS;
  const Settings saved = Make(4, 20, 50, 2, false);
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.filename().string());
    const std::string path = Path("quorix.ini");
    WriteBytes(path, ReadBytes(seed.string()));
    LoadSaverSettings(path);
    LoadDialogSettings(path);
    EXPECT_EQ(SaveError(path, saved), "");
    EXPECT_EQ(LoadSaverSettings(path), saved);
    EXPECT_EQ(Names(), std::set<std::string>{"quorix.ini"});
  }
}

}  // namespace
