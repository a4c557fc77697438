// PrefStore: values and kinds in memory, what reaches the file and when, saves that fail and are retried,
// and replacing the whole content.
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>
#include <type_traits>
#include <variant>

#include <gtest/gtest.h>

#include "PrefTestFiles.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefEntry;
using engine::PrefStore;
using prefs_test::Describe;

// The table asks each key through HasKey and all three getters. The defaults passed (-1, -1.5f,
// "default") match no value stored here, so a fallback cannot be mistaken for a real read, as a
// default of 0 might be.
TEST(PrefStoreValues, EachKindReadsThroughItsOwnGetterAndWhereItCanThroughTheOthers) {
  auto store = PrefStore::InMemory();
  store->SetInt("coins", 7);
  store->SetFloat("volume", 2.5f);
  store->SetFloat("whole", -3.0f);
  // 3e9 lies beyond the largest 32-bit int, 2147483647, so GetInt must give the default instead of
  // converting. As text the same value reads "3e+09".
  store->SetFloat("huge", 3e9f);
  store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store->SetString("name", "Ada");
  store->SetString("level", "3");
  store->SetString("ratio", "0.25");
  // Text counts as a number only if the whole of it is one: the leading space here and the
  // trailing "x" below both make the int and float getters fall back to their defaults.
  store->SetString("spaced", " 3");
  store->SetString("trailing", "3x");

  const struct {
    const char* key;
    bool has;
    int asInt;
    float asFloat;
    const char* asText;
  } cases[] = {
      {"coins", true, 7, 7.0f, "7"},       {"volume", true, -1, 2.5f, "2.5"},
      {"whole", true, -3, -3.0f, "-3"},    {"huge", true, -1, 3e9f, "3e+09"},
      {"name", true, -1, -1.5f, "Ada"},    {"level", true, 3, 3.0f, "3"},
      {"ratio", true, -1, 0.25f, "0.25"},  {"spaced", true, -1, -1.5f, " 3"},
      {"trailing", true, -1, -1.5f, "3x"}, {"missing", false, -1, -1.5f, "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->HasKey(c.key), c.has);
    EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.asFloat);
    EXPECT_EQ(store->GetString(c.key, "default"), c.asText);
  }
  // NaN has its own checks because it is unequal even to itself, so the table's EXPECT_EQ on
  // GetFloat would fail however well the value was kept.
  EXPECT_EQ(store->GetInt("nan", -1), -1);
  EXPECT_EQ(store->GetString("nan"), "nan");
  // The defaults of the defaults.
  EXPECT_EQ(store->GetInt("name"), 0);
  EXPECT_EQ(store->GetFloat("name"), 0.0f);
  EXPECT_EQ(store->GetString("missing"), "");
  // Reads tells which getter reads a key, without a word.
  LogCapture log;
  EXPECT_TRUE(store->Reads("level", engine::PrefKind::Int));
  EXPECT_FALSE(store->Reads("name", engine::PrefKind::Float));
  EXPECT_TRUE(store->Reads("coins", engine::PrefKind::Text));
  EXPECT_FALSE(store->Reads("missing", engine::PrefKind::Text));
  EXPECT_TRUE(log.Lines().empty());
}

// Twelve mismatched reads (three rounds of four) may log only three lines. The warning is counted
// per key, not per getter: GetInt warns about 'TutorialID' first, so the GetFloat after it adds
// nothing. The save before the loop clears the unsaved state, so that the check at the end can
// only be tripped by the reads.
TEST(PrefStoreValues, AReadOfAnotherKindIsLoggedOncePerKeyAndChangesNothing) {
  auto store = PrefStore::InMemory();
  store->SetInt("Gold", 125);
  store->SetString("FloorLevel", "3");
  store->SetString("TutorialID", "second");
  ASSERT_TRUE(store->Save());
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store->GetString("Gold", "180"), "125");
    EXPECT_EQ(store->GetInt("FloorLevel", 0), 3);
    EXPECT_EQ(store->GetInt("TutorialID", 0), 0);
    EXPECT_EQ(store->GetFloat("TutorialID", 1.0f), 1.0f);
  }
  // The lines are compared by position, so this list follows the first mismatched read of each key
  // inside the loop.
  const std::vector<std::string> expected = {
      "Stored value of 'Gold' is an int, not text; reading it as 125",
      "Stored value of 'FloorLevel' is text, not an int; reading it as 3",
      "Stored value of 'TutorialID' is text, not an int, and \"second\" does not read as one; reading the default 0",
  };
  ASSERT_EQ(log.Lines().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.Lines()[i].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[i].message, expected[i]);
  }
  EXPECT_FALSE(store->HasUnsavedChanges()) << "reading writes nothing";
  EXPECT_EQ(Describe(store->Entries()),
            (std::vector<std::string>{"FloorLevel text 3", "Gold int 125", "TutorialID text second"}));
}

