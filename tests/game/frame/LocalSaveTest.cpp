// LocalSave's encodings over an in-memory store.
#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "game/frame/LocalSave.h"

namespace game {
namespace {

// Checks what LocalSave's typed reads and writes leave in, and make of, the raw entries of an
// in-memory store. The fixture makes its own store the current one for the length of a test, so
// the static LocalSave calls and the direct m_store calls meet on the same entries. A test writes
// through one side and reads through the other.
class LocalSaveTest : public testing::Test {
protected:
  // m_store has its initializer, so it is already built when this body takes its pointer.
  LocalSaveTest() { engine::PrefStore::SetCurrent(m_store.get()); }
  // Runs before m_store is destroyed, so the current store never points at a dead one.
  ~LocalSaveTest() override { engine::PrefStore::SetCurrent(nullptr); }
  std::unique_ptr<engine::PrefStore> m_store = engine::PrefStore::InMemory();
};

TEST_F(LocalSaveTest, BooleanIsTrueOnlyForOne) {
  EXPECT_TRUE(LocalSave::GetBool("Worker_1_1", true)) << "absent: the default";
  EXPECT_FALSE(LocalSave::GetBool("Worker_1_1", false));
  const struct {
    int stored;
    bool read;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  // The default passed is true, so a false for 2 or -1 shows the stored value decided.
  for (const auto& c : cases) {
    m_store->SetInt("Flag", c.stored);
    EXPECT_EQ(LocalSave::GetBool("Flag", true), c.read) << c.stored;
  }
  m_store->SetString("Flag", "1");
  EXPECT_TRUE(LocalSave::GetBool("Flag", false)) << "a text that is wholly 1 reads as 1";
  m_store->SetString("Flag", "yes");
  EXPECT_FALSE(LocalSave::GetBool("Flag", true)) << "a text that is no integer is not the integer 1";
  LocalSave::SetBool("Flag", true);
  EXPECT_EQ(m_store->GetInt("Flag", 0), 1);
}

TEST_F(LocalSaveTest, AmountsAreTextAndUnparsableTextIsZero) {
  EXPECT_EQ(LocalSave::GetDouble("Gold", "180"), 180.0);
  LocalSave::SetDouble("Gold", 1.5e20);
  EXPECT_EQ(m_store->GetString("Gold"), "1.5E+20");
  EXPECT_EQ(LocalSave::GetDouble("Gold", "180"), 1.5e20);
  LocalSave::SetDouble("Gold", 1234567.5);
  EXPECT_EQ(m_store->GetString("Gold"), "1234567.5");
  m_store->SetString("Gold", "abc");
  // The default "180" stands in for an absent key only: "abc" is present, so it gives 0, not 180.
  EXPECT_EQ(LocalSave::GetDouble("Gold", "180"), 0.0);
}

TEST_F(LocalSaveTest, ListsRoundTripAndMalformedListIsEmpty) {
  LocalSave::SetList<int>("List", {1, 2});
  EXPECT_EQ(m_store->GetString("List"), R"({"target":[1,2]})");
  EXPECT_EQ(LocalSave::GetList<int>("List"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(LocalSave::GetList<int>("Absent").empty());
  m_store->SetString("List", "{not json");
  EXPECT_TRUE(LocalSave::GetList<int>("List").empty());
}

} // namespace
} // namespace game
