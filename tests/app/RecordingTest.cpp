// A recording's header as a replay reads it: a clock the game could not keep, or a file that is no regular
// file under the script's cap, is refused with a line before anything starts; a good one sets the run up.
#include "app/Recording.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "engine/platform/InputScript.h"
#include "support/BadSideFiles.h"
#include "support/GameProcess.h"

namespace {

// Both ends belong to the accepted range: each is kept with offset 0, and one second beyond either
// is refused.
constexpr std::int64_t kYearOne = -62135596800;     // 0001-01-01 00:00:00 UTC
constexpr std::int64_t kYear9999End = 253402300799; // 9999-12-31 23:59:59 UTC

// Gives each test a folder of its own with a small data folder and a script path. The header
// written by a test carries this data folder's real hash, so a refusal comes from the value under
// test and not from a data mismatch.
class RecordingTest : public testing::Test {
protected:
  RecordingTest() {
    std::filesystem::create_directories(dir.Path("data"));
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test hashes the folder.
    std::ofstream(dir.Path("data/table.txt")) << "the game's data\n";
    options.dataDir = dir.Path("data");
    options.scriptPath = dir.Path("session.txt");
  }
  void WriteRecording(const std::string& clock, const std::string& offset) {
    // The script lies beside the data folder, not in it, so writing it again for the next case
    // leaves the hash as it was.
    std::ofstream(options.scriptPath) << "# millstone-recording version=1.0 data="
                                      << millstone::DataFolderHash(options.dataDir)
                                      << " seed=7 fixed-dt=0.016666668 clock=" << clock << " offset=" << offset
                                      << "\n1 quit\n";
  }

  testsupport::TempDir dir;
  engine::HostOptions options;
};

TEST_F(RecordingTest, AClockOutsideTheDatesTheGameKeepsIsRefused) {
  // The local time has to stay in range too: kYearOne with offset -1 gives -62135596800 - 60 =
  // -62135596860, which is too early, while offset 1440 moves it a day later and is kept.
  const struct {
    std::int64_t clock;
    int offset;
    bool kept;
  } cases[] = {
      {1767225600, 60, true},
      {kYearOne, 0, true},
      {kYear9999End, 0, true},
      {kYearOne, 1440, true},
      {kYearOne - 1, 0, false},
      {kYear9999End + 1, 0, false},
      {kYearOne, -1, false}, // local time in the year 0
      {kYear9999End, 1, false},
      {1767225600, 1441, false},
      {1767225600, -1441, false},
      {std::numeric_limits<std::int64_t>::min(), -1440, false}, // the clock plus the offset would overflow
      {std::numeric_limits<std::int64_t>::max(), 1440, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("clock=" + std::to_string(c.clock) + " offset=" + std::to_string(c.offset));
    WriteRecording(std::to_string(c.clock), std::to_string(c.offset));
    // A fresh copy for each case, or the clockStart set by a kept case would still be there when a
    // refused one checks that it is empty.
    engine::HostOptions set = options;
    const std::optional<std::string> refused = millstone::ApplyRecordingHeader(set, "1.0");
    if (c.kept) {
      EXPECT_FALSE(refused) << *refused;
      EXPECT_EQ(set.clockStart, c.clock);
      EXPECT_EQ(set.clockOffsetMinutes, c.offset);
      EXPECT_EQ(set.seed, 7u);
    } else {
      ASSERT_TRUE(refused);
      EXPECT_NE(refused->find(options.scriptPath + ": the recording's clock (clock=" + std::to_string(c.clock)),
                std::string::npos)
          << *refused;
      EXPECT_NE(refused->find("clock -62135596800 to 253402300799 (the years 1 to 9999, UTC), offset -1440 to 1440"),
                std::string::npos)
          << *refused;
      EXPECT_FALSE(set.clockStart) << "nothing of a refused header is used";
    }
  }
}

TEST_F(RecordingTest, AFrameTimeNoRunCouldUseIsADamagedHeader) {
  // 0.016666668 is accepted in the test above, so the upper limit lies between that and 2. NaN
  // needs its own case because every ordered comparison with it is false.
  for (const char* frame : {"inf", "nan", "0", "-0.1", "2"}) {
    SCOPED_TRACE(frame);
    std::ofstream(options.scriptPath) << "# millstone-recording version=1.0 data="
                                      << millstone::DataFolderHash(options.dataDir) << " seed=7 fixed-dt=" << frame
                                      << " clock=1767225600 offset=0\n";
    const std::optional<std::string> refused = millstone::ApplyRecordingHeader(options, "1.0");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("the recording's header is damaged"), std::string::npos) << *refused;
  }
}

TEST_F(RecordingTest, AScriptThatIsNoRegularFileUnderItsCapIsRefusedUnread) {
  for (const testsupport::BadSideFile& bad : testsupport::BadSideFiles(engine::kMaxInputScriptBytes)) {
    SCOPED_TRACE(bad.name);
    // remove_all also takes a folder with contents and does not mind a missing path, so it clears
    // whatever the case before left and works on the first pass.
    std::filesystem::remove_all(options.scriptPath);
    bad.makeAt(options.scriptPath);
    // An empty optional never equals a string, so a script that was accepted fails here as well.
    EXPECT_EQ(millstone::ApplyRecordingHeader(options, "1.0"),
              "Cannot read the input script " + options.scriptPath + ": it " + bad.reason);
  }
}

} // namespace