TEST(PrefStoreValues, SetReplacesAnyKindAndDeleteForgetsTheKey) {
  auto store = PrefStore::InMemory();
  store->SetString("slot", "a long text that does not fit in a small string buffer");
  store->SetInt("slot", 3);
  EXPECT_EQ(store->GetInt("slot", -1), 3);
  EXPECT_EQ(store->GetString("slot", "none"), "3");
  store->SetFloat("slot", 0.5f);
  EXPECT_EQ(store->GetInt("slot", -1), -1);
  // Describe shows a float as its bit pattern. 0.5 is 1.0 times 2 to the power -1, which gives the
  // biased exponent 126, an empty mantissa and so 0x3f000000.
  EXPECT_EQ(Describe(store->Entries()), std::vector<std::string>{"slot float 0x3f000000"});

  store->DeleteKey("slot");
  EXPECT_FALSE(store->HasKey("slot"));
  EXPECT_EQ(store->GetFloat("slot", 4.0f), 4.0f);
  EXPECT_TRUE(store->Entries().empty());

  store->SetString("slot", "back");
  EXPECT_EQ(store->GetString("slot"), "back");
}

// Writing the value a key holds, of its kind, is no change: nothing for the next save, the change count (which
// the crash copy follows) stays. Another kind, another float bit pattern or a deleted key is a change.
TEST(PrefStoreValues, AWriteOfTheValueAKeyHoldsIsNoChange) {
  // In each case, stored brings the key to its starting state and write is the one call that is
  // judged. The float cases rule out a plain ==: 0.0f and -0.0f compare equal but differ in the
  // sign bit, while a NaN compares unequal to itself although its bits are the same.
  const struct {
    const char* name;
    void (*stored)(PrefStore&);
    void (*write)(PrefStore&);
    bool changes;
  } cases[] = {
      {"same text", [](PrefStore& s) { s.SetString("Gold", "180"); }, [](PrefStore& s) { s.SetString("Gold", "180"); },
       false},
      {"other text", [](PrefStore& s) { s.SetString("Gold", "180"); }, [](PrefStore& s) { s.SetString("Gold", "181"); },
       true},
      {"same int", [](PrefStore& s) { s.SetInt("TutorialID", 4); }, [](PrefStore& s) { s.SetInt("TutorialID", 4); },
       false},
      {"int as text", [](PrefStore& s) { s.SetInt("TutorialID", 4); },
       [](PrefStore& s) { s.SetString("TutorialID", "4"); }, true},
      {"same float", [](PrefStore& s) { s.SetFloat("Volume", 0.5f); }, [](PrefStore& s) { s.SetFloat("Volume", 0.5f); },
       false},
      {"same NaN", [](PrefStore& s) { s.SetFloat("Volume", std::numeric_limits<float>::quiet_NaN()); },
       [](PrefStore& s) { s.SetFloat("Volume", std::numeric_limits<float>::quiet_NaN()); }, false},
      {"minus zero", [](PrefStore& s) { s.SetFloat("Volume", 0.0f); },
       [](PrefStore& s) { s.SetFloat("Volume", -0.0f); }, true},
      {"float as int", [](PrefStore& s) { s.SetFloat("Volume", 1.0f); }, [](PrefStore& s) { s.SetInt("Volume", 1); },
       true},
      {"deleted key", [](PrefStore& s) { s.DeleteKey("Gold"); }, [](PrefStore& s) { s.SetString("Gold", "0"); }, true},
  };
  for (const auto& c : cases) {
    auto store = PrefStore::InMemory();
    // Gold starts as "0" in each store so that the "deleted key" case has something to delete. Its
    // write then puts back the very same "0", which is still a change, because the saved state no
    // longer has the key.
    store->SetString("Gold", "0");
    c.stored(*store);
    ASSERT_TRUE(store->Save());
    // Taken after the save, so the comparison covers the judged write alone and not the steps that
    // set up the case.
    const std::uint64_t count = store->ChangeCount();
    c.write(*store);
    EXPECT_EQ(store->HasUnsavedChanges(), c.changes) << c.name;
    EXPECT_EQ(store->ChangeCount() != count, c.changes) << c.name;
  }
}

