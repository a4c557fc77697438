// What-if data: patches of single table cells and settings, the overlay file system the game reads through, and
// the check that refuses a broken overlay (naming file, line and what was not found) before anything is played.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/sim/Overlay.h"
#include "engine/resources/OverlayFileSystem.h"
#include "engine/resources/ResourcePatch.h"
#include "support/GameProcess.h"

namespace millstone::sim {
namespace {

// Line 1 is for people, line 2 names the fields; rows from line 3. The empty piece before "2" does not count.
const std::string kShop = "Item\tHow it unlocks\tAmount\tText\r\n"
                          "ItemId\tUnLockType\tParam\tDesc\r\n"
                          "0\tNone\t0\tThe oak millstone\r\n\n"
                          "1\tGold\t10000\r\n"
                          "Reach it\tGold\t20\tspaced key\r\n";
const std::string kSettings = "# ad settings\nenableFPS = false\ninterstitialIntervalTime = 15\n";

// The expected texts are written out in full, so a change to any other byte, a lost CR or a
// dropped blank piece fails the comparison.
TEST(ResourcePatchTest, ChangesOnlyTheNamedCellsAndSettings) {
  struct Case {
    const char* what;
    std::string text;
    std::string patch;
    std::string expected;
  };
  // In the second case row 1 has three fields and Desc is the fourth, so the patch adds a tab and
  // the text before the line's CR. "Param =" with nothing after it empties the 20 and leaves two
  // tabs side by side. The third patch has no line end and still applies.
  const Case cases[] = {
      {"a cell, the rest kept byte for byte (CRLF, the empty piece)", kShop, "row 1 Param = 5000\n",
       "Item\tHow it unlocks\tAmount\tText\r\nItemId\tUnLockType\tParam\tDesc\r\n0\tNone\t0\tThe oak millstone\r\n\n"
       "1\tGold\t5000\r\nReach it\tGold\t20\tspaced key\r\n"},
      {"a cell the line does not have yet; a quoted key with a space", kShop,
       "# comments and blank lines are skipped\n\nrow 1 Desc=Reach {0} gold\nrow \"Reach it\" Param =\n",
       "Item\tHow it unlocks\tAmount\tText\r\nItemId\tUnLockType\tParam\tDesc\r\n0\tNone\t0\tThe oak millstone\r\n\n"
       "1\tGold\t10000\tReach {0} gold\r\nReach it\tGold\t\tspaced key\r\n"},
      {"a setting", kSettings, "set interstitialIntervalTime = 60",
       "# ad settings\nenableFPS = false\ninterstitialIntervalTime = 60\n"},
  };
  for (const Case& c : cases) {
    const engine::PatchResult result = engine::ApplyResourcePatch(c.text, c.patch, "p.patch", "t.txt");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(result.problems.empty()) << c.what << ": " << result.problems.front();
    EXPECT_EQ(result.text, c.expected) << c.what;
  }
}

TEST(ResourcePatchTest, EveryLineThatCannotBeAppliedIsNamedWithWhatWasNotFound) {
  // The pieces join into one text and each ends in a line feed, so the numbers at the side are the
  // line numbers the messages must give.
  const std::string patch = "row 7 Param = 1\n"                  // 1
                            "row 1 Price = 1\n"                  // 2
                            "row 0 Param = 1\n"                  // 3: fine
                            "ItemId 1 Param = 1\n"               // 4
                            "row 1 Param 5\n"                    // 5
                            "row \"Reach it Param = 1\n"         // 6
                            "row 1 Desc = a\tb\n"                // 7
                            "set interstitialIntervalTime = 3\n" // 8: the shop sets nothing
                            "row ItemId Param = 1\n";            // 9: the field line is no row
  // The last two arguments are the names the messages use for the patch and the table; this test
  // creates neither file.
  const engine::PatchResult result = engine::ApplyResourcePatch(kShop, patch, "o/shop.txt.patch", "refdata/shop.txt");
  const std::vector<std::string> expected = {
      "o/shop.txt.patch:1: no row '7' in refdata/shop.txt",
      "o/shop.txt.patch:2: no column 'Price' in refdata/shop.txt",
      "o/shop.txt.patch:4: expected 'row KEY COLUMN = VALUE' or 'set NAME = VALUE', found 'ItemId 1 Param = 1'",
      "o/shop.txt.patch:5: expected 'row KEY COLUMN = VALUE' or 'set NAME = VALUE', found 'row 1 Param 5'",
      "o/shop.txt.patch:6: the row key's closing '\"' is missing",
      "o/shop.txt.patch:7: a value may not hold a tab",
      "o/shop.txt.patch:8: no line sets 'interstitialIntervalTime' in refdata/shop.txt",
      "o/shop.txt.patch:9: no row 'ItemId' in refdata/shop.txt",
  };
  EXPECT_EQ(result.problems, expected);
  EXPECT_NE(result.text.find("0\tNone\t1\t"), std::string::npos) << "the line that applies is still applied";
}

// Builds a shipped folder of three files and an empty overlay beside it; each test then writes the
// overlay it needs. Check reads both folders at each call, so a test may change the overlay
// between calls.
class OverlayTest : public ::testing::Test {
protected:
  void Write(const std::string& path, const std::string& text) {
    // An output stream does not create folders, so the parents come first.
    std::filesystem::create_directories(std::filesystem::path(m_dir.Path(path)).parent_path());
    // Binary mode keeps kShop's line ends as they are; text mode on Windows would turn each line
    // feed into CR LF and break the byte comparisons.
    std::ofstream(m_dir.Path(path), std::ios::binary) << text;
  }
  void SetUp() override {
    Write("shipped/refdata/shop.txt", kShop);
    Write("shipped/SDKBundle/Settings.txt", kSettings);
    Write("shipped/ui/Win.json", "{}");
    std::filesystem::create_directories(m_dir.Path("overlay"));
  }
  std::vector<std::string> Check() { return CheckOverlay(m_dir.Path("shipped"), m_dir.Path("overlay")); }

