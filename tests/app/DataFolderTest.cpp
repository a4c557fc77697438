// Where the executable finds its resources: --data, a build's folder beside it, the installed folder under
// its prefix, then the configured install prefix; and the one line a player sees when none is there.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/DataFolder.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
  const char* name;
  bool given;           // --data names <root>/given
  bool givenExists;     // and that folder exists
  bool beside;          // <root>/prefix/bin/resources exists
  bool underPrefix;     // <root>/prefix/share/millstone exists
  bool installed;       // <root>/installed exists (the configured install prefix's data folder)
  const char* expected; // relative to <root>; empty: none found
};

class DataFolderTest : public ::testing::TestWithParam<Layout> {};

TEST_P(DataFolderTest, FindsTheFirstFolderThatIsThere) {
  const Layout& layout = GetParam();
  testsupport::TempDir dir;
  const fs::path root = dir.Path("");
  const fs::path exeFolder = root / "prefix" / "bin";
  fs::create_directories(exeFolder);
  if (layout.givenExists) {
    fs::create_directories(root / "given");
  }
  if (layout.beside) {
    fs::create_directories(exeFolder / "resources");
  }
  if (layout.underPrefix) {
    fs::create_directories(root / "prefix" / "share" / "millstone");
  }
  if (layout.installed) {
    fs::create_directories(root / "installed");
  }

  const std::string given = layout.given ? (root / "given").string() : "";
  const auto result = millstone::FindDataFolder(given, exeFolder, root / "installed");
  if (*layout.expected != '\0') {
    EXPECT_EQ(fs::weakly_canonical(result.folder), fs::weakly_canonical(root / layout.expected));
    EXPECT_TRUE(result.error.empty()) << result.error;
    return;
  }
  EXPECT_TRUE(result.folder.empty()) << result.folder;
  EXPECT_EQ(result.error.find('\n'), std::string::npos);
  if (layout.given) {
    // A wrong --data is the player's mistake: only that folder is named, nothing else is tried.
    EXPECT_NE(result.error.find(given), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("prefix"), std::string::npos) << result.error;
  } else {
    for (const fs::path& place : millstone::DataFolderCandidates(exeFolder, root / "installed")) {
      EXPECT_NE(result.error.find(place.string()), std::string::npos) << result.error;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataFolderTest,
    ::testing::Values(Layout{"GivenWinsOverEverything", true, true, true, true, true, "given"},
                      Layout{"GivenButMissingIsAnError", true, false, true, true, true, ""},
                      Layout{"BuildFolderBesideTheExecutable", false, false, true, true, true, "prefix/bin/resources"},
                      Layout{"InstalledUnderTheExecutablesPrefix", false, false, false, true, true,
                             "prefix/share/millstone"},
                      Layout{"ConfiguredInstallPrefix", false, false, false, false, true, "installed"},
                      Layout{"NothingThere", false, false, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