TEST(PrefStoreCurrent, IsAnInMemoryStoreUntilAHostSetsOne) {
  // Drops whatever store an earlier test may have set, so that Current() gives the fallback.
  PrefStore::SetCurrent(nullptr);
  PrefStore::Current().SetInt("fallback", 1);
  EXPECT_TRUE(PrefStore::Current().Save());
  {
    auto hosted = PrefStore::InMemory();
    // SetCurrent gets a raw pointer and the unique_ptr keeps ownership. Destroying the hosted
    // store at the end of this block must therefore also end its time as the current one, or the
    // Current() call after the block would use a dead object.
    PrefStore::SetCurrent(hosted.get());
    EXPECT_EQ(&PrefStore::Current(), hosted.get());
    EXPECT_FALSE(PrefStore::Current().HasKey("fallback"));
  } // destroyed while current
  EXPECT_EQ(PrefStore::Current().GetInt("fallback"), 1);
  // The fallback store outlives this test: the key set at the start was still there after the
  // hosted store had come and gone. It is emptied so that later tests in the process do not see
  // it.
  PrefStore::Current().DeleteAll();
}

// Each test gets a store path in a folder that does not exist yet.
class PrefStoreFile : public testing::Test {
protected:
  // Each call opens the file anew, so calling it while another store is still open shows what has
  // been saved, not what that other store holds in memory.
  [[nodiscard]] std::unique_ptr<PrefStore> Open() const { return PrefStore::OpenFile(m_path); }

  // Must stay declared above m_path, whose initializer calls it: members are initialized in the
  // order of declaration.
  prefs_test::TempFolder m_folder;
  const std::string m_path = m_folder.File("saves/player/prefs.db");
};

TEST_F(PrefStoreFile, EveryValueComesBackExactlyAfterReopen) {
  // Edge values for keys and for each kind. The explicit length 24 of "text" takes in the NUL in
  // the middle and the literal's closing one, so a store that stopped at the first NUL would be
  // caught.
  const std::vector<PrefEntry> values = {
      {"", std::string("empty key")},
      {"B", std::int32_t{std::numeric_limits<std::int32_t>::min()}},
      {"a", std::int32_t{std::numeric_limits<std::int32_t>::max()}},
      {"a\x01", std::string("")},
      {"ab", -0.0f},
      {"b", std::numeric_limits<float>::denorm_min()},
      {"inf", -std::numeric_limits<float>::infinity()},
      {"max", std::numeric_limits<float>::max()},
      {"nan", std::bit_cast<float>(0x7fc01234u)},
      {"tenth", 0.1f},
      {"text", std::string("tab\there\nline\\feed\r\0nul", 24)},
      {"utf8", std::string("Grüße, 日本語 🙂")},
      {"long", std::string(20000, 'x')},
      {"\xc3\xa9t\xc3\xa9", std::int32_t{0}}, // é sorts after every ASCII key
  };
  LogCapture log;
  {
    auto store = Open();
    // Written backwards, so the sorted order expected below cannot come from the order of the
    // writes.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
      std::visit(
          [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // The kind held by the variant picks the setter. The branches are resolved at compile
            // time because the visitor is compiled for each kind, and a string would not compile
            // as the argument of SetInt.
            if constexpr (std::is_same_v<T, std::int32_t>) {
              store->SetInt(it->key, value);
            } else if constexpr (std::is_same_v<T, float>) {
              store->SetFloat(it->key, value);
            } else {
              store->SetString(it->key, value);
            }
          },
          it->value);
    }
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
  }
  EXPECT_TRUE(std::filesystem::exists(m_path));

  std::vector<PrefEntry> sorted = values;
  // std::string compares bytes as unsigned values, so 0xc3 sorts after ASCII and "B" before "a".
  // The entries have to come back in this same order.
  std::sort(sorted.begin(), sorted.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  // Compared through Describe, so floats are matched bit for bit: the NaN with payload 0x7fc01234
  // can be checked, and -0.0f cannot pass for 0.0f.
  EXPECT_EQ(Describe(Open()->Entries()), Describe(sorted));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefStoreFile, NothingReachesTheFileBeforeSave) {
  auto writer = Open();
  writer->SetInt("coins", 10);
  writer->SetString("level", "1");
  ASSERT_TRUE(writer->Save());

  writer->SetInt("coins", 20);
  writer->DeleteKey("level");
  writer->SetString("name", "new");
  EXPECT_TRUE(writer->HasUnsavedChanges());
  EXPECT_EQ(Describe(Open()->Entries()), (std::vector<std::string>{"coins int 10", "level text 1"}));

  ASSERT_TRUE(writer->Save());
  EXPECT_EQ(Describe(Open()->Entries()), (std::vector<std::string>{"coins int 20", "name text new"}));

  // A store dropped without saving loses its changes, and only those.
  writer->SetInt("coins", 30);
  writer.reset();
  EXPECT_EQ(Open()->GetInt("coins"), 20);
}

