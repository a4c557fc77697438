// The crash copy: what a crashed run leaves beside its store comes back at the next start when it is whole
// and made on the store's saved state, and is moved aside, with the reason, when it is cut short, damaged,
// older than the store or no regular file; what a run killed in the middle of writing one left is settled.
#include "engine/prefs/CrashCopy.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "PrefTestFiles.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "support/BadSideFiles.h"

namespace {

using engine::CrashCopy;
using engine::PrefStore;

class CrashCopyTest : public testing::Test {
protected:
  // A store saved with two values, then changed without a save: what a crash would lose.
  std::string SavedStoreWithUnsavedChanges() {
    auto store = PrefStore::OpenFile(path);
    store->SetInt("kept", 1);
    store->SetString("gone", "x");
    EXPECT_TRUE(store->Save());
    store->SetInt("kept", 2);
    store->SetFloat("speed", 1.5f);
    store->SetString("name", "tab\there");
    store->DeleteKey("gone");
    return CrashCopy::Serialize(*store); // destroyed unsaved, as by a crash
  }
  [[nodiscard]] std::vector<std::string> MovedAside() const {
    std::vector<std::string> aside;
    for (const std::string& name : folder.Names()) {
      if (name.starts_with("s.db.crash.bad-")) {
        aside.push_back(name);
      }
    }
    return aside;
  }

  prefs_test::TempFolder folder;
  const std::string path = folder.File("s.db");
  const std::string side = CrashCopy::SidePath(path);
};

TEST_F(CrashCopyTest, AWholeCopyOnTheSavedStateBringsBackEveryUnsavedChangeAndGoes) {
  prefs_test::WriteBytes(side, SavedStoreWithUnsavedChanges());
  engine::LogCapture log;
  auto store = PrefStore::OpenFile(path);
  EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::Applied);
  EXPECT_TRUE(log.Contains("recovered its 4 unsaved changes"));
  EXPECT_FALSE(std::filesystem::exists(side));
  // Saved as well: a third start sees them without any copy.
  store.reset();
  store = PrefStore::OpenFile(path);
  EXPECT_EQ(prefs_test::Describe(store->Entries()),
            prefs_test::Describe({{"kept", 2}, {"name", std::string("tab\there")}, {"speed", 1.5f}}));
  EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::None);
}

TEST_F(CrashCopyTest, NothingUnsavedGivesNoCopy) {
  auto store = PrefStore::OpenFile(path);
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(CrashCopy::Serialize(*store), "");
}

TEST_F(CrashCopyTest, ABadCopyIsMovedAsideWithTheReasonAndTheStoreStaysAsSaved) {
  struct Case {
    const char* name;
    std::string (*damage)(std::string copy);
    const char* reason;
  };
  const Case cases[] = {
      {"truncated", [](std::string copy) { return copy.substr(0, copy.size() / 2); }, "has no checksum line"},
      {"cut inside its checksum", [](std::string copy) { return copy.substr(0, copy.size() - 3); },
       "does not match its checksum"},
      {"a changed value", [](std::string copy) { return copy.replace(copy.find("int\t2"), 5, "int\t9"); },
       "does not match its checksum"},
      {"empty", [](std::string) { return std::string(); }, "has no checksum line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    prefs_test::WriteBytes(side, c.damage(SavedStoreWithUnsavedChanges()));
    engine::LogCapture log;
    auto store = PrefStore::OpenFile(path);
    EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::MovedAside);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason));
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->HasKey("speed"));
    EXPECT_FALSE(std::filesystem::exists(side));
    EXPECT_EQ(MovedAside().size(), 1u) << "kept for a person to look at, never deleted";
  }
}

TEST_F(CrashCopyTest, ACopyOlderThanTheStoreIsMovedAside) {
  const std::string copy = SavedStoreWithUnsavedChanges();
  {
    auto store = PrefStore::OpenFile(path);
    store->SetInt("kept", 7);
    ASSERT_TRUE(store->Save()); // a later run saved after the crash
  }
  prefs_test::WriteBytes(side, copy);
  engine::LogCapture log;
  auto store = PrefStore::OpenFile(path);
  EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::MovedAside);
  EXPECT_TRUE(log.Contains("is older than the store"));
  EXPECT_EQ(store->GetInt("kept"), 7);
  EXPECT_EQ(MovedAside().size(), 1u);
}

// A folder, a pipe or a huge file at the copy's place is never read (a pipe would stop the start): moved
// aside like any bad copy, with what it is.
TEST_F(CrashCopyTest, WhatIsNoRegularFileOfACopysSizeIsMovedAsideUnread) {
  for (const testsupport::BadSideFile& bad : testsupport::BadSideFiles(CrashCopy::kMaxFileBytes)) {
    SCOPED_TRACE(bad.name);
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    SavedStoreWithUnsavedChanges();
    bad.makeAt(side);
    engine::LogCapture log;
    auto store = PrefStore::OpenFile(path);
    EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::MovedAside);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The crash copy " + side + " " + bad.reason + "; moved aside"));
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_EQ(MovedAside().size(), 1u);
  }
}