  testsupport::TempDir m_dir;
};

TEST_F(OverlayTest, TheGameReadsReplacementsFirstThenPatchesThenTheShippedFiles) {
  Write("overlay/ui/Win.json", "{ \"name\": \"mine\" }");
  Write("overlay/SDKBundle/Settings.txt.patch", "set enableFPS = true\n");
  // No units.txt is shipped, so this patch has nothing to apply to. Building the file system still
  // succeeds; the failure comes with the read.
  Write("overlay/refdata/units.txt.patch", "row 0 Part = k\n");
  const engine::OverlayFileSystem files(std::make_unique<engine::FolderFileSystem>(m_dir.Path("shipped")),
                                        m_dir.Path("overlay"));
  EXPECT_EQ(files.Read("ui/Win.json").contents, "{ \"name\": \"mine\" }");
  EXPECT_EQ(files.Read("SDKBundle/Settings.txt").contents,
            "# ad settings\nenableFPS = true\ninterstitialIntervalTime = 15\n");
  EXPECT_EQ(files.Read("refdata/shop.txt").contents, kShop);
  // With neither a shipped file nor a patch the outcome is Missing, which is kept apart from the
  // Failed of the patch without a base.
  EXPECT_EQ(files.Read("refdata/none.txt").outcome, engine::FileRead::Outcome::Missing);
  // A patch without its shipped file is no silent miss: the start that reads it fails.
  const engine::FileRead orphan = files.Read("refdata/units.txt");
  EXPECT_EQ(orphan.outcome, engine::FileRead::Outcome::Failed);
  EXPECT_NE(orphan.error.find("units.txt.patch"), std::string::npos) << orphan.error;
}

// A font is opened where it lies, so the file it is read from is the one a whole read would give.
TEST_F(OverlayTest, TheDiskPathIsTheFileAReadWouldGiveAndNoneForAPatchedOne) {
  Write("overlay/ui/Win.json", "{ \"name\": \"mine\" }");
  Write("overlay/SDKBundle/Settings.txt.patch", "set enableFPS = true\n");
  const engine::OverlayFileSystem files(std::make_unique<engine::FolderFileSystem>(m_dir.Path("shipped")),
                                        m_dir.Path("overlay"));
  // The patched settings have no path because their final text is in no single file on disk. A
  // folder gives none either, nor does a path that climbs out with "..", although the last one
  // leads to a file that exists.
  const struct {
    const char* path;
    std::string expected; // empty: none
  } cases[] = {
      {"ui/Win.json", m_dir.Path("overlay/ui/Win.json")},
      {"refdata/shop.txt", m_dir.Path("shipped/refdata/shop.txt")},
      {"SDKBundle/Settings.txt", ""},
      {"refdata/none.txt", ""},
      {"refdata", ""},
      {"../shipped/ui/Win.json", ""},
  };
  for (const auto& c : cases) {
    const auto found = files.DiskPath(c.path);
    // Both sides are normalised, so a difference in separators or dots alone does not count.
    EXPECT_EQ(found ? std::filesystem::path(*found).lexically_normal().string() : "",
              c.expected.empty() ? "" : std::filesystem::path(c.expected).lexically_normal().string())
        << c.path;
  }
}

TEST_F(OverlayTest, ABrokenOverlayIsRefusedNamingEachFile) {
  struct Case {
    const char* file;
    std::string text;
    std::string says; // after the file's path
  };
  const Case cases[] = {
      {"refdata/shop.txt.patch", "row 1 Param = 1\nrow 9 Param = 1\n", ":2: no row '9' in refdata/shop.txt"},
      {"refdata/units.txt.patch", "row 0 Part = k\n",
       ": " + m_dir.Path("shipped") + "/refdata/units.txt is no shipped file to patch"},
      {"refdata/sign.txt", "Day\nDay\tRewardType\tRewardNum\n",
       " reads as an empty table (no rows below its field line)"},
      {"refdata/task.txt", "Task\nTaskId\tTaskType\n1\tSignInDay\n1\tGradeNum\n", " does not read as a table: "},
      {"ui/Win.json", " \n", " is empty"},
  };
  for (const Case& c : cases) {
    // Clears the case before, so that exactly one problem can be expected; Write makes the folder
    // again.
    std::filesystem::remove_all(m_dir.Path("overlay"));
    Write("overlay/" + std::string(c.file), c.text);
    // Present in every case, so the count of one also shows that this file is not reported.
    Write("overlay/targets.txt", "not a resource: never read as one\n");
    const std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 1u) << c.file;
    // rfind from position 0 gives 0 only when the message starts with the text, so the path must
    // come first and more may follow.
    EXPECT_EQ(problems[0].rfind(m_dir.Path("overlay/" + std::string(c.file)) + c.says, 0), 0u) << problems[0];
  }
  // The replacement and the patch would each be fine alone; having both for one file is the
  // problem reported.
  std::filesystem::remove_all(m_dir.Path("overlay"));
  Write("overlay/refdata/shop.txt", kShop);
  Write("overlay/refdata/shop.txt.patch", "row 1 Param = 1\n");
  ASSERT_EQ(Check().size(), 1u);
  EXPECT_NE(Check()[0].find("replaces refdata/shop.txt whole as well"), std::string::npos) << Check()[0];
  EXPECT_EQ(CheckOverlay(m_dir.Path("shipped"), m_dir.Path("none")).at(0),
            "--overlay " + m_dir.Path("none") + ": no such folder");
}

TEST_F(OverlayTest, TheDifferencesNameEachChangedRowAndSetting) {
  // kShop ends with a line end, so the added text becomes a row of its own and the rows before it
  // stay equal.
  Write("overlay/refdata/shop.txt", kShop + "2\tTask\t3\tnew\n");
  // enableFPS is already false in the shipped file, so setting it to false again makes no
  // difference to list; only 15 -> 60 appears.
  Write("overlay/SDKBundle/Settings.txt.patch", "set interstitialIntervalTime = 60\nset enableFPS = false\n");
  Write("overlay/ui/Win.json", "{ }");
  Write("overlay/ui/New.json", "{ }");
  EXPECT_TRUE(Check().empty());
  // The list is in path order with capitals first, which puts SDKBundle before refdata and ui.
  const std::vector<std::string> expected = {
      "SDKBundle/Settings.txt interstitialIntervalTime: 15 -> 60",
      "refdata/shop.txt row 2 added",
      "ui/New.json added",
      "ui/Win.json replaced",
  };
  EXPECT_EQ(OverlayDifferences(m_dir.Path("shipped"), m_dir.Path("overlay")), expected);
  Write("overlay/refdata/shop.txt.patch", "row 1 Param = 5000\nrow \"Reach it\" Desc =\n");
  // The whole replacement has to go before the next call, since a file may not be both replaced
  // and patched.
  std::filesystem::remove(m_dir.Path("overlay/refdata/shop.txt"));
  const std::vector<std::string> cells = OverlayDifferences(m_dir.Path("shipped"), m_dir.Path("overlay"));
  // Entry 0 is still the settings line, so the shop's two cells follow at 1 and 2, in row order.
  // The key is shown without the quotes the patch needs, and an emptied cell is written as
  // "(empty)".
  EXPECT_EQ(cells.at(1), "refdata/shop.txt row 1 Param: 10000 -> 5000");
  EXPECT_EQ(cells.at(2), "refdata/shop.txt row Reach it Desc: spaced key -> (empty)");
}

} // namespace
} // namespace millstone::sim