TEST_F(PrefStoreFile, DeleteAllReachesTheFileWithTheKeysSetAfterIt) {
  auto store = Open();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  ASSERT_TRUE(store->Save());

  // A key that was set but not saved must be dropped by DeleteAll too, or the next save would
  // bring it back.
  store->SetInt("unsaved", 3);
  store->DeleteAll();
  EXPECT_TRUE(store->HasUnsavedChanges());
  // The save has to clear the old rows before it writes the new ones. In the other order this 20
  // would be wiped along with the stored 2.
  store->SetInt("b", 20);
  store->SetInt("after", 4);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(Describe(Open()->Entries()), (std::vector<std::string>{"after int 4", "b int 20"}));

  // With no key set afterwards, the clearing alone must still count as something to save.
  store->DeleteAll();
  ASSERT_TRUE(store->Save());
  EXPECT_TRUE(Open()->Entries().empty());
}

TEST_F(PrefStoreFile, AFailedSaveKeepsItsChangesForTheNextSave) {
  auto store = Open();
  store->SetInt("coins", 1);
  store->SetInt("old", 1);
  ASSERT_TRUE(store->Save());
  // One changed, one deleted and one new key, so the retry has to carry over each sort of pending
  // change.
  store->SetInt("coins", 2);
  store->DeleteKey("old");
  store->SetString("gems", "5");

  // Another process holds the write lock for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing a row. Readers are not
  // shut out, which lets the check below open the file while the lock is held.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences not saved to " + m_path));
  }
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(Describe(Open()->Entries()), (std::vector<std::string>{"coins int 1", "old int 1"}));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  ASSERT_TRUE(store->Save());
  EXPECT_EQ(Describe(Open()->Entries()), (std::vector<std::string>{"coins int 2", "gems text 5"}));
}

TEST_F(PrefStoreFile, ReplaceAllSwapsTheWholeContentOrNothing) {
  auto store = Open();
  store->SetInt("old", 1);
  ASSERT_TRUE(store->Save());
  // Neither saved nor part of the import: ReplaceAll must discard it and leave nothing unsaved.
  store->SetInt("pending", 2);

  const std::vector<PrefEntry> imported = {{"gems", std::string("5")}, {"coins", std::int32_t{9}}};
  // ReplaceAll writes the file itself; no Save follows before the file is read back.
  ASSERT_TRUE(store->ReplaceAll(imported));
  const std::vector<std::string> expected = {"coins int 9", "gems text 5"};
  EXPECT_EQ(Describe(store->Entries()), expected);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(Describe(Open()->Entries()), expected);

  // A repeated key makes the whole list invalid. Neither 1 nor 2 is taken for 'x', and both the
  // memory and the file keep the earlier import.
  const std::vector<PrefEntry> twice = {{"x", std::int32_t{1}}, {"x", std::int32_t{2}}};
  LogCapture log;
  EXPECT_FALSE(store->ReplaceAll(twice));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'x' appears twice"));
  EXPECT_EQ(Describe(store->Entries()), expected);
  EXPECT_EQ(Describe(Open()->Entries()), expected);
}

} // namespace