// A kill in the middle of the crash handler leaves "<store>.crash.tmp". One that is whole lacked only its
// rename and is used (over an older copy too, as the rename would have done); anything else is removed, said
// in a line, and the next start finds nothing left.
TEST_F(CrashCopyTest, ATemporaryCopyLeftByAKillIsFinishedWhenWholeAndRemovedOtherwise) {
  const std::string temporary = CrashCopy::TemporaryPath(path);
  struct Case {
    const char* name;
    void (*make)(const std::string& temporary, const std::string& side, const std::string& copy);
    CrashCopy::Recovery recovery;
    const char* says;
  };
  const Case cases[] = {
      {"cut short",
       [](const std::string& t, const std::string&, const std::string& copy) {
         prefs_test::WriteBytes(t, copy.substr(0, copy.size() / 2));
       },
       CrashCopy::Recovery::None, "(it has no checksum line (it is cut short))"},
      {"empty", [](const std::string& t, const std::string&, const std::string&) { prefs_test::WriteBytes(t, ""); },
       CrashCopy::Recovery::None, "a crash copy left unfinished by a run killed while it wrote"},
      {"an empty folder",
       [](const std::string& t, const std::string&, const std::string&) { std::filesystem::create_directory(t); },
       CrashCopy::Recovery::None, "(it is a folder)"},
      {"whole",
       [](const std::string& t, const std::string&, const std::string& copy) { prefs_test::WriteBytes(t, copy); },
       CrashCopy::Recovery::Applied, "recovered its 4 unsaved changes"},
      {"whole, beside an older copy",
       [](const std::string& t, const std::string& side, const std::string& copy) {
         prefs_test::WriteBytes(t, copy);
         prefs_test::WriteBytes(side, "millstone crash copy 1\n");
       },
       CrashCopy::Recovery::Applied, "recovered its 4 unsaved changes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    c.make(temporary, side, SavedStoreWithUnsavedChanges());
    engine::LogCapture log;
    auto store = PrefStore::OpenFile(path);
    EXPECT_EQ(CrashCopy::Recover(*store), c.recovery);
    EXPECT_TRUE(log.Contains(c.says));
    EXPECT_TRUE(
        log.Contains(c.recovery == CrashCopy::Recovery::Applied ? "it is used as " + side : "Removed " + temporary));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_FALSE(std::filesystem::exists(side));
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(store->GetInt("kept"), c.recovery == CrashCopy::Recovery::Applied ? 2 : 1);
    log.Clear();
    EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::None);
    EXPECT_TRUE(log.Lines().empty()) << "settled once";
  }
}

// A whole temporary copy is the newest unsaved progress there is: when a folder in the copy's place stops
// its rename, it waits for the next start (the folder is moved aside meanwhile) and is never removed.
TEST_F(CrashCopyTest, AWholeTemporaryCopyThatCannotTakeItsPlaceIsKeptForTheNextStart) {
  const std::string temporary = CrashCopy::TemporaryPath(path);
  prefs_test::WriteBytes(temporary, SavedStoreWithUnsavedChanges());
  std::filesystem::create_directories(side + "/inside");
  engine::LogCapture log;
  auto store = PrefStore::OpenFile(path);
  EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::MovedAside);
  EXPECT_TRUE(log.Contains("it is kept for the next start"));
  EXPECT_TRUE(std::filesystem::exists(temporary));
  EXPECT_EQ(MovedAside().size(), 1u);
  EXPECT_EQ(CrashCopy::Recover(*store), CrashCopy::Recovery::Applied);
  EXPECT_EQ(store->GetInt("kept"), 2);
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(CrashCopyTest, AnArmedRunRenewsItsCopyWhenTheStoreChangesAndAfterASaveHasNothingToWrite) {
  auto store = PrefStore::OpenFile(path);
  CrashCopy::Arm(*store);
  ASSERT_TRUE(CrashCopy::Armed());
  store->SetInt("a", 1);
  CrashCopy::Refresh(*store);
  std::string error;
  const auto changes = CrashCopy::Parse(CrashCopy::Serialize(*store), &error);
  ASSERT_TRUE(changes) << error;
  EXPECT_EQ(changes->sets.size(), 1u);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(CrashCopy::Serialize(*store), "");
  CrashCopy::Disarm();
  EXPECT_FALSE(CrashCopy::Armed());
}

} // namespace
